#include "text/extract_all.h"

#include <array>
#include <utility>

#include "text/pattern_matcher.h"
#include "text/quote_marker.h"

namespace vazoz {
namespace {

// The lazy group between the two markers: any character, line feeds included, as few as
// possible, so a piece ends at the first end marker after its start marker.
constexpr std::string_view kPieceGroup = "([\\s\\S]*?)";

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

int ExtractAll(std::string_view source, std::string_view startMarker, std::string_view endMarker,
               TextArray& pieces, std::string_view prefix, std::string_view suffix) {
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
        const std::string_view piece = matcher.GroupView(i, 1);
        Text& out = pieces.emplace_back();
        out.reserve(prefix.size() + piece.size() + suffix.size());
        out.append(prefix).append(piece).append(suffix);
    }
    return static_cast<int>(pieces.size());
}

}  // namespace vazoz
