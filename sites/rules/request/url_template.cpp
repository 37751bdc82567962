/*
 * Turns the text of a rule URL into that of one page: ChoosePageLists picks an item from each
 * "<a,b,c>", and FillTemplates replaces each "{{...}}". OwnValue answers for the key and for page
 * arithmetic, which PageExpression parses by recursive descent; what it cannot answer goes to the
 * caller's hook. Both passes keep `copied`, the end of the input already dealt with, and append
 * the plain text between replacements from there. WithoutOwnTemplates uses the same scan to blank
 * out the templates that OwnValue can fill.
 */
#include "sites/rules/request/url_template.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

#include "sites/rules/model/source_text.h"

namespace vazoz::rules {
namespace {

constexpr std::string_view kOpen = "{{";
constexpr std::string_view kClose = "}}";

// Integer arithmetic over "page": numbers, + - * /, unary minus and parentheses. Anything else
// is not a page expression (and is left to the rule engine, or counts as script).
class PageExpression {
  public:
    PageExpression(std::string_view text, std::int64_t page) : text_(text), page_(page) {}

    std::optional<std::int64_t> Value() {
        std::optional<std::int64_t> value = Sum(0);
        SkipBlanks();
        // The whole text must be used up: "page 2" yields a value for "page" but leaves "2" over,
        // so it is no page expression.
        if (!value || at_ != text_.size()) {
            return std::nullopt;
        }
        return value;
    }

  private:
    // Limits the recursion, since each "(" or unary "-" adds a level: 32 nested levels are read, a
    // 33rd gives no value. Without it a long run of "(" could exhaust the stack.
    static constexpr int kMaxDepth = 32;

    void SkipBlanks() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) {
            ++at_;
        }
    }
    bool Take(char c) {
        SkipBlanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    // Handles + and -, with Product for each operand so that * and / bind tighter. The loop folds
    // from the left: "10-2-3" is 8, then 5. An overflow gives no value instead of a wrapped
    // number.
    std::optional<std::int64_t> Sum(int depth) {
        std::optional<std::int64_t> value = Product(depth);
        while (value) {
            std::int64_t right = 0;
            if (Take('+')) {
                std::optional<std::int64_t> term = Product(depth);
                if (!term || __builtin_add_overflow(*value, *term, &right)) {
                    return std::nullopt;
                }
            } else if (Take('-')) {
                std::optional<std::int64_t> term = Product(depth);
                if (!term || __builtin_sub_overflow(*value, *term, &right)) {
                    return std::nullopt;
                }
            } else {
                break;
            }
            value = right;
        }
        return value;
    }

    std::optional<std::int64_t> Product(int depth) {
        std::optional<std::int64_t> value = Factor(depth);
        while (value) {
            std::int64_t result = 0;
            if (Take('*')) {
                std::optional<std::int64_t> factor = Factor(depth);
                if (!factor || __builtin_mul_overflow(*value, *factor, &result)) {
                    return std::nullopt;
                }
            } else if (Take('/')) {
                std::optional<std::int64_t> factor = Factor(depth);
                // Besides zero, INT64_MIN / -1 is ruled out, because its result does not fit in 64
                // bits.
                if (!factor || *factor == 0 || (*value == INT64_MIN && *factor == -1)) {
                    return std::nullopt;
                }
                // Division drops the fraction toward zero at each step: "7/2*2" is 6, and "-7/2"
                // is -3.
                result = *value / *factor;
            } else {
                break;
            }
            value = result;
        }
        return value;
    }

    // One operand: a parenthesised sum, a negated factor, "page" or a number. Only the first two
    // go deeper, so they pass on depth + 1.
    std::optional<std::int64_t> Factor(int depth) {
        if (depth > kMaxDepth) {
            return std::nullopt;
        }
        if (Take('(')) {
            std::optional<std::int64_t> inner = Sum(depth + 1);
            return inner && Take(')') ? inner : std::nullopt;
        }
        if (Take('-')) {
            std::optional<std::int64_t> inner = Factor(depth + 1);
            // Negating INT64_MIN would overflow.
            if (!inner || *inner == INT64_MIN) {
                return std::nullopt;
            }
            return -*inner;
        }
        SkipBlanks();
        if (text_.substr(at_).starts_with("page")) {
            at_ += 4;
            // A longer word such as "pages" or "page_2" is not the page number.
            if (at_ < text_.size() &&
                (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_')) {
                return std::nullopt;
            }
            return page_;
        }
        std::int64_t number = 0;
        const size_t start = at_;
        while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) {
            if (__builtin_mul_overflow(number, 10, &number) ||
                __builtin_add_overflow(number, text_[at_] - '0', &number)) {
                return std::nullopt;
            }
            ++at_;
        }
        // No digit read means no operand, which is how empty text and a dangling operator, as in
        // "page+", are refused.
        return at_ > start ? std::optional(number) : std::nullopt;
    }

    std::string_view text_;
    std::int64_t page_;
    size_t at_ = 0;
};

bool IsKey(std::string_view expression) {
    return Trimmed(expression) == "key";
}

// The value of a template the URL layer fills itself, or nothing when it is not one.
std::optional<std::string> OwnValue(std::string_view expression, const TemplateValues& values) {
    if (IsKey(expression)) {
        return std::string(values.key);
    }
    if (std::optional<std::int64_t> page = PageExpression(expression, values.page).Value()) {
        return std::to_string(*page);
    }
    return std::nullopt;
}

// The items of a page list, split at commas outside templates.
std::vector<std::string_view> PageItems(std::string_view list) {
    std::vector<std::string_view> items;
    size_t start = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list.substr(i).starts_with(kOpen)) {
            const size_t end = TemplateEnd(list, i);
            if (end == std::string_view::npos) {
                break;
            }
            // The loop's ++i then lands just after the "}}", so a comma inside a template does not
            // split the item.
            i = end - 1;
        } else if (list[i] == ',') {
            items.push_back(list.substr(start, i - start));
            start = i + 1;
        }
    }
    // The last item is added even when empty, so the result is never empty; ChoosePageLists relies
    // on this when it indexes.
    items.push_back(list.substr(start));
    return items;
}

}  // namespace

