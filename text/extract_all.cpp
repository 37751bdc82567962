#include "text/extract_all.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "text/char_walk.h"
#include "text/finder.h"
#include "text/pattern_matcher.h"
#include "text/quote_marker.h"

namespace vazoz {
namespace {

using detail::Finder;
using detail::IsLead;
using detail::kNotFound;

// The lazy group between the two markers: any character, line feeds included, as few as
// possible, so a piece ends at the first end marker after its start marker.
constexpr std::string_view kPieceGroup = "([\\s\\S]*?)";

// The pattern characters a marker keeps (EscapeMarker escapes every other one).
constexpr std::string_view kPatternCharacters = ".^$|\\";

// A marker without pattern characters, as the text it stands for: what the pattern engine
// would match, one character at a time, with ASCII letters in either case.
struct LiteralMarker {
    Text text;
    // A last lead byte without its trail byte is a character of its own, which only a text's
    // own lone last byte matches: such a marker matches only at the end of the subject.
    bool endsOnLoneLead = false;
};

std::optional<LiteralMarker> AsLiteral(std::string_view marker) {
    std::size_t i = 0;
    for (; i < marker.size(); i += IsLead(marker[i]) ? 2 : 1) {
        if (!IsLead(marker[i]) && kPatternCharacters.find(marker[i]) != std::string_view::npos) {
            return std::nullopt;
        }
    }
    LiteralMarker literal;
    // The same texts EscapeMarker gives for them: a double quote, and a line feed alone.
    literal.text = Replace(Replace(marker, detail::kQuoteMarker, "\""), "\r\n", "\n");
    literal.endsOnLoneLead = i > marker.size();
    return literal;
}

// Successive matches of one literal marker in the subject, at character boundaries only.
class MarkerScan {
  public:
    MarkerScan(std::string_view subject, const LiteralMarker& marker)
        : subject_(subject), marker_(marker), finder_(subject, marker.text, true, 0) {}

    std::size_t size() const { return marker_.text.size(); }

    // The first match at a boundary at or after the boundary `from`, or kNotFound.
    std::size_t Next(std::size_t from) {
        if (marker_.text.empty()) {
            return from;
        }
        if (marker_.endsOnLoneLead) {
            if (subject_.size() < marker_.text.size()) {
                return kNotFound;
            }
            from = std::max(from, subject_.size() - marker_.text.size());
        }
        const std::size_t at = finder_.Next(from);
        return at != kNotFound && marker_.endsOnLoneLead && at + size() != subject_.size()
                   ? kNotFound
                   : at;
    }

  private:
    std::string_view subject_;
    const LiteralMarker& marker_;
    Finder finder_;
};

void AddPiece(TextArray& pieces, std::string_view prefix, std::string_view piece,
              std::string_view suffix) {
    Text& out = pieces.emplace_back();
    out.reserve(prefix.size() + piece.size() + suffix.size());
    out.append(prefix).append(piece).append(suffix);
}

// Two literal markers, the start one not empty: one forward pass of each marker's scan. A
// start marker without an end marker after it ends the search, as every later start marker
// would lack one too.
void ExtractBetweenLiterals(std::string_view source, const LiteralMarker& start,
                            const LiteralMarker& end, TextArray& pieces, std::string_view prefix,
                            std::string_view suffix) {
    MarkerScan starts(source, start);
    MarkerScan ends(source, end);
    std::size_t from = 0;
    for (;;) {
        const std::size_t open = starts.Next(from);
        if (open == kNotFound) {
            return;
        }
        const std::size_t pieceBegin = open + starts.size();
        const std::size_t close = ends.Next(pieceBegin);
        if (close == kNotFound) {
            return;
        }
        AddPiece(pieces, prefix, source.substr(pieceBegin, close - pieceBegin), suffix);
        from = close + ends.size();
    }
}

}  // namespace

Text EscapeMarker(std::string_view marker) {
    // Applied one after the other, each to the result of the one before. The pattern
    // characters "." "^" "$" "|" and the backslash keep their meaning; a marker's CR LF becomes
    // the escape "\n", which matches a line feed alone.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kSteps{{
        {"?", "\\?"},
        {"*", "\\*"},
        {"+", "\\+"},
        {"[", "\\["},
        {"]", "\\]"},
        {"(", "\\("},
        {")", "\\)"},
        {"{", "\\{"},
        {"}", "\\}"},
        {detail::kQuoteMarker, "\""},
        {"\r\n", "\\n"},
    }};
    Text escaped(marker);
    for (const auto& [sought, replacement] : kSteps) {
        escaped = Replace(escaped, sought, replacement);
    }
    return escaped;
}

int ExtractAllByPattern(std::string_view source, std::string_view startMarker,
                        std::string_view endMarker, TextArray& pieces, std::string_view prefix,
                        std::string_view suffix) {
    pieces.clear();
    const Text start = EscapeMarker(startMarker);
    const Text end = EscapeMarker(endMarker);
    const std::array<std::string_view, 3> pattern{start, kPieceGroup, end};
    PatternMatcher matcher;  // lives only here, so it may refer to `source` instead of a copy
    if (!matcher.Run(pattern, source, {}, SubjectUse::kBorrow)) {
        return 0;
    }
    const int count = matcher.MatchCount();
    pieces.reserve(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i) {
        AddPiece(pieces, prefix, matcher.GroupView(i, 1), suffix);
    }
    return count;
}

int ExtractAll(std::string_view source, std::string_view startMarker, std::string_view endMarker,
               TextArray& pieces, std::string_view prefix, std::string_view suffix) {
    // Literal markers are searched for as Find searches, which costs one pass however long
    // they are; the pattern engine's cost grows with the subject times the start marker.
    const std::optional<LiteralMarker> start = AsLiteral(startMarker);
    const std::optional<LiteralMarker> end = AsLiteral(endMarker);
    if (!start || !end || start->text.empty()) {
        return ExtractAllByPattern(source, startMarker, endMarker, pieces, prefix, suffix);
    }
    pieces.clear();
    ExtractBetweenLiterals(source, *start, *end, pieces, prefix, suffix);
    return static_cast<int>(pieces.size());
}

}  // namespace vazoz
