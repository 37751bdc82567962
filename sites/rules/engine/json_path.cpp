/*
 * Parses JSONPath expressions into a list of segments and runs that list over a JSON value. The
 * parser is a recursive descent over the text; a filter becomes a tree of nodes whose operands may
 * hold segment lists of their own. Evaluation carries a list of pointers from segment to segment,
 * and a filter calls back into the same evaluation for the paths inside it. Results point into the
 * page's JSON, which must outlive them, and the budget is ticked along the way so that a costly
 * path can be stopped.
 */
#include "sites/rules/engine/json_path.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace vazoz::rules {
namespace detail {

struct FilterNode;

// One step of a path. `kind` says which of the fields below count; the others keep their defaults.
struct JsonPathSegment {
    enum class Kind { kNames, kWildcard, kIndexes, kSlice, kFilter };

    bool recursive = false;  // `..`: applies to the value and every value inside it
    Kind kind = Kind::kNames;
    std::vector<std::string> names;
    // As written in the path; a negative one counts from the end and is resolved when the array's
    // size is known.
    std::vector<long long> indexes;
    // Empty when the bound was left out, as in `[2:]`; which end that means depends on the sign of
    // the step.
    std::optional<long long> start, end;
    // Not 0 after parsing, or the slice loops in Step would not end.
    long long step = 1;
    std::shared_ptr<const FilterNode> filter;
};

// A filter's expression: a comparison, an existence test, or a combination of them.
struct FilterNode {
    enum class Kind { kOr, kAnd, kNot, kCompare, kExists };
    enum class Operand { kCurrent, kRoot, kLiteral };

    Kind kind = Kind::kExists;
    std::shared_ptr<const FilterNode> left, right;  // kOr, kAnd; kNot uses left
    std::string op;                                 // kCompare: == != < <= > >=
    struct Side {
        Operand from = Operand::kLiteral;
        std::vector<JsonPathSegment> path;  // below `@` or `$`
        Json literal;
    };
    Side a, b;  // kCompare: a op b; kExists: a
};

}  // namespace detail

namespace {

using detail::FilterNode;
using detail::JsonPathSegment;
using Segments = std::vector<JsonPathSegment>;

// Thrown anywhere in the parser and caught in JsonPath::Parse, which makes it a kSyntax error.
struct PathError {
    std::string what;
};

// Keeps a view of the text, which must outlive it. `at_` moves forward and does not pass the end
// of the text: Take relies on that, as substr throws beyond it.
class PathParser {
  public:
    PathParser(std::string_view text, bool inFilter) : text_(text), inFilter_(inFilter) {}

    // How many characters were consumed: Operand uses it to move past a nested path,
    // JsonPath::Parse to quote what was left unread.
    std::size_t at() const { return at_; }

    // Segments from here while they continue; `definite` is cleared by any that selects many.
    Segments TakeSegments(bool& definite) {
        Segments segments;
        while (!AtEnd()) {
            JsonPathSegment segment;
            // `..` has to be tried before `.`, which would match its first dot and leave Member
            // without a name.
            if (Take("..")) {
                segment.recursive = true;
                definite = false;
                if (Peek() == '[') {
                    ++at_;
                    Bracket(segment, definite);
                } else {
                    Member(segment, definite);
                }
            } else if (Take(".")) {
                if (Peek() == '[') {  // `.[…]`, which files write for `[…]`
                    ++at_;
                    Bracket(segment, definite);
                } else {
                    Member(segment, definite);
                }
            } else if (Peek() == '[') {
                ++at_;
                Bracket(segment, definite);
            } else {
                // Anything else ends the path without an error here. In a filter it is the blank
                // or operator after the operand; for a whole path JsonPath::Parse refuses the
                // rest.
                break;
            }
            segments.push_back(std::move(segment));
        }
        return segments;
    }

    bool AtEnd() const { return at_ >= text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[at_]; }
    bool Take(std::string_view what) {
        if (text_.substr(at_).starts_with(what)) {
            at_ += what.size();
            return true;
        }
        return false;
    }
    void SkipBlanks() {
        while (!AtEnd() && std::isspace(static_cast<unsigned char>(Peek()))) {
            ++at_;
        }
    }

