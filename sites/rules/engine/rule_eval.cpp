/*
 * Evaluates a parsed rule on one item and gives a string, a list of strings, a list of items or
 * lines of content. The public functions run an Evaluator under Guarded, which turns rule failures
 * into a RuleError. The Evaluator follows a node's chain if it has one; otherwise it runs the
 * puts, lets Select apply the selector, and turns the Selection into the wanted form, with
 * recursion for combined parts and nested rules. One Budget serves the whole call, so nested rules
 * share its deadline and output limit. Values pass between rules through the caller's `variables`,
 * which makes the order of evaluation matter.
 */
#include "sites/rules/engine/rule_eval.h"

#include <libxml/valid.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <new>

#include "sites/rules/engine/content_lines.h"
#include "sites/rules/engine/html_document.h"
#include "sites/rules/engine/node_text.h"
#include "sites/rules/engine/rule_ast.h"
#include "sites/rules/engine/rule_budget.h"

namespace vazoz::rules {
namespace {

using namespace detail;

// What a selector gave: items (with the final part that turns them into text), or text.
struct Selection {
    std::vector<Item> items;
    std::vector<std::string> texts;
    Final final;
};

// A break goes in only once there is text before it, so leading empty values leave no blank line:
// "", "a", "", "b" give "a", an empty line, then "b".
std::string Joined(const std::vector<std::string>& values) {
    std::string joined;
    for (const std::string& value : values) {
        if (!joined.empty()) {
            joined += '\n';
        }
        joined += value;
    }
    return joined;
}

// Takes the first of each list, then the second of each, and so on; a list that has run out is
// skipped. {a1, a2, a3} and {b1} give a1, b1, a2, a3.
template <typename T>
std::vector<T> Interleaved(const std::vector<std::vector<T>>& lists) {
    std::vector<T> out;
    std::size_t longest = 0;
    for (const auto& list : lists) {
        longest = std::max(longest, list.size());
    }
    for (std::size_t i = 0; i < longest; ++i) {
        for (const auto& list : lists) {
            if (i < list.size()) {
                out.push_back(list[i]);
            }
        }
    }
    return out;
}

// Replaces `values` with those at the positions, or with the rest when `exclude` is set. Positions
// are collected first and applied afterwards, so parts may overlap or come in any order.
template <typename T>
void KeepPositions(const Positions& positions, std::vector<T>& values) {
    const auto n = static_cast<long>(values.size());
    std::vector<long> picked;
    for (const Positions::Part& part : positions.parts) {
        if (!part.range) {
            // Negative indexes count from the end: with 5 values, -1 is 4. One still outside 0 to
            // n-1 picks nothing.
            const long at = part.index < 0 ? part.index + n : part.index;
            if (at >= 0 && at < n) {
                picked.push_back(at);
            }
            continue;
        }
        const long step = part.step;
        long start = part.start.value_or(0);
        long end = part.end.value_or(n - 1);
        start = start < 0 ? start + n : start;
        end = end < 0 ? end + n : end;
        if (start <= end) {
            if (start < 0) {
                // Moves a start before the first value forward by whole steps, so the picks stay
                // on the same grid. For -2 with step 3 it adds (2 + 3 - 1) / 3 * 3 = 3 and starts
                // at 1, as counting from -2 would.
                start += (-start + step - 1) / step * step;
            }
            for (long at = start; at <= end && at < n; at += step) {
                picked.push_back(at);
            }
        } else {
            if (start > n - 1) {
                // The same from above, for a range that runs backwards. With 5 values, start 7 and
                // step 2 it subtracts (3 + 2 - 1) / 2 * 2 = 4, and picks 3, then 1 if the end
                // allows it.
                start -= (start - (n - 1) + step - 1) / step * step;
            }
            for (long at = start; at >= end && at >= 0; at -= step) {
                picked.push_back(at);
            }
        }
    }
    std::vector<T> kept;
    if (positions.exclude) {
        std::vector<bool> dropped(values.size(), false);
        for (long at : picked) {
            dropped[static_cast<std::size_t>(at)] = true;
        }
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (!dropped[i]) {
                kept.push_back(std::move(values[i]));
            }
        }
    } else {
        for (long at : picked) {
            // Copied, not moved, since a position picked twice gives its value twice; the order is
            // that of the picks, so a backward range reverses.
            kept.push_back(values[static_cast<std::size_t>(at)]);
        }
    }
    values = std::move(kept);
}

// Whether a selection is made for a list of items or for text.
enum class Purpose { kText, kItems };

bool IsDocument(const xmlNode* node) {
    return node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE;
}

class Evaluator {
  public:
    // The Budget takes its deadline here, so the time limit counts from the construction of the
    // Evaluator. `env` is held by reference and must outlive it.
    explicit Evaluator(const RuleEnv& env) : env_(env), budget_(env.limits) {}

