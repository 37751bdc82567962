#include "sites/rules/engine/node_selector.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "sites/rules/engine/css_to_xpath.h"
#include "sites/rules/engine/rule_scan.h"
#include "sites/rules/engine/xpath_text.h"

namespace vazoz::rules {
namespace {

using detail::Final;
using detail::NodeSelector;
using detail::NodeStep;
using detail::Positions;

std::optional<long> Integer(std::string_view text) {
    text = TrimRule(text);
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// `N:M:…` of the old position syntax: each a position of its own.
std::optional<Positions> IndexList(std::string_view text, bool exclude) {
    Positions positions;
    positions.exclude = exclude;
    std::size_t from = 0;
    while (true) {
        const std::size_t colon = text.find(':', from);
        const auto index = Integer(text.substr(
            from, colon == std::string_view::npos ? std::string_view::npos : colon - from));
        if (!index) {
            return std::nullopt;
        }
        positions.parts.push_back(Positions::Part{false, *index, {}, {}, 1});
        if (colon == std::string_view::npos) {
            return positions;
        }
        from = colon + 1;
    }
}

// The inside of `[…]`: `!`? then parts split by `,`, each an index or `start:end(:step)`.
std::optional<Positions> BracketPositions(std::string_view inside) {
    inside = TrimRule(inside);
    Positions positions;
    if (inside.starts_with('!')) {
        positions.exclude = true;
        inside.remove_prefix(1);
    }
    if (TrimRule(inside).empty()) {
        return std::nullopt;
    }
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = inside.find(',', from);
        const std::string_view part = TrimRule(inside.substr(
            from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
        Positions::Part parsed;
        if (part.find(':') != std::string_view::npos) {
            parsed.range = true;
            const std::size_t first = part.find(':');
            const std::size_t second = part.find(':', first + 1);
            const std::string_view start = TrimRule(part.substr(0, first));
            const std::string_view end = TrimRule(
                part.substr(first + 1, second == std::string_view::npos ? std::string_view::npos
                                                                        : second - first - 1));
            if (!start.empty()) {
                parsed.start = Integer(start);
                if (!parsed.start) {
                    return std::nullopt;
                }
            }
            if (!end.empty()) {
                parsed.end = Integer(end);
                if (!parsed.end) {
                    return std::nullopt;
                }
            }
            if (second != std::string_view::npos) {
                const auto step = Integer(part.substr(second + 1));
                if (!step || *step == 0) {
                    return std::nullopt;
                }
                parsed.step = *step < 0 ? -*step : *step;
            }
        } else {
            const auto index = Integer(part);
            if (!index) {
                return std::nullopt;
            }
            parsed.index = *index;
        }
        positions.parts.push_back(parsed);
        if (comma == std::string_view::npos) {
            return positions;
        }
        from = comma + 1;
    }
}

// Splits a position off the end of `step` when it has one.
std::optional<Positions> TakePositions(std::string_view& step) {
    if (step.ends_with(']')) {
        const std::size_t open = step.rfind('[');
        if (open != std::string_view::npos) {
            if (auto positions = BracketPositions(step.substr(open + 1, step.size() - open - 2))) {
                step = step.substr(0, open);
                return positions;
            }
        }
        return std::nullopt;  // an attribute selector of CSS
    }
    const std::size_t bang = step.rfind('!');
    if (bang != std::string_view::npos) {
        if (auto positions = IndexList(step.substr(bang + 1), true)) {
            step = step.substr(0, bang);
            return positions;
        }
    }
    const std::size_t dot = step.rfind('.');
    if (dot != std::string_view::npos) {
        if (auto positions = IndexList(step.substr(dot + 1), false)) {
            step = step.substr(0, dot);
            return positions;
        }
    }
    return std::nullopt;
}

bool IsFinalWord(std::string_view part, Final& final) {
    if (IsFinalKeyword(part, final)) {
        return true;
    }
    const std::string lowered = AsciiLower(part);
    if (part.empty() || !(std::isalpha(static_cast<unsigned char>(part[0])) || part[0] == '_')) {
        return false;
    }
    for (char c : part) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ':')) {
            return false;
        }
    }
    if (lowered == "children") {
        return false;
    }
    final.kind = Final::Kind::kAttribute;
    final.attribute = lowered.starts_with("abs:") ? lowered.substr(4) : lowered;
    return true;
}

Expected<NodeStep, RuleError> CompiledStep(std::string xpath, std::optional<Positions> positions) {
    auto compiled = XPathExpression::Compile(xpath);
    if (!compiled.has_value()) {
        return Unexpected(compiled.error());
    }
    return NodeStep{std::move(*compiled), std::move(positions), {}};
}

Expected<NodeStep, RuleError> DefaultStep(std::string_view step) {
    auto positions = TakePositions(step);
    step = TrimRule(step);
    auto after = [&](std::string_view prefix) { return TrimRule(step.substr(prefix.size())); };
    std::string xpath;
    if (step == "children") {
        xpath = "*";
    } else if (step.starts_with("class.")) {
        xpath = "descendant-or-self::*";
        std::string_view names = after("class.");
        if (names.empty()) {
            return Unexpected(RuleError{RuleFailure::kSyntax, "class. 后缺少类名"});
        }
        // Several names, as some files write them, are all required.
        std::size_t from = 0;
        while (from < names.size()) {
            const std::size_t end = std::min(names.find(' ', from), names.size());
            if (end > from) {
                xpath += "[" + HasClassTest(names.substr(from, end - from)) + "]";
            }
            from = end + 1;
        }
    } else if (step.starts_with("id.")) {
        xpath = "descendant-or-self::*[@id=" + XPathLiteral(after("id.")) + "]";
        auto compiled = CompiledStep(std::move(xpath), std::move(positions));
        if (compiled.has_value()) {
            compiled->id = after("id.");
        }
        return compiled;
    } else if (step.starts_with("tag.")) {
        const std::string name = AsciiLower(after("tag."));
        const bool valid =
            !name.empty() && (name == "*" || std::all_of(name.begin(), name.end(), [](char c) {
                                  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' ||
                                         c == '_';
                              }));
        if (!valid) {
            return Unexpected(
                RuleError{RuleFailure::kSyntax, "tag. 后的标签名有误：" + std::string(step)});
        }
        xpath = "descendant-or-self::" + name;
    } else if (step.starts_with("text.")) {
        xpath = "descendant-or-self::*[text()[contains(.," + XPathLiteral(after("text.")) + ")]]";
    } else if (step.empty()) {
        return Unexpected(RuleError{RuleFailure::kSyntax, "规则中有空的一步"});
    } else {
        auto css = CssToXPath(step);
        if (!css.has_value()) {
            return Unexpected(css.error());
        }
        xpath = std::move(*css);
    }
    return CompiledStep(std::move(xpath), std::move(positions));
}

template <typename StepOf>
Expected<NodeSelector, RuleError> Steps(std::string_view rule, bool singlePartIsFinal,
                                        StepOf stepOf) {
    std::vector<std::string_view> parts;
    for (std::string_view part : SplitTopLevel(rule, "@")) {
        if (!TrimRule(part).empty()) {
            parts.push_back(TrimRule(part));
        }
    }
    NodeSelector selector;
    if (parts.empty()) {
        return selector;
    }
    if ((parts.size() > 1 || singlePartIsFinal) && IsFinalWord(parts.back(), selector.final)) {
        if (selector.final.kind == Final::Kind::kAttribute) {
            auto step = stepOf(parts.back());
            if (step.has_value()) {
                selector.finalAsStep = std::move(*step);
            }
        }
        parts.pop_back();
    }
    for (std::string_view part : parts) {
        auto step = stepOf(part);
        if (!step.has_value()) {
            return Unexpected(step.error());
        }
        selector.steps.push_back(std::move(*step));
    }
    return selector;
}

}  // namespace

bool IsFinalKeyword(std::string_view part, Final& final) {
    static constexpr struct {
        std::string_view word;
        Final::Kind kind;
    } kWords[] = {
        {"text", Final::Kind::kText},       {"textnodes", Final::Kind::kTextNodes},
        {"owntext", Final::Kind::kOwnText}, {"html", Final::Kind::kHtml},
        {"all", Final::Kind::kAll},
    };
    const std::string lowered = AsciiLower(part);
    for (const auto& word : kWords) {
        if (lowered == word.word) {
            final.kind = word.kind;
            return true;
        }
    }
    return false;
}

Expected<NodeSelector, RuleError> ParseDefaultSelector(std::string_view rule) {
    return Steps(rule, true, DefaultStep);
}

Expected<NodeSelector, RuleError> ParseCssSelector(std::string_view rule) {
    return Steps(rule, false, [](std::string_view part) -> Expected<NodeStep, RuleError> {
        auto css = CssToXPath(part);
        if (!css.has_value()) {
            return Unexpected(css.error());
        }
        return CompiledStep(std::move(*css), std::nullopt);
    });
}

}  // namespace vazoz::rules
