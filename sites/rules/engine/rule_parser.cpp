// Rule::Parse: a rule's text read into its tree once.
#include <cctype>

#include "sites/rules/engine/node_selector.h"
#include "sites/rules/engine/rule.h"
#include "sites/rules/engine/rule_ast.h"
#include "sites/rules/engine/rule_scan.h"
#include "sites/rules/engine/rule_script.h"
#include "sites/rules/engine/xpath_item_form.h"

namespace vazoz::rules {
namespace {

using namespace detail;

// Unwraps a result, or throws its error as a RuleException, so the recursive parser can give up
// from any depth without passing errors back by hand. Rule::Parse catches it and turns it into a
// returned error again; calling this outside that try block would let the exception escape to the
// caller.
template <typename T>
T Take(Expected<T, RuleError> result) {
    if (!result.has_value()) {
        throw RuleException{result.error()};
    }
    return std::move(*result);
}

// The position of the `}` that closes the `{` at `open`, over quotes and nested braces.
std::size_t ClosingBrace(std::string_view text, std::size_t open) {
    // `open` must point at a `{`, which brings the depth to 1 on the first turn. A brace inside
    // quotes does not count: for `{a:"}"}` with `open` 0, the `}` at 4 is passed over and 6 is
    // returned. npos means the text ran out first.
    int depth = 0;
    char quote = '\0';
    for (std::size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            // The escaped character is skipped both inside and outside quotes, so `\"` neither
            // opens nor ends a quoted stretch.
            ++i;
        } else if (quote != '\0') {
            quote = c == quote ? '\0' : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            return i;
        }
    }
    return std::string_view::npos;
}

// Trims, then takes off one pair of matching quotes. Spaces inside the quotes stay. The length
// test keeps a lone quote character from counting as its own pair.
std::string_view Unquoted(std::string_view text) {
    text = TrimRule(text);
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
        text.back() == text.front()) {
        text = text.substr(1, text.size() - 2);
    }
    return text;
}

// Where the next script of a rule starts: `<js>` (any case) or `@js:`, whichever comes first.
struct ScriptMark {
    // npos means there is no script from the searched position on, and `tag` then has no meaning.
    std::size_t at = std::string_view::npos;
    bool tag = false;  // `<js>…</js>`, else `@js:` to the end
};

// Both marks are four characters long, so one window of four serves for both, and Chain can find
// the script's text at `at + 4` whichever mark it was.
ScriptMark NextScript(std::string_view text, std::size_t from) {
    ScriptMark mark;
    for (std::size_t i = from; i + 4 <= text.size(); ++i) {
        const std::string_view four = text.substr(i, 4);
        // Lowers the case of `a` alone, so `b` has to be given in lower case. The cast is needed
        // because the bytes of UTF-8 text may be negative as char, which std::tolower does not
        // accept.
        auto lower = [](std::string_view a, std::string_view b) {
            for (std::size_t k = 0; k < a.size(); ++k) {
                if (std::tolower(static_cast<unsigned char>(a[k])) != b[k]) {
                    return false;
                }
            }
            return true;
        };
        if (lower(four, "<js>")) {
            return {i, true};
        }
        if (lower(four, "@js:")) {
            return {i, false};
        }
    }
    return mark;
}

// Recursive descent over string views. Chain cuts a rule at its scripts and hands the rest to
// Node; Node takes out the puts, then splits at a combinator or has PieceOf read a single piece.
// Combined parts, put values and template rules come back to Node one level deeper, and that depth
// is what bounds the recursion.
class Parser {
  public:
    // The limits are held by reference, so they must outlive the parser.
    explicit Parser(const Limits& limits) : limits_(limits) {}