    // Gives one string for the whole rule. A chain replaces everything else in the node, hence the
    // early return; otherwise the puts run first, so a template in this node can already read the
    // variables they set.
    std::string String(const RuleNode& node, const Item& item) {
        if (!node.chain.empty()) {
            return Chained(
                node, item,
                [this](const RuleNode& last, const Item& on) { return String(last, on); },
                [](ScriptValue value) { return std::move(value.text); });
        }
        RunPuts(node, item);
        switch (node.combine) {
            case RuleNode::Combine::kOne: {
                // Order matters here: values are reversed, then joined, then replaced as one text.
                // A pattern therefore sees the line breaks between values, and a first-only
                // replacement acts once in all.
                std::vector<std::string> values = SelectionStrings(Select(node.piece, item));
                if (node.reverse) {
                    std::reverse(values.begin(), values.end());
                }
                return Replaced(node.piece, Joined(values));
            }
            case RuleNode::Combine::kAnd: {
                std::vector<std::string> values;
                for (const RulePtr& part : node.parts) {
                    std::string value = String(*part, item);
                    if (!value.empty()) {
                        values.push_back(std::move(value));
                    }
                }
                return Joined(values);
            }
            case RuleNode::Combine::kOr:
                for (const RulePtr& part : node.parts) {
                    std::string value = String(*part, item);
                    if (!value.empty()) {
                        return value;
                    }
                }
                return {};
            case RuleNode::Combine::kInterleave:
                return Joined(Strings(node, item));
        }
        return {};
    }

    // Unlike in String, the replacement runs on each value separately, and a value that it empties
    // is left out. A first-only replacement thus acts once in each value.
    std::vector<std::string> Strings(const RuleNode& node, const Item& item) {
        if (!node.chain.empty()) {
            return Chained(
                node, item,
                [this](const RuleNode& last, const Item& on) { return Strings(last, on); },
                [this](ScriptValue value) { return ValueStrings(std::move(value)); });
        }
        return Listed<std::string>(node, item, [this](const RuleNode& one, const Item& at) {
            std::vector<std::string> values;
            for (std::string& value : SelectionStrings(Select(one.piece, at))) {
                std::string replaced = Replaced(one.piece, std::move(value));
                if (!replaced.empty()) {
                    values.push_back(std::move(replaced));
                }
            }
            return values;
        });
    }

    // The final part and the replacement play no role for a piece here: only the selected things
    // are wanted. Text, as a template gives it, becomes a JSON string item so that later rules can
    // run on it.
    std::vector<Item> Items(const RuleNode& node, const Item& item) {
        if (!node.chain.empty()) {
            return Chained(
                node, item,
                [this](const RuleNode& last, const Item& on) { return Items(last, on); },
                [this](ScriptValue value) { return ValueItems(std::move(value)); });
        }
        return Listed<Item>(node, item, [this](const RuleNode& one, const Item& at) {
            Selection selection = Select(one.piece, at, Purpose::kItems);
            std::vector<Item> items = std::move(selection.items);
            for (std::string& text : selection.texts) {
                items.push_back(Item::Text(std::move(text)));
            }
            return items;
        });
    }

