#include "sites/rules/engine/css_to_xpath.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <vector>

#include "sites/rules/engine/xpath_text.h"
#include "sites/rules/request/page_charset.h"

namespace vazoz::rules {
namespace {

constexpr std::string_view kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kLower = "abcdefghijklmnopqrstuvwxyz";

struct CssError {
    std::string what;
};

enum class Combinator { kFirst, kDescendant, kChild, kAdjacent, kSibling, kSelf };

// One compound selector: a name test and the predicates on it.
struct Compound {
    std::string name = "*";
    std::vector<std::string> tests;

    std::string Predicates() const {
        std::string out;
        for (const std::string& test : tests) {
            out += "[" + test + "]";
        }
        return out;
    }
};

std::string Step(Combinator combinator, const Compound& compound) {
    switch (combinator) {
        case Combinator::kFirst:
            return "descendant-or-self::" + compound.name + compound.Predicates();
        case Combinator::kDescendant:
            return "descendant::" + compound.name + compound.Predicates();
        case Combinator::kChild:
            return compound.name + compound.Predicates();
        case Combinator::kAdjacent:
            return "following-sibling::*[1]" +
                   (compound.name == "*" ? std::string() : "[self::" + compound.name + "]") +
                   compound.Predicates();
        case Combinator::kSibling:
            return "following-sibling::" + compound.name + compound.Predicates();
        case Combinator::kSelf:
            return "self::" + compound.name + compound.Predicates();
    }
    return {};
}

// The predicate body for "position `index` (1-based) fits an+b".
std::string FitsFormula(std::string_view formula, const std::string& index) {
    std::string text;
    for (char c : formula) {
        if (!std::isspace(static_cast<unsigned char>(c))) {
            text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    long a = 0;
    long b = 0;
    if (text == "odd") {
        a = 2;
        b = 1;
    } else if (text == "even") {
        a = 2;
    } else {
        const std::size_t n = text.find('n');
        auto number = [](std::string_view digits, long fallback) -> long {
            if (digits.empty() || digits == "+") {
                return fallback;
            }
            if (digits == "-") {
                return -fallback;
            }
            if (digits.front() == '+') {
                digits.remove_prefix(1);
            }
            long value = 0;
            const auto [end, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), value);
            if (error != std::errc() || end != digits.data() + digits.size() || value > 100000 ||
                value < -100000) {
                throw CssError{"位置公式有误：" + std::string(digits)};
            }
            return value;
        };
        if (text.empty()) {
            throw CssError{"位置公式为空"};
        }
        if (n == std::string::npos) {
            b = number(text, 0);
        } else {
            a = number(std::string_view(text).substr(0, n), 1);
            b = number(std::string_view(text).substr(n + 1), 0);
        }
    }
    const std::string bText = std::to_string(b);
    if (a == 0) {
        return index + "=" + bText;
    }
    if (a > 0) {
        return index + ">=" + bText + " and (" + index + "-" + bText + ") mod " +
               std::to_string(a) + "=0";
    }
    return index + "<=" + bText + " and (" + bText + "-" + index + ") mod " + std::to_string(-a) +
           "=0";
}

class CssTranslator {
  public:
    explicit CssTranslator(std::string_view css) : css_(css) {}

    // selector (, selector)*, to the end of the text.
    std::string Group(Combinator first, bool compoundsOnly = false) {
        std::string out;
        while (true) {
            SkipBlanks();
            const std::string selector = Selector(first, compoundsOnly);
            out += out.empty() ? selector : " | " + selector;
            SkipBlanks();
            if (AtEnd()) {
                return out;
            }
            if (Peek() != ',') {
                throw CssError{"无法读取“" + std::string(css_.substr(at_)) + "”"};
            }
            ++at_;
        }
    }

  private:
    bool AtEnd() const { return at_ >= css_.size(); }
    char Peek() const { return AtEnd() ? '\0' : css_[at_]; }

    bool SkipBlanks() {
        const std::size_t start = at_;
        while (!AtEnd() && std::isspace(static_cast<unsigned char>(Peek()))) {
            ++at_;
        }
        return at_ > start;
    }

    static bool IsNameChar(char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' ||
               static_cast<unsigned char>(c) >= 0x80;
    }

    std::string Name() {
        std::string name;
        while (!AtEnd()) {
            if (Peek() == '\\' && at_ + 1 < css_.size()) {
                name += css_[at_ + 1];
                at_ += 2;
            } else if (IsNameChar(Peek())) {
                name += css_[at_++];
            } else {
                break;
            }
        }
        if (name.empty()) {
            throw CssError{"缺少名称（第 " + std::to_string(at_ + 1) + " 个字符）"};
        }
        return name;
    }

    std::optional<Combinator> TakeCombinator() {
        switch (Peek()) {
            case '>':
                ++at_;
                return Combinator::kChild;
            case '+':
                ++at_;
                return Combinator::kAdjacent;
            case '~':
                ++at_;
                return Combinator::kSibling;
            default:
                return std::nullopt;
        }
    }

    std::string Selector(Combinator first, bool compoundsOnly) {
        Combinator combinator = first;
        if (const auto leading = TakeCombinator()) {
            if (first != Combinator::kDescendant || compoundsOnly) {
                throw CssError{"选择器以组合符开头"};
            }
            combinator = *leading;
            SkipBlanks();
        }
        std::string path = Step(combinator, TakeCompound());
        while (true) {
            const bool blank = SkipBlanks();
            if (AtEnd() || Peek() == ',') {
                return path;
            }
            if (compoundsOnly) {
                throw CssError{"此处只能是简单选择器"};
            }
            if (const auto next = TakeCombinator()) {
                combinator = *next;
                SkipBlanks();
            } else if (blank) {
                combinator = Combinator::kDescendant;
            } else {
                throw CssError{"无法读取“" + std::string(css_.substr(at_)) + "”"};
            }
            path += "/" + Step(combinator, TakeCompound());
        }
    }

    Compound TakeCompound() {
        Compound compound;
        bool any = false;
        if (Peek() == '*') {
            ++at_;
            any = true;
        } else if (IsNameChar(Peek()) || Peek() == '\\') {
            const std::string name = AsciiLower(Name());
            if (IsPlainXPathName(name)) {
                compound.name = name;
            } else {
                compound.tests.push_back("name()=" + XPathLiteral(name));
            }
            any = true;
        }
        while (!AtEnd()) {
            const char c = Peek();
            if (c == '#') {
                ++at_;
                compound.tests.push_back("@id=" + XPathLiteral(Name()));
            } else if (c == '.') {
                ++at_;
                compound.tests.push_back(HasClassTest(Name()));
            } else if (c == '[') {
                ++at_;
                compound.tests.push_back(Attribute());
            } else if (c == ':') {
                ++at_;
                compound.tests.push_back(Pseudo(compound));
            } else {
                break;
            }
            any = true;
        }
        if (!any) {
            throw CssError{AtEnd() ? "选择器不完整"
                                   : "无法读取“" + std::string(css_.substr(at_)) + "”"};
        }
        return compound;
    }

    std::string QuotedOrBare(std::string_view stops) {
        std::string value;
        if (Peek() == '"' || Peek() == '\'') {
            const char quote = css_[at_++];
            while (!AtEnd() && Peek() != quote) {
                if (Peek() == '\\' && at_ + 1 < css_.size()) {
                    ++at_;
                }
                value += css_[at_++];
            }
            if (AtEnd()) {
                throw CssError{"引号没有结束"};
            }
            ++at_;
            return value;
        }
        while (!AtEnd() && stops.find(Peek()) == std::string_view::npos &&
               !std::isspace(static_cast<unsigned char>(Peek()))) {
            value += css_[at_++];
        }
        return value;
    }

    std::string Attribute() {
        SkipBlanks();
        std::string name;
        while (!AtEnd() && (IsNameChar(Peek()) || Peek() == ':')) {
            name += css_[at_++];
        }
        if (name.empty()) {
            throw CssError{"属性选择器缺少属性名"};
        }
        name = AsciiLower(name);
        const std::string attribute =
            IsPlainXPathName(name) ? "@" + name : "@*[name()=" + XPathLiteral(name) + "]";
        SkipBlanks();
        if (Peek() == ']') {
            ++at_;
            return attribute;
        }
        std::string op;
        if (Peek() == '=') {
            op = "=";
            ++at_;
        } else if (at_ + 1 < css_.size() && css_[at_ + 1] == '=' &&
                   std::string_view("^$*~|").find(Peek()) != std::string_view::npos) {
            op = css_.substr(at_, 2);
            at_ += 2;
        } else {
            throw CssError{"属性选择器的运算符有误"};
        }
        SkipBlanks();
        std::string value = QuotedOrBare("]");
        SkipBlanks();
        bool ignoreCase = false;
        if (Peek() == 'i' || Peek() == 'I') {
            ignoreCase = true;
            ++at_;
            SkipBlanks();
        } else if (Peek() == 's' || Peek() == 'S') {
            ++at_;
            SkipBlanks();
        }
        if (Peek() != ']') {
            throw CssError{"属性选择器没有结束"};
        }
        ++at_;
        std::string subject = attribute;
        if (ignoreCase) {
            subject = "translate(" + attribute + ",'" + std::string(kUpper) + "','" +
                      std::string(kLower) + "')";
            value = AsciiLower(value);
        }
        const std::string literal = XPathLiteral(value);
        if (op == "=") {
            return subject + "=" + literal;
        }
        if (op == "^=") {
            return "starts-with(" + subject + "," + literal + ")";
        }
        if (op == "$=") {
            return "substring(" + subject + ",string-length(" + subject + ")-" +
                   std::to_string(value.size()) + "+1)=" + literal;
        }
        if (op == "*=") {
            return "contains(" + subject + "," + literal + ")";
        }
        if (op == "~=") {
            return "contains(concat(' ',normalize-space(" + subject + "),' ')," +
                   XPathLiteral(" " + value + " ") + ")";
        }
        return "(" + subject + "=" + literal + " or starts-with(" + subject + "," +
               XPathLiteral(value + "-") + "))";
    }

    // The text between the parentheses after a pseudo-class, which the caller reads.
    std::string Argument() {
        if (Peek() != '(') {
            throw CssError{"缺少括号"};
        }
        ++at_;
        const std::size_t start = at_;
        int depth = 1;
        char quote = '\0';
        while (!AtEnd()) {
            const char c = css_[at_];
            if (quote != '\0') {
                if (c == '\\') {
                    ++at_;
                } else if (c == quote) {
                    quote = '\0';
                }
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0) {
                const std::string inner(css_.substr(start, at_ - start));
                ++at_;
                return inner;
            }
            ++at_;
        }
        throw CssError{"括号没有结束"};
    }

    static std::string Unquoted(std::string text) {
        std::size_t first = text.find_first_not_of(" \t");
        std::size_t last = text.find_last_not_of(" \t");
        if (first == std::string::npos) {
            return {};
        }
        text = text.substr(first, last - first + 1);
        if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
            text.back() == text.front()) {
            text = text.substr(1, text.size() - 2);
        }
        return text;
    }

    static long Count(const std::string& text) {
        const std::string digits = Unquoted(text);
        long value = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error != std::errc() || end != digits.data() + digits.size()) {
            throw CssError{"需要整数：" + text};
        }
        return value;
    }

