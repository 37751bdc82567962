// "#引号" stands for a double quote inside markers. The text is GBK: 23 D2 FD BA C5.
#pragma once

#include <string_view>

namespace vazoz::detail {

inline constexpr std::string_view kQuoteMarker = "#\xD2\xFD\xBA\xC5";

}  // namespace vazoz::detail