    // One side of a comparison: a path from `@` or `$`, a quoted string, or a bare word that must
    // be true, false, null or a number.
    FilterNode::Side Operand() {
        SkipBlanks();
        FilterNode::Side side;
        const char c = Peek();
        if (c == '@' || c == '$') {
            ++at_;
            side.from = c == '@' ? FilterNode::Operand::kCurrent : FilterNode::Operand::kRoot;
            // A nested parser in filter mode reads the path and stops at the operator. For
            // `@.price<10` it gets `.price<10`, consumes 6 characters and leaves `<10` to this
            // one.
            PathParser inner(text_.substr(at_), true);
            // Whether a path inside a filter selects many has no bearing on the outer path, whose
            // bracket clears `definite` anyway.
            bool ignored = true;
            side.path = inner.TakeSegments(ignored);
            at_ += inner.at();
            return side;
        }
        if (c == '\'' || c == '"') {
            side.literal = Quoted();
            return side;
        }
        // The characters of words and of numbers such as -1.5e+3; a blank, a bracket or an
        // operator ends the run.
        std::size_t end = at_;
        while (end < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[end])) != 0 || text_[end] == '.' ||
                text_[end] == '-' || text_[end] == '+')) {
            ++end;
        }
        const std::string word(text_.substr(at_, end - at_));
        at_ = end;
        if (word == "true" || word == "false") {
            side.literal = word == "true";
        } else if (word == "null") {
            side.literal = nullptr;
        } else {
            double number = 0;
            const auto [stop, error] =
                std::from_chars(word.data(), word.data() + word.size(), number);
            // The whole word must be a number: `10px` is refused rather than read as 10.
            if (word.empty() || error != std::errc() || stop != word.data() + word.size()) {
                throw PathError{"过滤条件无法读取：" + std::string(text_)};
            }
            side.literal = number;
        }
        return side;
    }

  private:
    // In a plain path a name runs to the next `.` or `[`, so it may hold blanks and signs: `$.a b`
    // asks for the member "a b". In a filter blanks, operators and closing brackets end it too, or
    // `@.a == 1` would be read as one long name.
    bool IsNameStop(char c) const {
        if (c == '.' || c == '[') {
            return true;
        }
        return inFilter_ && (std::isspace(static_cast<unsigned char>(c)) != 0 ||
                             std::string_view(")=!<>&|]").find(c) != std::string_view::npos);
    }

    void Member(JsonPathSegment& segment, bool& definite) {
        if (Take("*")) {
            segment.kind = JsonPathSegment::Kind::kWildcard;
            definite = false;
            return;
        }
        const std::size_t start = at_;
        while (!AtEnd() && !IsNameStop(Peek())) {
            ++at_;
        }
        // Refuses an empty name, as in `$..` with nothing after it.
        if (at_ == start) {
            throw PathError{"缺少成员名"};
        }
        segment.kind = JsonPathSegment::Kind::kNames;
        segment.names.emplace_back(text_.substr(start, at_ - start));
    }

    // Expects to stand on the opening quote and ends past the closing one. A backslash is dropped
    // and the character after it kept as it is: 'it\'s' gives it's, and \n gives the letter n.
    std::string Quoted() {
        const char quote = text_[at_++];
        std::string value;
        while (!AtEnd() && Peek() != quote) {
            if (Peek() == '\\' && at_ + 1 < text_.size()) {
                ++at_;
            }
            value += text_[at_++];
        }
        if (AtEnd()) {
            throw PathError{"引号没有结束"};
        }
        ++at_;
        return value;
    }

    // Nothing but spaces gives nullopt, which a slice takes as a bound or step left out.
    static std::optional<long long> Integer(std::string_view digits) {
        while (!digits.empty() && digits.front() == ' ') {
            digits.remove_prefix(1);
        }
        while (!digits.empty() && digits.back() == ' ') {
            digits.remove_suffix(1);
        }
        if (digits.empty()) {
            return std::nullopt;
        }
        long long value = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error != std::errc() || end != digits.data() + digits.size()) {
            throw PathError{"下标无法读取：" + std::string(digits)};
        }
        return value;
    }

    // Entered just after `[`. Each branch stops before the closing `]`, which the end of the
    // method takes for all of them.
    void Bracket(JsonPathSegment& segment, bool& definite) {
        SkipBlanks();
        if (Take("*")) {
            segment.kind = JsonPathSegment::Kind::kWildcard;
            definite = false;
        } else if (Take("?(")) {
            segment.kind = JsonPathSegment::Kind::kFilter;
            // Reads as far as the expression goes and stops at a token it does not know, which has
            // to be the `)` checked next.
            segment.filter = Or();
            SkipBlanks();
            if (!Take(")")) {
                throw PathError{"过滤条件没有结束"};
            }
            definite = false;
        } else if (Peek() == '\'' || Peek() == '"') {
            segment.kind = JsonPathSegment::Kind::kNames;
            while (true) {
                SkipBlanks();
                if (Peek() != '\'' && Peek() != '"') {
                    throw PathError{"成员名需要引号"};
                }
                segment.names.push_back(Quoted());
                SkipBlanks();
                if (!Take(",")) {
                    break;
                }
            }
            // `definite` can be cleared but not set again, so an earlier wildcard still counts.
            // `['a']` leaves it alone, `['a','b']` clears it.
            definite = definite && segment.names.size() == 1;
        } else {
            const std::size_t close = text_.find(']', at_);
            if (close == std::string_view::npos) {
                throw PathError{"方括号没有结束"};
            }
            const std::string_view inside = text_.substr(at_, close - at_);
            at_ = close;
            // For `1:5:2` the colons are at 1 and 3: the start is "1", the end the 3 - 1 - 1 = 1
            // character from 2, "5", and the step is what follows, "2". With one colon the end
            // takes all the rest and the step stays 1.
            if (inside.find(':') != std::string_view::npos) {
                segment.kind = JsonPathSegment::Kind::kSlice;
                const std::size_t first = inside.find(':');
                const std::size_t second = inside.find(':', first + 1);
                segment.start = Integer(inside.substr(0, first));
                segment.end = Integer(inside.substr(first + 1, second == std::string_view::npos
                                                                   ? std::string_view::npos
                                                                   : second - first - 1));
                if (second != std::string_view::npos) {
                    segment.step = Integer(inside.substr(second + 1)).value_or(1);
                }
                if (segment.step == 0) {
                    throw PathError{"切片的步长不能为 0"};
                }
                definite = false;
            } else {
                segment.kind = JsonPathSegment::Kind::kIndexes;
                std::size_t from = 0;
                while (from <= inside.size()) {
                    const std::size_t comma = inside.find(',', from);
                    const std::string_view part =
                        inside.substr(from, comma == std::string_view::npos ? std::string_view::npos
                                                                            : comma - from);
                    const auto index = Integer(part);
                    if (!index) {
                        // An unquoted name, which some files write.
                        std::string name(part);
                        segment.kind = JsonPathSegment::Kind::kNames;
                        segment.names.push_back(name);
                    } else {
                        segment.indexes.push_back(*index);
                    }
                    if (comma == std::string_view::npos) {
                        break;
                    }
                    from = comma + 1;
                }
                if (segment.kind == JsonPathSegment::Kind::kNames && !segment.indexes.empty()) {
                    throw PathError{"下标与成员名混在一起"};
                }
                definite = definite && segment.indexes.size() + segment.names.size() == 1;
            }
        }
        SkipBlanks();
        if (!Take("]")) {
            throw PathError{"方括号没有结束"};
        }
    }

    // The loosest operator, so it splits first and leaves its sides to And: `a || b && c` is read
    // as `a || (b && c)`. The loop makes the tree so far the left side of the next node, so equal
    // operators group from the left.
    std::shared_ptr<const FilterNode> Or() {
        auto left = And();
        while (true) {
            SkipBlanks();
            if (!Take("||")) {
                return left;
            }
            auto node = std::make_shared<FilterNode>();
            node->kind = FilterNode::Kind::kOr;
            node->left = left;
            node->right = And();
            left = node;
        }
    }

    // Binds tighter than `||`, since its sides are single tests, negations or parentheses read by
    // Unary.
    std::shared_ptr<const FilterNode> And() {
        auto left = Unary();
        while (true) {
            SkipBlanks();
            if (!Take("&&")) {
                return left;
            }
            auto node = std::make_shared<FilterNode>();
            node->kind = FilterNode::Kind::kAnd;
            node->left = left;
            node->right = Unary();
            left = node;
        }
    }

    std::shared_ptr<const FilterNode> Unary() {
        // Counts the Unary calls still open, which `!` and `(` pile up; without the bound a long
        // run of them could exhaust the stack. Both returns lower it again, and after a throw the
        // parser is no longer used.
        if (++nesting_ > 32) {
            throw PathError{"过滤条件嵌套太深"};
        }
        SkipBlanks();
        auto node = std::make_shared<FilterNode>();
        if (Peek() == '!' && !text_.substr(at_).starts_with("!=")) {
            ++at_;
            node->kind = FilterNode::Kind::kNot;
            // The negation covers a whole comparison: `!@.a == 1` means `!(@.a == 1)`, as the
            // inner call reads the operator and the right side as well.
            node->left = Unary();
        } else if (Take("(")) {
            auto inner = Or();
            SkipBlanks();
            if (!Take(")")) {
                throw PathError{"括号没有结束"};
            }
            --nesting_;
            return inner;
        } else {
            // Without an operator after it the node stays kExists, its default, and tests the
            // operand alone.
            node->a = Operand();
            SkipBlanks();
            // Two-character operators come first: with `<` tried before `<=`, the `=` would be
            // left over and fail as an operand. A single `=` is stored as `==`, so Compare meets
            // six operators.
            for (std::string_view op : {"==", "!=", "<=", ">=", "<", ">", "="}) {
                if (Take(op)) {
                    node->kind = FilterNode::Kind::kCompare;
                    node->op = op == "=" ? "==" : std::string(op);
                    node->b = Operand();
                    break;
                }
            }
        }
        --nesting_;
        return node;
    }

    std::string_view text_;
    bool inFilter_;
    std::size_t at_ = 0;
    int nesting_ = 0;
};