    // A rule that mixes rule parts and scripts: the steps in their order. Nothing when the
    // rule holds no `<js>` or `@js:`.
    RulePtr Chain(std::string_view text) {
        ScriptMark mark = NextScript(text, 0);
        if (mark.at == std::string_view::npos) {
            return nullptr;
        }
        // For `a@text<js>f()</js>b@js:g()` the chain becomes four steps: the rule `a@text`, the
        // script `f()`, the rule `b` and the script `g()`. A step holds either a rule node or,
        // with a null node, a script's text.
        auto node = std::make_shared<RuleNode>();
        std::size_t from = 0;
        while (true) {
            const std::string_view before = TrimRule(text.substr(
                from, mark.at == std::string_view::npos ? text.size() - from : mark.at - from));
            // Blank text before, between or after scripts adds no step. Steps start at depth 1
            // because the chain itself counts as one level.
            if (!before.empty()) {
                node->chain.push_back({Node(before, 1), {}});
            }
            if (mark.at == std::string_view::npos) {
                break;
            }
            // An `@js:` script takes all that follows, even a later `<js>`, so nothing can come
            // after it.
            if (!mark.tag) {
                node->chain.push_back({nullptr, std::string(text.substr(mark.at + 4))});
                break;
            }
            std::size_t close = std::string_view::npos;
            for (std::size_t i = mark.at + 4; i + 5 <= text.size(); ++i) {
                if (text[i] == '<' && text[i + 1] == '/' &&
                    std::tolower(static_cast<unsigned char>(text[i + 2])) == 'j' &&
                    std::tolower(static_cast<unsigned char>(text[i + 3])) == 's' &&
                    text[i + 4] == '>') {
                    close = i;
                    break;
                }
            }
            // A `<js>` without its `</js>` runs to the end of the text. `from` is then the text's
            // size, the next search finds nothing, and the loop ends on an empty remainder.
            const std::size_t end = close == std::string_view::npos ? text.size() : close;
            node->chain.push_back(
                {nullptr, std::string(text.substr(mark.at + 4, end - mark.at - 4))});
            from = close == std::string_view::npos ? text.size() : close + 5;
            mark = NextScript(text, from);
        }
        return node;
    }

    // Reads one rule without chain scripts. The order of the steps sets what wins: puts come out
    // first, then the leading `-`, then a `:` regex, then combinators, and `##` and the selector
    // last, within a single piece.
    RulePtr Node(std::string_view text, int depth) {
        // The limit itself is still allowed: with 16, depth 16 is read and depth 17 fails.
        if (depth > limits_.maxRuleNesting) {
            Fail(RuleFailure::kSyntax,
                 "规则嵌套超过 " + std::to_string(limits_.maxRuleNesting) + " 层");
        }
        auto node = std::make_shared<RuleNode>();
        // `rule` and the parts split from it are views into `rest`, so `rest` must live until the
        // end of this call, and whatever goes into the tree as text has to be copied.
        std::string rest = TakePuts(TrimRule(text), node->puts, depth);
        std::string_view rule = TrimRule(rest);
        if (rule.starts_with('-')) {
            node->reverse = true;
            rule = TrimRule(rule.substr(1));
        }
        // Nothing is left to select. With no puts either, as for `-` alone, the piece becomes a
        // template without parts; a rule made just of puts keeps its piece as constructed.
        if (rule.empty()) {
            if (node->puts.empty()) {
                node->piece.selector = Template{};
            }
            return node;
        }
        // All after the `:` is one regular expression. This is tested before the combinators and
        // `##`, since a pattern may well hold `||` or `##` as its own text.
        if (rule.starts_with(':')) {
            node->piece.selector = RegexList{Take(Regex::Compile(rule.substr(1)))};
            return node;
        }
        // The first combinator found splits the rule; each part may hold the others.
        std::size_t first = std::string_view::npos;
        std::string_view combinator;
        // Position decides, not precedence. In `a||b&&c` the `||` comes first, giving the parts
        // `a` and `b&&c`, and the second is split at `&&` when Node reads it. npos is the largest
        // value, so a combinator that is not found cannot win the comparison.
        for (std::string_view candidate : {"&&", "||", "%%"}) {
            const std::size_t at = FindTopLevel(rule, candidate);
            if (at < first) {
                first = at;
                combinator = candidate;
            }
        }
        if (first != std::string_view::npos) {
            node->combine = combinator == "&&"   ? RuleNode::Combine::kAnd
                            : combinator == "||" ? RuleNode::Combine::kOr
                                                 : RuleNode::Combine::kInterleave;
            for (std::string_view part : SplitTopLevel(rule, combinator)) {
                node->parts.push_back(Node(part, depth + 1));
            }
            return node;
        }
        node->piece = PieceOf(rule, depth);
        return node;
    }