// Gives the position after the first "}}" that follows the opening braces, or npos when there is
// none. Templates therefore do not nest.
size_t TemplateEnd(std::string_view text, size_t open) {
    const size_t close = text.find(kClose, open + kOpen.size());
    return close == std::string_view::npos ? close : close + kClose.size();
}

std::string ChoosePageLists(std::string_view text, int page) {
    std::string out;
    size_t listStart = std::string_view::npos;  // the "<" of the list being read
    size_t copied = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i).starts_with(kOpen)) {
            const size_t end = TemplateEnd(text, i);
            if (end == std::string_view::npos) {
                // With no "}}" ahead, everything from `copied` on is kept as written, along with a
                // list that was already open.
                break;
            }
            i = end - 1;
        } else if (text[i] == '<') {
            listStart = i;  // an inner "<" starts the list again: lists do not nest
        } else if (text[i] == '>' && listStart != std::string_view::npos) {
            const std::vector<std::string_view> items =
                PageItems(text.substr(listStart + 1, i - listStart - 1));
            // The "- 1" belongs to the second branch only. "/list<,_2,_3>.html" gives "/list.html"
            // for page 1 and "/list_2.html" for page 2; page 9 takes the last item, and a page
            // below 1 takes the first.
            const size_t index =
                page < 1 ? 0 : std::min(static_cast<size_t>(page), items.size()) - 1;
            out.append(text.substr(copied, listStart - copied));
            out.append(items[index]);
            // Skips the ">", so neither bracket reaches the output. A ">" with no "<" before it is
            // ordinary text.
            copied = i + 1;
            listStart = std::string_view::npos;
        }
    }
    out.append(text.substr(copied));
    return out;
}

Expected<std::string, std::string> FillTemplates(std::string_view text,
                                                 const TemplateValues& values) {
    std::string out;
    size_t copied = 0;
    // The search goes on in the input, not in the output, so a key that itself holds "{{page}}" is
    // inserted as it stands and not filled again.
    for (size_t open = text.find(kOpen); open != std::string_view::npos;
         open = text.find(kOpen, copied)) {
        const size_t end = TemplateEnd(text, open);
        if (end == std::string_view::npos) {
            break;  // an unclosed "{{" is plain text
        }
        // For "{{page}}" at 0, end is 8 and the length is 8 - 2 - 0 - 2 = 4.
        const std::string_view expression =
            text.substr(open + kOpen.size(), end - kClose.size() - open - kOpen.size());
        std::optional<std::string> value = OwnValue(expression, values);
        // The hook is asked only when OwnValue has nothing, so it cannot override "key" or page
        // arithmetic.
        if (!value && values.hook) {
            value = values.hook(Trimmed(expression));
        }
        if (!value) {
            // One template without a value fails the whole text; the error carries it with its
            // braces, as written.
            return Unexpected(std::string(text.substr(open, end - open)));
        }
        out.append(text.substr(copied, open - copied));
        out.append(*value);
        copied = end;
    }
    out.append(text.substr(copied));
    return out;
}

std::string WithoutOwnTemplates(std::string_view text) {
    std::string out;
    size_t copied = 0;
    for (size_t open = text.find(kOpen); open != std::string_view::npos;
         open = text.find(kOpen, copied)) {
        const size_t end = TemplateEnd(text, open);
        if (end == std::string_view::npos) {
            break;
        }
        const std::string_view expression =
            text.substr(open + kOpen.size(), end - kClose.size() - open - kOpen.size());
        // Only whether there is a value matters here; the value itself is replaced by "0".
        // "/{{page}}/{{x}}" becomes "/0/{{x}}", so what is left in braces is what the URL layer
        // cannot fill.
        if (OwnValue(expression, TemplateValues{}).has_value()) {
            out.append(text.substr(copied, open - copied));
            out.append("0");
            copied = end;
        } else {
            out.append(text.substr(copied, end - copied));
            copied = end;
        }
    }
    out.append(text.substr(copied));
    return out;
}

}  // namespace vazoz::rules
