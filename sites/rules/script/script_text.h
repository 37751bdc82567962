// The text helpers that book-source scripts call (`java.encodeURI`, `java.timeFormat`,
// `java.toNumChapter`, `java.t2s`/`s2t`), as plain functions over UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vazoz::rules {

// As Java's URLEncoder: letters, digits and ".-*_" stay, a blank becomes "+", every other byte
// of the text in `charset` (UTF-8 when empty) "%XX"; nothing for a charset that is not known.
std::optional<std::string> FormEncode(std::string_view utf8, std::string_view charset);

// Milliseconds since 1970 in a Java date pattern (yyyy, yy, MM, M, dd, d, HH, H, mm, ss, SSS;
// text in '…' as it is), in the local time zone or `utcOffsetHours` east of UTC.
std::string FormatTime(std::int64_t millis, std::string_view pattern,
                       std::optional<int> utcOffsetHours);

// Each run of Chinese numerals ("一百二十三", "两千零五") as its number in digits.
std::string ChineseNumeralsToDigits(std::string_view utf8);

// Traditional characters as simplified ones and back, for the common characters of novel
// titles and chapter names; the others stay as they are.
std::string TraditionalToSimplified(std::string_view utf8);
std::string SimplifiedToTraditional(std::string_view utf8);

}  // namespace vazoz::rules