    // A single piece that selected nodes can go straight to lines; other results become text
    // first, and are parsed as HTML again only if they may hold markup.
    std::string Content(const RuleNode& node, const Item& item) {
        if (!node.chain.empty()) {
            return Chained(
                node, item,
                [this](const RuleNode& last, const Item& on) { return Content(last, on); },
                [this](ScriptValue value) { return TextOrMarkupLines(std::move(value.text)); });
        }
        if (node.combine != RuleNode::Combine::kOne) {
            return TextOrMarkupLines(String(node, item));
        }
        RunPuts(node, item);
        Selection selection = Select(node.piece, item);
        const bool nodes =
            selection.texts.empty() &&
            std::all_of(selection.items.begin(), selection.items.end(),
                        [](const Item& each) { return each.kind() == Item::Kind::kHtml; });
        const Final::Kind kind = selection.final.kind;
        const bool markup =
            kind == Final::Kind::kNone || kind == Final::Kind::kHtml || kind == Final::Kind::kAll;
        if (nodes && markup && !node.piece.replacement) {
            // Straight from the page's nodes to lines, without markup text in between.
            std::vector<std::string> lines;
            for (const Item& each : selection.items) {
                xmlNode* at = each.node();
                lines.push_back(at->type == XML_ELEMENT_NODE || IsDocument(at) ? HtmlLines(at)
                                                                               : NodeValue(at));
                budget_.AddOutput(lines.back().size());
            }
            if (node.reverse) {
                std::reverse(lines.begin(), lines.end());
            }
            return lines.size() == 1 ? std::move(lines.front()) : Joined(lines);
        }
        std::vector<std::string> values = SelectionStrings(std::move(selection));
        if (node.reverse) {
            std::reverse(values.begin(), values.end());
        }
        std::string text = Replaced(node.piece, Joined(values));
        // Text that elements gave (their text, an attribute) is no markup, whatever it holds.
        return nodes && !markup ? text : TextOrMarkupLines(std::move(text));
    }

  private:
    // A chain's steps: each rule part on what the step before gave (the item first), each
    // script with it as `result`; the last step gives the value as `ofRule` or `ofScript` do.
    template <typename OfRule, typename OfScript>
    auto Chained(const RuleNode& node, const Item& item, OfRule ofRule, OfScript ofScript)
        -> decltype(ofRule(node, item)) {
        std::optional<ScriptValue> value;  // none: still the item itself
        for (std::size_t i = 0; i < node.chain.size(); ++i) {
            const ChainStep& step = node.chain[i];
            const bool last = i + 1 == node.chain.size();
            if (step.rule != nullptr) {
                // Only text passes between steps, so a rule part after another step parses that
                // text as a new page. For a rule, a script and a rule: the first reads `item`, the
                // script gets its string, and the last reads the page made from the script's
                // result.
                const Item on = value ? ValueItem(*value) : item;
                if (last) {
                    return ofRule(*step.rule, on);
                }
                value = ScriptValue{ScriptValue::Kind::kText, String(*step.rule, on)};
                continue;
            }
            // The old value is moved into the script's input before the result is assigned to
            // `value`, so one variable can serve both. A script that comes first gets the item's
            // text.
            value =
                Script(step.script, value ? std::move(*value)
                                          : ScriptValue{ScriptValue::Kind::kText, ItemText(item)});
            if (last) {
                return ofScript(std::move(*value));
            }
        }
        return {};
    }