// Declared ahead because evaluation is mutually recursive: Apply runs Step, a filter in Step asks
// Holds, and Holds resolves its operands through Apply.
void Apply(const Segments& segments, std::size_t from, const Json& value, const Json& root,
           std::vector<const Json*>& out, Budget& budget);

bool Holds(const FilterNode& node, const Json& current, const Json& root, Budget& budget);

// The operand's value as a pointer into the filter or the page. nullopt means that the path
// selected nothing, which differs from a pointer to a JSON null. When a path selects several
// values, the first one counts.
std::optional<const Json*> Resolve(const FilterNode::Side& side, const Json& current,
                                   const Json& root, Budget& budget) {
    if (side.from == FilterNode::Operand::kLiteral) {
        return &side.literal;
    }
    std::vector<const Json*> found;
    Apply(side.path, 0, side.from == FilterNode::Operand::kCurrent ? current : root, root, found,
          budget);
    if (found.empty()) {
        return std::nullopt;
    }
    return found.front();
}

// Numbers are compared as doubles, so 10 equals 10.0, and strings byte by byte, so "10" < "9"
// holds. The last branch of each chain stands for `>=` and relies on the parser letting no other
// operator through.
bool Compare(const Json& a, const std::string& op, const Json& b) {
    if (a.is_number() && b.is_number()) {
        const double x = a.get<double>();
        const double y = b.get<double>();
        return op == "=="   ? x == y
               : op == "!=" ? x != y
               : op == "<"  ? x < y
               : op == "<=" ? x <= y
               : op == ">"  ? x > y
                            : x >= y;
    }
    if (a.is_string() && b.is_string()) {
        const auto& x = a.get_ref<const std::string&>();
        const auto& y = b.get_ref<const std::string&>();
        return op == "=="   ? x == y
               : op == "!=" ? x != y
               : op == "<"  ? x < y
               : op == "<=" ? x <= y
               : op == ">"  ? x > y
                            : x >= y;
    }
    // Other pairs have equality but no order: "5" == 5 is false, "5" != 5 is true, and "5" < 6 is
    // false.
    if (op == "==") {
        return a == b;
    }
    if (op == "!=") {
        return a != b;
    }
    return false;
}