  private:
    // Removes every top-level `@put:{name:rule, …}` from `text` into `puts`.
    std::string TakePuts(std::string_view text, std::vector<Put>& puts, int depth) {
        // The text around a removed put is joined up: `a@put:{n:b}c` leaves `ac` as the rule, with
        // `n` stored beside it.
        constexpr std::string_view kPut = "@put:";
        std::string rest;
        std::size_t from = 0;
        while (true) {
            const std::size_t at = FindTopLevel(text, kPut, from);
            const std::size_t open = at == std::string_view::npos ? at : at + kPut.size();
            if (at == std::string_view::npos || open >= text.size() || text[open] != '{') {
                rest += text.substr(from);
                return rest;
            }
            const std::size_t close = ClosingBrace(text, open);
            if (close == std::string_view::npos) {
                Fail(RuleFailure::kSyntax, "@put 的花括号没有结束");
            }
            rest += text.substr(from, at - from);
            const std::string_view inside = text.substr(open + 1, close - open - 1);
            for (std::string_view entry : SplitTopLevel(inside, ",")) {
                // A trailing or doubled comma leaves a blank entry, which is passed over.
                if (TrimRule(entry).empty()) {
                    continue;
                }
                // The first colon ends the name and later ones belong to the rule. `bid:"$.id"`
                // gives the name `bid` and the rule `$.id`, both without their quotes.
                const std::size_t colon = FindTopLevel(entry, ":");
                if (colon == std::string_view::npos) {
                    Fail(RuleFailure::kSyntax, "@put 缺少冒号：" + std::string(entry));
                }
                puts.push_back(Put{std::string(Unquoted(entry.substr(0, colon))),
                                   Node(Unquoted(entry.substr(colon + 1)), depth + 1)});
            }
            from = close + 1;
        }
    }

    // Cuts a single piece at its first top-level `##`. What stands before it selects, and may be
    // empty: `##ad` selects the item itself and deletes `ad` from it.
    Piece PieceOf(std::string_view rule, int depth) {
        Piece piece;
        const std::size_t hashes = FindTopLevel(rule, "##");
        std::string_view base = rule;
        if (hashes != std::string_view::npos) {
            base = rule.substr(0, hashes);
            std::vector<std::string_view> parts;
            std::string_view rest = rule.substr(hashes + 2);
            while (true) {
                const std::size_t next = rest.find("##");
                parts.push_back(rest.substr(0, next));
                if (next == std::string_view::npos) {
                    break;
                }
                rest = rest.substr(next + 2);
            }
            while (!parts.empty() && parts.back().empty()) {
                parts.pop_back();  // as Java's split drops them
            }
            // `##\d+##N` gives two parts, so every match becomes `N`. `##\d+##N###` gives `\d+`,
            // `N` and `#`, and that third part, whatever its text, asks for the first match alone.
            // With an empty pattern there is no replacement.
            if (!parts.empty() && !parts.front().empty()) {
                Replacement replacement;
                replacement.pattern = Take(Regex::Compile(parts.front()));
                replacement.replacement = parts.size() > 1 ? std::string(parts[1]) : std::string();
                replacement.firstOnly = parts.size() > 2;
                piece.replacement = std::move(replacement);
            }
        }
        piece.selector = SelectorOf(TrimRule(base), depth);
        return piece;
    }

    // Tells whether the selector holds something to fill in: `{{…}}`, `@get:{`, a single-brace
    // JSONPath or `$` with a digit. PieceOf has already cut off the `##` part, so a `$1` in a
    // replacement does not turn the rule into a template.
    static bool IsTemplate(std::string_view rule) {
        const std::size_t open = rule.find("{{");
        if (open != std::string_view::npos && rule.find("}}", open + 2) != std::string_view::npos) {
            return true;
        }
        if (rule.find("@get:{") != std::string_view::npos ||
            rule.find("{$.") != std::string_view::npos ||
            rule.find("{$[") != std::string_view::npos) {
            return true;
        }
        for (std::size_t at = rule.find('$'); at != std::string_view::npos;
             at = rule.find('$', at + 1)) {
            if (at + 1 < rule.size() && std::isdigit(static_cast<unsigned char>(rule[at + 1]))) {
                return true;
            }
        }
        return false;
    }