    // Without a script runner the rule fails as kScript rather than giving an empty result. The
    // script's text counts towards the output limit like text taken from items.
    ScriptValue Script(const std::string& code, const ScriptValue& input) {
        budget_.Tick();
        if (env_.scripts == nullptr) {
            throw RuleException{RuleError{RuleFailure::kScript, "JavaScript"}};
        }
        Expected<ScriptValue, RuleError> value = env_.scripts->Run(code, input);
        if (!value.has_value()) {
            throw RuleException{value.error()};
        }
        budget_.AddOutput(value->text.size());
        return std::move(*value);
    }

    // What a script gave, as the item the next rule part reads: a page of JSON or HTML.
    Item ValueItem(const ScriptValue& value) {
        auto page = Page::Parse(value.text, env_.limits);
        if (!page.has_value()) {
            throw RuleException{page.error()};
        }
        // The root item shares ownership of the parsed data, so it stays valid after `page` goes
        // out of scope.
        return page->Root();
    }

    // A JSON array gives one string per element, strings bare and other values as JSON: ["a", 1]
    // gives a and 1. Other JSON, and text that does not parse, stays one string; a null value or
    // empty text gives none.
    std::vector<std::string> ValueStrings(ScriptValue value) {
        std::vector<std::string> values;
        if (value.kind == ScriptValue::Kind::kJson) {
            auto json = ParseJson(value.text, env_.limits);
            if (json.has_value() && (*json)->is_array()) {
                for (const Json& each : **json) {
                    values.push_back(each.is_string() ? each.get<std::string>() : each.dump());
                }
                return values;
            }
        }
        if (!value.text.empty() && value.kind != ScriptValue::Kind::kNull) {
            values.push_back(std::move(value.text));
        }
        return values;
    }

    std::vector<Item> ValueItems(ScriptValue value) {
        std::vector<Item> items;
        if (value.kind == ScriptValue::Kind::kNull || value.text.empty()) {
            return items;
        }
        if (value.kind == ScriptValue::Kind::kJson) {
            auto json = ParseJson(value.text, env_.limits);
            if (!json.has_value()) {
                throw RuleException{json.error()};
            }
            if ((*json)->is_array()) {
                for (const Json& each : **json) {
                    // Each item shares ownership of the whole array, which keeps the element it
                    // points to alive after `json` is gone.
                    items.push_back(Item::FromJson(*json, &each));
                }
            } else {
                items.push_back(Item::FromJson(*json, json->get()));
            }
            return items;
        }
        items.push_back(ValueItem(value));
        return items;
    }

    // The list a rule gives: its one piece's, or its parts' combined.
    template <typename T, typename OfPiece>
    std::vector<T> Listed(const RuleNode& node, const Item& item, OfPiece ofPiece) {
        RunPuts(node, item);
        std::vector<T> values;
        switch (node.combine) {
            case RuleNode::Combine::kOne:
                values = ofPiece(node, item);
                break;
            case RuleNode::Combine::kAnd:
                for (const RulePtr& part : node.parts) {
                    std::vector<T> more = Listed<T>(*part, item, ofPiece);
                    values.insert(values.end(), std::make_move_iterator(more.begin()),
                                  std::make_move_iterator(more.end()));
                }
                break;
            case RuleNode::Combine::kOr:
                for (const RulePtr& part : node.parts) {
                    // The first part with a non-empty list wins and later parts are not evaluated.
                    // The inner break ends the loop, the one after it the switch.
                    values = Listed<T>(*part, item, ofPiece);
                    if (!values.empty()) {
                        break;
                    }
                }
                break;
            case RuleNode::Combine::kInterleave: {
                std::vector<std::vector<T>> lists;
                for (const RulePtr& part : node.parts) {
                    lists.push_back(Listed<T>(*part, item, ofPiece));
                }
                values = Interleaved(lists);
                break;
            }
        }
        if (node.reverse) {
            std::reverse(values.begin(), values.end());
        }
        return values;
    }

