#include "text/text_between.h"

#include "text/finder.h"
#include "text/quote_marker.h"

namespace vazoz {
namespace {

using detail::Finder;
using detail::kNotFound;

// Markers rarely hold the quote marker; only then is a copy made.
std::string_view WithQuotes(std::string_view marker, Text& storage) {
    if (marker.find(detail::kQuoteMarker) == std::string_view::npos) {
        return marker;
    }
    storage = Replace(marker, detail::kQuoteMarker, "\"");
    return storage;
}

}  // namespace

Text TextBetween(std::string_view source, std::string_view startMarker, std::string_view endMarker,
                 int start, bool caseSensitive) {
    Text startStorage, endStorage;
    startMarker = WithQuotes(startMarker, startStorage);
    endMarker = WithQuotes(endMarker, endStorage);

    const int p = Find(source, startMarker, start, !caseSensitive);
    if (p == -1) {
        return Text();
    }
    const int after = p + static_cast<int>(startMarker.size());
    const int q = Find(source, endMarker, after, !caseSensitive);
    if (q == -1) {
        return Text();
    }
    return Middle(source, after, q - after);
}

Text ValueAfterColon(std::string_view line) {
    const int colon = Find(line, ":");
    if (colon == -1) {
        return Text();
    }
    return Trim(line.substr(static_cast<std::size_t>(colon)));
}

Text RemoveSpan(std::string_view t, std::string_view startMarker, std::string_view endMarker) {
    const int a = Find(t, startMarker, 1, true);
    if (a == -1) {
        return Text();
    }
    const int b = Find(t, endMarker, a, true);
    if (b == -1) {
        // No end marker: everything from the start marker on goes.
        return Left(t, a - 1);
    }
    Text out = Left(t, a - 1);
    out.append(t.substr(static_cast<std::size_t>(b - 1) + endMarker.size()));
    return out;
}

}  // namespace vazoz