    // Chooses the selector's language from its prefix, with the tests in order of priority.
    Selector SelectorOf(std::string_view rule, int depth) {
        if (rule.empty()) {
            return ItemItself{};
        }
        // This must precede the prefix tests: `/book/{{key}}` starts with a slash and would
        // otherwise be read as XPath.
        if (IsTemplate(rule)) {
            return TemplateOf(rule, depth);
        }
        if (StartsWithNoCase(rule, "@css:")) {
            return Take(ParseCssSelector(rule.substr(5)));
        }
        if (StartsWithNoCase(rule, "@json:")) {
            return JsonSelector{Take(JsonPath::Parse(rule.substr(6)))};
        }
        if (StartsWithNoCase(rule, "@xpath:")) {
            return XPathOf(TrimRule(rule.substr(7)));
        }
        if (rule.starts_with("@@")) {
            return Take(ParseDefaultSelector(rule.substr(2)));
        }
        if (rule.starts_with("$.") || rule.starts_with("$[")) {
            return JsonSelector{Take(JsonPath::Parse(rule))};
        }
        // The bracketed form covers expressions such as `(//a)[1]`.
        if (rule.starts_with('/') ||
            (rule.starts_with('(') && TrimRule(rule.substr(1)).starts_with('/'))) {
            return XPathOf(rule);
        }
        // A bare rule such as `name` does not show whether it is meant for HTML or JSON, so both
        // readings are kept. If one fails, its error is stored beside the other reading; parsing
        // fails, with the HTML error, when neither works.
        DefaultSelector both;
        auto html = ParseDefaultSelector(rule);
        if (html.has_value()) {
            both.html = std::move(*html);
        } else {
            both.htmlError = html.error();
        }
        auto json = JsonPath::Parse(rule);
        if (json.has_value()) {
            both.json = JsonSelector{std::move(*json)};
        } else {
            both.jsonError = json.error();
        }
        if (!both.html && !both.json) {
            throw RuleException{both.htmlError};
        }
        return both;
    }

    // XPath 1.0 as libxml2 reads it; when that fails, with a final part that files append to
    // it (`@html`, ...) or a function of the jsoup XPath dialect at its end (`/allText()`, ...).
    static XPathSelector XPathOf(std::string_view expression) {
        Final final;
        // The expression is tried as written first, since an ending like `/@html` is also a valid
        // attribute step and must keep that meaning. The endings below matter just for text that
        // XPath rejects.
        auto compiled = XPathExpression::Compile(expression);
        if (!compiled.has_value()) {
            static constexpr struct {
                std::string_view end;
                Final::Kind kind;
            } kFunctions[] = {{"/allText()", Final::Kind::kText},
                              {"/html()", Final::Kind::kHtml},
                              {"/outerHtml()", Final::Kind::kAll}};
            std::string_view head;
            for (const auto& function : kFunctions) {
                if (expression.ends_with(function.end)) {
                    head = expression.substr(0, expression.size() - function.end.size());
                    final.kind = function.kind;
                }
            }
            // The last `@` is the one to cut at, because earlier ones may belong to predicates:
            // `//a[@class='x']@text` leaves `//a[@class='x']`.
            const std::size_t at = expression.rfind('@');
            if (head.empty() && at != std::string_view::npos &&
                IsFinalKeyword(TrimRule(expression.substr(at + 1)), final)) {
                head = expression.substr(0, at);
            }
            // No known ending was found, or nothing stood before it, so the error of the full
            // expression is reported.
            if (head.empty()) {
                throw RuleException{compiled.error()};
            }
            expression = TrimRule(head);
            compiled = Take(XPathExpression::Compile(expression));
        }
        XPathSelector selector{std::move(*compiled), {}, final};
        // Two forms are kept, one as written and one rewritten to start from an item. If the
        // rewritten text does not compile, the item form falls back to the one as written.
        auto itemForm = XPathExpression::Compile(XPathForItem(expression));
        selector.atItem = itemForm.has_value() ? std::move(*itemForm) : selector.atDocument;
        return selector;
    }