    // Text as lines: markup (or text with entities) read as HTML, anything else as it is.
    std::string TextOrMarkupLines(std::string text) {
        // Without either character there is neither a tag nor an entity to read, so the parse is
        // skipped and the text keeps its blanks and line breaks.
        if (text.find_first_of("<&") == std::string::npos) {
            return text;
        }
        auto page = Page::ParseHtml(std::move(text), env_.limits);
        if (!page.has_value()) {
            throw RuleException{page.error()};
        }
        return HtmlLines(page->Root().node());
    }

    void RunPuts(const RuleNode& node, const Item& item) {
        for (const Put& put : node.puts) {
            // The rule is evaluated even when there is nowhere to store its value, so a failure in
            // it still ends the evaluation. Puts run in order: a later one can read an earlier
            // one's variable, and a repeated name keeps the last value.
            std::string value = String(*put.rule, item);
            if (env_.variables != nullptr) {
                (*env_.variables)[put.name] = std::move(value);
            }
        }
    }

    std::string Replaced(const Piece& piece, std::string text) {
        if (!piece.replacement) {
            return text;
        }
        const Replacement& replacement = *piece.replacement;
        return replacement.pattern->Replace(text, replacement.replacement, replacement.firstOnly,
                                            budget_);
    }

    // Overload resolution on the variant's type picks the SelectWith below, so a new kind of
    // selector needs its own overload. Select runs once per piece, so the tick also covers rules
    // that visit few nodes.
    Selection Select(const Piece& piece, const Item& item, Purpose purpose = Purpose::kText) {
        budget_.Tick();
        return std::visit([&](const auto& selector) { return SelectWith(selector, item, purpose); },
                          piece.selector);
    }

    // The text form goes through `texts`, not `items`, so that a page root gives its full source
    // text rather than the collapsed text of its nodes.
    Selection SelectWith(const ItemItself&, const Item& item, Purpose purpose) {
        Selection selection;
        if (purpose == Purpose::kItems) {
            selection.items.push_back(item);  // `init` of only @put: the page itself
        } else {
            selection.texts.push_back(ItemText(item));
        }
        return selection;
    }

    Selection SelectWith(const DefaultSelector& selector, const Item& item, Purpose purpose) {
        // JSON items use the JSON reading, except a string that holds '<' when an HTML reading
        // exists: "<p>a</p>" goes to the HTML steps, "a" to JSON. HTML nodes and regex matches
        // take the HTML steps. get_ref must come after the is_string test, as it throws on another
        // type.
        const bool jsonFirst =
            item.kind() == Item::Kind::kJson &&
            !(item.json()->is_string() && selector.html &&
              item.json()->get_ref<const std::string&>().find('<') != std::string::npos);
        if (jsonFirst) {
            if (!selector.json) {
                throw RuleException{selector.jsonError};
            }
            return SelectWith(*selector.json, item, purpose);
        }
        if (!selector.html) {
            throw RuleException{selector.htmlError};
        }
        return SelectWith(*selector.html, item, purpose);
    }

    // Each step runs on all nodes the one before found, and its results become the next contexts.
    // `html` must stay in scope, since it may own a page parsed just now from a string; the items
    // given back share that ownership through Child.
    Selection SelectWith(const NodeSelector& selector, const Item& item, Purpose purpose) {
        Selection selection;
        selection.final = selector.final;
        const std::optional<Item> html = AsHtml(item);
        // A JSON number, object or array has no nodes, which counts as nothing found, not as a
        // failure.
        if (!html) {
            return selection;
        }
        std::vector<const NodeStep*> steps;
        for (const NodeStep& step : selector.steps) {
            steps.push_back(&step);
        }
        // When the last part serves as a step, its reading as an attribute must go as well: the
        // elements it finds are the result, and no attribute is to be taken from them.
        if (purpose == Purpose::kItems && selector.finalAsStep) {
            steps.push_back(&*selector.finalAsStep);
            selection.final = Final{};
        }
        std::vector<xmlNode*> current{html->node()};
        for (const NodeStep* each : steps) {
            const NodeStep& step = *each;
            std::vector<xmlNode*> next;
            for (xmlNode* at : current) {
                budget_.Tick();
                std::vector<xmlNode*> found =
                    step.id.empty() ? step.xpath.Evaluate(at, budget_).nodes : ById(step, at);
                // Positions apply to each context's results, not to the joined list: index 0 with
                // two lists as contexts gives the first entry of both.
                if (step.positions) {
                    KeepPositions(*step.positions, found);
                }
                next.insert(next.end(), found.begin(), found.end());
            }
            current = std::move(next);
            if (current.empty()) {
                break;
            }
        }
        selection.items.reserve(current.size());
        for (xmlNode* node : current) {
            selection.items.push_back(html->Child(node));
        }
        return selection;
    }