bool Holds(const FilterNode& node, const Json& current, const Json& root, Budget& budget) {
    budget.Tick();
    switch (node.kind) {
        case FilterNode::Kind::kOr:
            return Holds(*node.left, current, root, budget) ||
                   Holds(*node.right, current, root, budget);
        case FilterNode::Kind::kAnd:
            return Holds(*node.left, current, root, budget) &&
                   Holds(*node.right, current, root, budget);
        case FilterNode::Kind::kNot:
            return !Holds(*node.left, current, root, budget);
        case FilterNode::Kind::kExists: {
            const auto value = Resolve(node.a, current, root, budget);
            // A path holds when it finds something, even null or false: `?(@.sale)` accepts
            // {"sale": false}. A literal on its own holds only when it is `true`.
            return value && (node.a.from != FilterNode::Operand::kLiteral || **value == true);
        }
        case FilterNode::Kind::kCompare: {
            const auto a = Resolve(node.a, current, root, budget);
            const auto b = Resolve(node.b, current, root, budget);
            // A side that is not there makes the comparison false whatever the operator. An item
            // without `a` therefore fails `@.a != 1`, yet passes `!(@.a == 1)`.
            return a && b && Compare(**a, node.op, **b);
        }
    }
    return false;
}

// With size 5, -1 becomes 4, but -7 becomes -2, still out of range; callers have to check or clamp
// the result.
long long Normalized(long long index, long long size) {
    return index < 0 ? index + size : index;
}