    // Cuts a template into parts from left to right: `/book/{{key}}?p={{page}}` becomes the
    // literal `/book/`, the key, the literal `?p=` and the page. An opening without its end is not
    // an error; its first character becomes literal text and reading goes on at the next one.
    Template TemplateOf(std::string_view rule, int depth) {
        Template result;
        // Adds to the last part while that is a literal, so the characters given one at a time,
        // and the bytes of a UTF-8 character, end up together in one part.
        auto literal = [&](std::string_view text) {
            if (result.parts.empty() || result.parts.back().kind != TemplatePart::Kind::kLiteral) {
                result.parts.push_back(TemplatePart{});
            }
            result.parts.back().text += text;
        };
        std::size_t at = 0;
        while (at < rule.size()) {
            const std::string_view rest = rule.substr(at);
            if (rest.starts_with("{{")) {
                const std::size_t close = ClosingTemplate(rule, at);
                if (close != std::string_view::npos) {
                    const std::string_view inner = TrimRule(rule.substr(at + 2, close - at - 2));
                    TemplatePart part;
                    if (inner == "key") {
                        part.kind = TemplatePart::Kind::kKey;
                    } else if (inner == "page") {
                        part.kind = TemplatePart::Kind::kPage;
                    } else if (TemplateIsScript(inner)) {
                        part.kind = TemplatePart::Kind::kScript;
                        part.text = std::string(inner);
                    } else {
                        part.kind = TemplatePart::Kind::kRule;
                        part.rule = Node(inner, depth + 1);
                    }
                    result.parts.push_back(std::move(part));
                    at = close + 2;
                    continue;
                }
            } else if (rest.starts_with("{$.") || rest.starts_with("{$[")) {
                // `{$.path}`: the older single-brace form of a JSONPath template.
                const std::size_t close = ClosingBrace(rule, at);
                if (close != std::string_view::npos) {
                    TemplatePart part;
                    part.kind = TemplatePart::Kind::kRule;
                    part.rule = Node(rule.substr(at + 1, close - at - 1), depth + 1);
                    result.parts.push_back(std::move(part));
                    at = close + 1;
                    continue;
                }
            } else if (rest.starts_with("@get:{")) {
                const std::size_t close = rest.find('}');
                if (close != std::string_view::npos) {
                    TemplatePart part;
                    part.kind = TemplatePart::Kind::kVariable;
                    part.text = TrimRule(rest.substr(6, close - 6));
                    result.parts.push_back(std::move(part));
                    // `close` counts from `rest` here, not from `rule` as in the two branches
                    // above, hence the addition.
                    at += close + 1;
                    continue;
                }
            } else if (rest.size() > 1 && rest[0] == '$' &&
                       std::isdigit(static_cast<unsigned char>(rest[1]))) {
                TemplatePart part;
                part.kind = TemplatePart::Kind::kGroup;
                // One digit is read, so `$12` is group 1 followed by the literal `2`.
                part.group = rest[1] - '0';
                result.parts.push_back(std::move(part));
                at += 2;
                continue;
            }
            literal(rest.substr(0, 1));
            ++at;
        }
        return result;
    }

    // The `}}` that closes the `{{` at `open`, over nested ones.
    static std::size_t ClosingTemplate(std::string_view text, std::size_t open) {
        // Braces count in pairs and the second of a pair is skipped, so it cannot start another.
        // In `{{a{{b}}}}` the depth goes 1, 2, 1, 0 and the result is the start of the last pair.
        // Unlike in ClosingBrace, quotes have no effect.
        int depth = 0;
        for (std::size_t i = open; i + 1 < text.size(); ++i) {
            if (text[i] == '{' && text[i + 1] == '{') {
                ++depth;
                ++i;
            } else if (text[i] == '}' && text[i + 1] == '}') {
                if (--depth == 0) {
                    return i;
                }
                ++i;
            }
        }
        return std::string_view::npos;
    }

    const Limits& limits_;
};

}  // namespace

// Checks the size before anything scans the text, then tries the text as a chain, and reads it as
// a plain rule at depth 0 when it holds no script mark.
Expected<Rule, RuleError> Rule::Parse(std::string_view text, const Limits& limits) {
    Rule rule;
    rule.text_ = std::string(text);
    if (text.size() > limits.maxRuleBytes) {
        return Unexpected(
            RuleError{RuleFailure::kTooLarge,
                      "规则超过 " + std::to_string(limits.maxRuleBytes >> 10) + " KB"});
    }
    if (ScriptReason(text) == "webView") {
        return Unexpected(RuleError{RuleFailure::kScript, "webView"});
    }
    // A blank rule is valid: it keeps its text and has a null node, which users of the tree must
    // allow for.
    if (TrimRule(text).empty()) {
        return rule;
    }
    try {
        Parser parser(limits);
        rule.node_ = parser.Chain(text);
        if (rule.node_ == nullptr) {
            rule.node_ = parser.Node(text, 0);
        }
    } catch (const RuleException& failure) {
        // Just RuleException becomes a returned error; other exceptions, such as a failed
        // allocation, pass through to the caller.
        return Unexpected(failure.error);
    }
    return rule;
}

}  // namespace vazoz::rules
