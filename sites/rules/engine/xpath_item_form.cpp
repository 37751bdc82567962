/*
 * Rewrites an XPath expression so that a leading `/` or `//` before a plain step starts at the
 * context node, the item, instead of the document root, and the item itself can match.
 * XPathForItem passes the text to Expression, which cuts it at top-level `|` and has Branch
 * rewrite each piece. Branch calls Expression again for the inside of a leading parenthesis, so
 * nested unions are rewritten too.
 */
#include "sites/rules/engine/xpath_item_form.h"

#include <cctype>
#include <optional>

namespace vazoz::rules {
namespace {

// Bytes from 0x80 up let UTF-8 names through whole. `-` and `.` are accepted here too, but
// StepLength rejects them as a first character.
bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == '.' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// The end of a bracketed part that opens at `at` (with `open`/`close`), skipping string literals;
// npos when it does not close.
std::size_t CloseOf(std::string_view text, std::size_t at, char open, char close) {
    // Counts only the one kind of bracket, beginning with the opener at `at`: `[a[1]]/b` from 0
    // gives 5. Quoted brackets do not count, so `[.="]"]` gives 6.
    int depth = 0;
    char quote = '\0';
    for (std::size_t i = at; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != '\0') {
            if (c == quote) {
                quote = '\0';
            }
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == open) {
            ++depth;
        } else if (c == close && --depth == 0) {
            return i;
        }
    }
    return std::string_view::npos;
}

// The length of the step (a name or node-type test with its predicates) at the start of `text`;
// nothing when it starts with an axis, an attribute, `.` or anything else.
std::optional<std::size_t> StepLength(std::string_view text) {
    std::size_t at = 0;
    if (text.starts_with('*')) {
        at = 1;
    } else {
        while (at < text.size() && IsNameChar(text[at])) {
            ++at;
        }
        // Testing `at == 0` first keeps text[0] from being read when the text is empty.
        if (at == 0 || text[0] == '.' || text[0] == '-' ||
            std::isdigit(static_cast<unsigned char>(text[0])) != 0) {
            return std::nullopt;
        }
        // Must come before the single-colon test, which would take `child::a` for a prefixed name.
        if (text.substr(at).starts_with("::")) {
            return std::nullopt;  // an axis
        }
        if (at < text.size() && text[at] == ':') {  // prefix:name or prefix:*
            std::size_t local = at + 1;
            if (local < text.size() && text[local] == '*') {
                ++local;
            } else {
                while (local < text.size() && IsNameChar(text[local])) {
                    ++local;
                }
            }
            at = local;
        }
        if (at < text.size() && text[at] == '(') {
            // Other names before a parenthesis are function calls such as `count(`, not steps.
            const std::string_view name = text.substr(0, at);
            if (name != "text" && name != "node" && name != "comment" &&
                name != "processing-instruction") {
                return std::nullopt;
            }
            const std::size_t close = CloseOf(text, at, '(', ')');
            if (close == std::string_view::npos) {
                return std::nullopt;
            }
            at = close + 1;
        }
    }
    while (at < text.size() && text[at] == '[') {
        const std::size_t close = CloseOf(text, at, '[', ']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        at = close + 1;
    }
    // For `li[1]/a` this is 5, the offset of the `/`.
    return at;
}

std::string Branch(std::string_view branch);

// Splits at top-level `|` and rewrites each branch.
std::string Expression(std::string_view expression) {
    std::string out;
    int depth = 0;
    char quote = '\0';
    std::size_t from = 0;
    for (std::size_t i = 0; i <= expression.size(); ++i) {
        // A made-up `|` past the end sends the last branch through the same code as the others;
        // none is written out for it.
        const char c = i < expression.size() ? expression[i] : '|';
        if (quote != '\0') {
            if (c == quote) {
                quote = '\0';
            }
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(' || c == '[') {
            ++depth;
        } else if (c == ')' || c == ']') {
            --depth;
        } else if (c == '|' && depth == 0) {
            out += Branch(expression.substr(from, i - from));
            if (i < expression.size()) {
                out += '|';
            }
            from = i + 1;
        }
    }
    return out;
}

std::string Branch(std::string_view branch) {
    const std::size_t lead = branch.find_first_not_of(" \t\r\n");
    if (lead == std::string_view::npos) {
        return std::string(branch);
    }
    const std::string blanks(branch.substr(0, lead));
    std::string_view path = branch.substr(lead);
    if (path.starts_with('(')) {
        const std::size_t close = CloseOf(path, 0, '(', ')');
        if (close == std::string_view::npos) {
            return std::string(branch);
        }
        // The index stays outside: `(//li)[1]` becomes
        // `((self::li|descendant-or-self::node()/li))[1]`, which counts over the joined nodes.
        return blanks + "(" + Expression(path.substr(1, close - 1)) + ")" +
               std::string(path.substr(close + 1));
    }
    if (path.starts_with("//")) {
        const std::string_view rest = path.substr(2);
        const auto length = StepLength(rest);
        // `//@href` needs no `self::` half, as descendant-or-self already reaches the item's own
        // attributes.
        if (!length) {
            return blanks + "descendant-or-self::node()/" + std::string(rest);
        }
        const std::string step(rest.substr(0, *length));
        // The parentheses make the remaining path apply to both halves: `//a/b` becomes
        // `(self::a|descendant-or-self::node()/a)/b`.
        return blanks + "(self::" + step + "|descendant-or-self::node()/" + step + ")" +
               std::string(rest.substr(*length));
    }
    if (path.starts_with('/')) {
        const std::string_view rest = path.substr(1);
        const std::size_t first = rest.find_first_not_of(" \t");
        if (first == std::string_view::npos) {
            // A lone `/` stands for the item itself.
            return blanks + "self::node()";
        }
        const auto length = StepLength(rest);
        if (length) {
            // `/li/a` becomes `self::li/a`, which selects nothing unless the item is an `li`.
            return blanks + "self::" + std::string(rest);
        }
    }
    return std::string(branch);
}

}  // namespace

std::string XPathForItem(std::string_view expression) {
    return Expression(expression);
}

}  // namespace vazoz::rules