// The values one segment selects from `value` itself (the recursive part is the caller's).
void Step(const JsonPathSegment& segment, const Json& value, const Json& root,
          std::vector<const Json*>& picked, Budget& budget) {
    switch (segment.kind) {
        case JsonPathSegment::Kind::kNames:
            // Values that are not objects give nothing rather than an error. Members come in the
            // order the path names them, not in that of the page.
            if (value.is_object()) {
                for (const std::string& name : segment.names) {
                    const auto found = value.find(name);
                    if (found != value.end()) {
                        picked.push_back(&*found);
                    }
                }
            }
            return;
        case JsonPathSegment::Kind::kWildcard:
            if (value.is_object() || value.is_array()) {
                for (const Json& member : value) {
                    picked.push_back(&member);
                }
            }
            return;
        case JsonPathSegment::Kind::kIndexes:
            if (value.is_array()) {
                const auto size = static_cast<long long>(value.size());
                for (long long index : segment.indexes) {
                    const long long at = Normalized(index, size);
                    // An index outside the array is skipped: with size 3, `[5]` and `[-4]` pick
                    // nothing.
                    if (at >= 0 && at < size) {
                        picked.push_back(&value[static_cast<std::size_t>(at)]);
                    }
                }
            }
            return;
        case JsonPathSegment::Kind::kSlice: {
            if (!value.is_array()) {
                return;
            }
            const auto size = static_cast<long long>(value.size());
            const long long step = segment.step;
            // Resolves a negative bound first and then forces it into the range, so a bound beyond
            // the array shortens the slice instead of reading outside it.
            auto clamp = [size](long long at, long long low, long long high) {
                at = Normalized(at, size);
                return at < low ? low : at > high ? high : at;
            };
            // Forward, the end is exclusive. With size 5, `[-2:]` runs from 3 to 5 and picks 3 and
            // 4, and `[1:4:2]` picks 1 and 3.
            if (step > 0) {
                const long long start = clamp(segment.start.value_or(0), 0, size);
                const long long end = clamp(segment.end.value_or(size), 0, size);
                for (long long at = start; at < end; at += step) {
                    picked.push_back(&value[static_cast<std::size_t>(at)]);
                }
            } else {
                // Backward, a start left out is the last index, and -1 stands for "before the
                // first". With size 5, `[::-1]` picks 4 down to 0; with size 0 the start is -1 as
                // well and nothing is picked.
                const long long start = clamp(segment.start.value_or(size - 1), -1, size - 1);
                // The -1 for an end left out must bypass clamp, which would take it for "last
                // element" and make it 4 with size 5, leaving the slice empty.
                const long long end = segment.end ? clamp(*segment.end, -1, size - 1) : -1;
                for (long long at = start; at > end; at += step) {
                    picked.push_back(&value[static_cast<std::size_t>(at)]);
                }
            }
            return;
        }
        // In an array each item is tested as `@` and the matching ones are picked. An object is
        // tested as a whole, with itself as `@`, and picked itself, not its members.
        case JsonPathSegment::Kind::kFilter:
            if (value.is_array()) {
                for (const Json& item : value) {
                    if (Holds(*segment.filter, item, root, budget)) {
                        picked.push_back(&item);
                    }
                }
            } else if (value.is_object() && Holds(*segment.filter, value, root, budget)) {
                picked.push_back(&value);
            }
            return;
    }
}