    // The first element with the step's id at or below `context`, as jsoup's getElementById.
    std::vector<xmlNode*> ById(const NodeStep& step, xmlNode* context) {
        // The table covers the whole document, so its element counts only if the walk up its
        // parents meets `context`, which may be the element itself or the document node. Otherwise
        // an element with the same id may still lie below `context`, and the XPath looks for it.
        const xmlAttr* listed =
            xmlGetID(context->doc, reinterpret_cast<const xmlChar*>(step.id.c_str()));
        if (listed != nullptr && listed->parent != nullptr) {
            for (xmlNode* up = listed->parent; up != nullptr; up = up->parent) {
                if (up == context) {
                    return {listed->parent};
                }
            }
        }
        std::vector<xmlNode*> found = step.xpath.Evaluate(context, budget_).nodes;
        // An id names one element: the first found. (Erasing rather than resizing: GCC 12 takes
        // resize's growing path for an overflow under ThreadSanitizer's build.)
        if (found.size() > 1) {
            found.erase(found.begin() + 1, found.end());
        }
        return found;
    }

    Selection SelectWith(const XPathSelector& selector, const Item& item, Purpose) {
        Selection selection;
        selection.final = selector.final;
        const std::optional<Item> html = AsHtml(item);
        if (!html) {
            return selection;
        }
        xmlNode* context = html->node();
        const XPathExpression& expression =
            IsDocument(context) ? selector.atDocument : selector.atItem;
        XPathExpression::Result result = expression.Evaluate(context, budget_);
        // An expression can give text in place of nodes; it goes to `texts`, and `final` then has
        // no effect.
        if (result.isText) {
            selection.texts.push_back(std::move(result.text));
            return selection;
        }
        selection.items.reserve(result.nodes.size());
        for (xmlNode* node : result.nodes) {
            selection.items.push_back(html->Child(node));
        }
        return selection;
    }

    Selection SelectWith(const JsonSelector& selector, const Item& item, Purpose) {
        Selection selection;
        const std::optional<Item> json = AsJson(item);
        if (!json) {
            return selection;
        }
        std::vector<const Json*> values;
        selector.path.Select(*json->json(), values, budget_);
        // A definite path that finds an array stands for its elements: with {"list": [1, 2]},
        // `$.list` gives 1 and 2. An indefinite path that finds one array keeps it whole.
        if (selector.path.Definite() && values.size() == 1 && values.front()->is_array()) {
            const Json& array = *values.front();
            values.clear();
            for (const Json& element : array) {
                values.push_back(&element);
            }
        }
        selection.items.reserve(values.size());
        for (const Json* value : values) {
            selection.items.push_back(json->Child(value));
        }
        return selection;
    }

    Selection SelectWith(const RegexList& selector, const Item& item, Purpose) {
        Selection selection;
        for (std::vector<std::string>& groups :
             selector.pattern->MatchAll(ItemText(item), budget_)) {
            selection.items.push_back(Item::Match(std::move(groups)));
        }
        return selection;
    }

