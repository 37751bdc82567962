// A text as one field of a line: of a tab-separated row, or of a report read line by line.
#pragma once

#include <string>
#include <string_view>

namespace vazoz {

// A carriage return is dropped, a tab or a line feed becomes a space. The bytes are ASCII, so
// this holds for UTF-8 and GBK texts alike.
std::string OneLineField(std::string_view text);

}  // namespace vazoz