// Every value inside `value` and `value` itself, in document order, without recursion.
void Descendants(const Json& value, std::vector<const Json*>& out, Budget& budget) {
    std::vector<const Json*> pending{&value};
    while (!pending.empty()) {
        const Json* next = pending.back();
        pending.pop_back();
        // Ticked for each value, as a single `..` may walk the whole page.
        budget.Tick();
        out.push_back(next);
        if (next->is_object() || next->is_array()) {
            const std::size_t mark = pending.size();
            for (const Json& member : *next) {
                pending.push_back(&member);
            }
            // The stack gives back its last entry first, so the new members are reversed to come
            // out in page order. [1,[2,3],4] gives the whole array, 1, [2,3], 2, 3 and 4.
            std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(mark), pending.end());
        }
    }
}

// Runs the segments from `from` on, each over all values the one before it picked. Without
// segments the value itself is the result, which is how a bare `@` or `$` works. Results are added
// to `out`; what it already holds stays.
void Apply(const Segments& segments, std::size_t from, const Json& value, const Json& root,
           std::vector<const Json*>& out, Budget& budget) {
    std::vector<const Json*> current{&value};
    for (std::size_t i = from; i < segments.size(); ++i) {
        const JsonPathSegment& segment = segments[i];
        std::vector<const Json*> next;
        for (const Json* at : current) {
            budget.Tick();
            if (segment.recursive) {
                std::vector<const Json*> below;
                Descendants(*at, below, budget);
                for (const Json* each : below) {
                    Step(segment, *each, root, next, budget);
                }
            } else {
                Step(segment, *at, root, next, budget);
            }
        }
        // Once a segment picks nothing, later ones have nothing to work on, and `out` is left as
        // it was.
        current = std::move(next);
        if (current.empty()) {
            return;
        }
    }
    out.insert(out.end(), current.begin(), current.end());
}

}  // namespace

Expected<JsonPath, RuleError> JsonPath::Parse(std::string_view path) {
    while (!path.empty() && std::isspace(static_cast<unsigned char>(path.back()))) {
        path.remove_suffix(1);
    }
    while (!path.empty() && std::isspace(static_cast<unsigned char>(path.front()))) {
        path.remove_prefix(1);
    }
    // A path ending in `..` keeps its dots, so that the parser refuses it for the missing name
    // instead of quietly reading a shorter path.
    if (path.ends_with('.') && !path.ends_with("..")) {
        path.remove_suffix(1);  // `$.` as files write it for the value itself
    }
    // The parser keeps a view of this string, so it has to live until the parsing is done.
    std::string text;
    // A leading `@` is treated like `$`: Select starts at the value it is given in both cases.
    if (path.starts_with('$') || path.starts_with('@')) {
        text = path.substr(1);
    } else if (path.starts_with('[') || path.starts_with('.')) {
        text = path;
    } else {
        // A bare `a.b` is read as `$.a.b`. An empty path becomes a lone dot and fails for want of
        // a name.
        text = "." + std::string(path);
    }
    try {
        JsonPath parsed;
        PathParser parser(text, false);
        parsed.segments_ = std::make_shared<const Segments>(parser.TakeSegments(parsed.definite_));
        // TakeSegments stops quietly at what it cannot read, so the leftover is caught here: `$x`
        // has no dot after the `$` and is refused.
        if (!parser.AtEnd()) {
            throw PathError{"无法读取“" + std::string(text.substr(parser.at())) + "”"};
        }
        return parsed;
    } catch (const PathError& error) {
        return Unexpected(RuleError{RuleFailure::kSyntax, "JSONPath 有误：" + std::string(path) +
                                                              "（" + error.what + "）"});
    }
}

// The value given serves both as the starting point and as what `$` means inside filters. The
// pointers added to `out` hold as long as `root` lives unchanged.
void JsonPath::Select(const Json& root, std::vector<const Json*>& out, Budget& budget) const {
    Apply(*segments_, 0, root, root, out, budget);
}

}  // namespace vazoz::rules