    Selection SelectWith(const Template& selector, const Item& item, Purpose) {
        Selection selection;
        std::string text;
        for (const TemplatePart& part : selector.parts) {
            switch (part.kind) {
                case TemplatePart::Kind::kLiteral:
                    text += part.text;
                    break;
                case TemplatePart::Kind::kGroup: {
                    const auto& groups = item.groups();
                    const auto group = static_cast<std::size_t>(part.group);
                    // For a match, `$N` past its last group adds nothing; for other items there
                    // are no groups and the reference goes back as written, so "$5" stays "$5".
                    if (item.kind() == Item::Kind::kMatch && group < groups.size()) {
                        text += groups[group];
                    } else if (item.kind() != Item::Kind::kMatch) {
                        text += "$" + std::to_string(part.group);
                    }
                    break;
                }
                case TemplatePart::Kind::kKey:
                    text += env_.key;
                    break;
                case TemplatePart::Kind::kPage:
                    text += std::to_string(env_.page);
                    break;
                case TemplatePart::Kind::kVariable:
                    if (env_.variables != nullptr) {
                        const auto found = env_.variables->find(part.text);
                        if (found != env_.variables->end()) {
                            text += found->second;
                        }
                    }
                    break;
                case TemplatePart::Kind::kRule:
                    // The nested rule runs on this same Evaluator, so it spends the same budget
                    // and sees the same variables.
                    text += String(*part.rule, item);
                    break;
                case TemplatePart::Kind::kScript: {
                    ScriptValue value =
                        Script(part.text, ScriptValue{ScriptValue::Kind::kText, ItemText(item)});
                    if (value.kind != ScriptValue::Kind::kNull) {
                        text += value.text;
                    }
                    break;
                }
            }
        }
        // Text that nested rules took from items was counted then and counts again as part of this
        // text, so the limit bounds text produced along the way, not just the final result.
        budget_.AddOutput(text.size());
        // An empty result gives no value at all, so a list rule gets no empty entry.
        if (!text.empty()) {
            selection.texts.push_back(std::move(text));
        }
        return selection;
    }

    std::vector<std::string> SelectionStrings(Selection selection) {
        std::vector<std::string> values = std::move(selection.texts);
        for (const Item& item : selection.items) {
            budget_.Tick();
            std::string value = ItemString(item, selection.final);
            budget_.AddOutput(value.size());
            if (!value.empty()) {
                values.push_back(std::move(value));
            }
        }
        return values;
    }

    // `final` matters for nodes alone: a JSON value gives its own text, and a match its first
    // entry, or nothing when it has no groups.
    static std::string ItemString(const Item& item, const Final& final) {
        switch (item.kind()) {
            case Item::Kind::kJson:
                return JsonText(*item.json());
            case Item::Kind::kMatch:
                return item.groups().empty() ? std::string() : item.groups().front();
            case Item::Kind::kHtml:
                break;
        }
        xmlNode* node = item.node();
        switch (final.kind) {
            case Final::Kind::kNone:
            case Final::Kind::kText:
                return NodeValue(node);
            case Final::Kind::kTextNodes:
                return TextNodeLines(node);
            case Final::Kind::kOwnText:
                return OwnText(node);
            case Final::Kind::kHtml:
                return OuterHtml(node, true);
            case Final::Kind::kAll:
                return OuterHtml(node, false);
            case Final::Kind::kAttribute:
                return AttributeValue(node, final.attribute);
        }
        return {};
    }

    // The item as text: a page's own text, an element's markup, a value, a whole match.
    std::string ItemText(const Item& item) {
        std::string text;
        // Only a page's root carries pageText; Child passes none, so an element below it is
        // written out as HTML with its scripts.
        if (item.pageText() != nullptr) {
            text = *item.pageText();
        } else if (item.kind() == Item::Kind::kHtml) {
            text = item.node()->type == XML_ELEMENT_NODE ? OuterHtml(item.node(), false)
                                                         : NodeValue(item.node());
        } else {
            text = ItemString(item, Final{});
        }
        budget_.AddOutput(text.size());
        return text;
    }