    static std::string LowerText(const std::string& subject) {
        return "translate(" + subject + ",'" + std::string(kUpper) + "','" + std::string(kLower) +
               "')";
    }

    std::string Pseudo(const Compound& compound) {
        if (Peek() == ':') {
            throw CssError{"不支持伪元素"};
        }
        const std::string name = AsciiLower(Name());
        const std::string index = "(count(preceding-sibling::*)+1)";
        const std::string lastIndex = "(count(following-sibling::*)+1)";
        auto ofType = [&](const char* axis) {
            if (compound.name == "*") {
                throw CssError{":" + name + " 需要元素名"};
            }
            return "(count(" + std::string(axis) + "::" + compound.name + ")+1)";
        };
        if (name == "first-child") {
            return "not(preceding-sibling::*)";
        }
        if (name == "last-child") {
            return "not(following-sibling::*)";
        }
        if (name == "only-child") {
            return "not(preceding-sibling::*) and not(following-sibling::*)";
        }
        if (name == "first-of-type") {
            return ofType("preceding-sibling") + "=1";
        }
        if (name == "last-of-type") {
            return ofType("following-sibling") + "=1";
        }
        if (name == "empty") {
            return "not(*) and not(text())";
        }
        if (name == "root") {
            return "not(parent::*)";
        }
        if (name == "nth-child") {
            return FitsFormula(Argument(), index);
        }
        if (name == "nth-last-child") {
            return FitsFormula(Argument(), lastIndex);
        }
        if (name == "nth-of-type") {
            const std::string position = ofType("preceding-sibling");
            return FitsFormula(Argument(), position);
        }
        if (name == "nth-last-of-type") {
            const std::string position = ofType("following-sibling");
            return FitsFormula(Argument(), position);
        }
        if (name == "eq" || name == "lt" || name == "gt") {
            const long n = Count(Argument());
            const char* op = name == "eq" ? "=" : name == "lt" ? "<" : ">";
            return "count(preceding-sibling::*)" + std::string(op) + std::to_string(n);
        }
        if (name == "contains") {
            const std::string text = AsciiLower(Unquoted(Argument()));
            return "contains(" + LowerText("string(.)") + "," + XPathLiteral(text) + ")";
        }
        if (name == "containsown") {
            const std::string text = AsciiLower(Unquoted(Argument()));
            return "text()[contains(" + LowerText(".") + "," + XPathLiteral(text) + ")]";
        }
        if (name == "not") {
            const std::string argument = Argument();
            return "not(" + CssTranslator(argument).Group(Combinator::kSelf, true) + ")";
        }
        if (name == "has") {
            const std::string argument = Argument();
            return CssTranslator(argument).Group(Combinator::kDescendant);
        }
        throw CssError{"不支持的伪类 :" + name};
    }

    std::string_view css_;
    std::size_t at_ = 0;
};

}  // namespace

Expected<std::string, RuleError> CssToXPath(std::string_view css) {
    const bool control = std::any_of(css.begin(), css.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
    });
    if (control || !IsUtf8(css)) {
        // XPath has no way to write these; no page's names or values hold them either.
        return Unexpected(RuleError{RuleFailure::kSyntax, "CSS 选择器含控制字符或无效的 UTF-8"});
    }
    try {
        CssTranslator translator(css);
        return translator.Group(Combinator::kFirst);
    } catch (const CssError& error) {
        return Unexpected(RuleError{RuleFailure::kSyntax, "CSS 选择器有误：" + std::string(css) +
                                                              "（" + error.what + "）"});
    }
}

}  // namespace vazoz::rules