    // The item as HTML: itself, or the page its text makes (a JSON string, a match).
    std::optional<Item> AsHtml(const Item& item) {
        if (item.kind() == Item::Kind::kHtml) {
            return item;
        }
        if (item.kind() == Item::Kind::kJson && !item.json()->is_string()) {
            return std::nullopt;
        }
        auto page = Page::ParseHtml(ItemText(item), env_.limits);
        if (!page.has_value()) {
            throw RuleException{page.error()};
        }
        return page->Root();
    }

    // The item as JSON: itself, or the value its text holds when that is JSON.
    std::optional<Item> AsJson(const Item& item) {
        if (item.kind() == Item::Kind::kJson && !item.json()->is_string()) {
            return item;
        }
        // Below the root, an element is read by its text, not its markup, since JSON would not
        // parse with the tags around it.
        std::string text = item.kind() == Item::Kind::kHtml && item.pageText() == nullptr
                               ? NodeValue(item.node())
                               : ItemText(item);
        if (!LooksLikeJson(text)) {
            // A JSON string that holds no JSON is still a value the path can run on; text from
            // HTML or a match is not.
            return item.kind() == Item::Kind::kJson ? std::optional<Item>(item) : std::nullopt;
        }
        auto json = ParseJson(text, env_.limits);
        if (!json.has_value()) {
            // Text that only looks like JSON selects nothing, while another failure, such as a
            // limit, ends the evaluation.
            if (json.error().failure == RuleFailure::kBadPage) {
                return std::nullopt;
            }
            throw RuleException{json.error()};
        }
        return Item::FromJson(*json, json->get());
    }

    const RuleEnv& env_;
    Budget budget_;
};

// Only the two exception types caught here become errors; another would pass through to the
// caller. The callers build the Evaluator inside `run`, within the try, so each public call starts
// with a fresh budget.
template <typename T, typename Run>
Expected<T, RuleError> Guarded(const Rule& rule, T nothing, Run run) {
    if (rule.empty()) {
        return nothing;
    }
    try {
        return run(*rule.node());
    } catch (const RuleException& failure) {
        return Unexpected(failure.error);
    } catch (const std::bad_alloc&) {
        return Unexpected(RuleError{RuleFailure::kTooLarge, "内存不足"});
    }
}

}  // namespace

Expected<std::string, RuleError> GetString(const Rule& rule, const Item& item, const RuleEnv& env) {
    return Guarded<std::string>(
        rule, {}, [&](const RuleNode& node) { return Evaluator(env).String(node, item); });
}

Expected<std::vector<std::string>, RuleError> GetStrings(const Rule& rule, const Item& item,
                                                         const RuleEnv& env) {
    return Guarded<std::vector<std::string>>(
        rule, {}, [&](const RuleNode& node) { return Evaluator(env).Strings(node, item); });
}

// The items may be kept after this returns: the Evaluator is gone by then, but each item owns a
// share of what it points into.
Expected<std::vector<Item>, RuleError> GetElements(const Rule& rule, const Item& item,
                                                   const RuleEnv& env) {
    return Guarded<std::vector<Item>>(
        rule, {}, [&](const RuleNode& node) { return Evaluator(env).Items(node, item); });
}

Expected<std::string, RuleError> GetContent(const Rule& rule, const Item& item,
                                            const RuleEnv& env) {
    return Guarded<std::string>(
        rule, {}, [&](const RuleNode& node) { return Evaluator(env).Content(node, item); });
}

Expected<std::string, RuleError> ReplaceInText(const Rule& rule, std::string text,
                                               const RuleEnv& env) {
    if (rule.empty()) {
        // An empty rule changes nothing here, whereas GetString would give an empty string for it.
        return text;
    }
    // A rule of only `##…` selects the item itself, so its pattern runs on this text.
    return GetString(rule, Item::Text(std::move(text)), env);
}

}  // namespace vazoz::rules
