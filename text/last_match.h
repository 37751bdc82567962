// The last occurrence of a text under the character rule, in time linear in the input.
#pragma once

#include <cstddef>
#include <string_view>

namespace vazoz::detail {

// The 0-based start of the last occurrence of a non-empty `sought` in `text` that begins on a
// character boundary, or std::string_view::npos.
std::size_t LastMatch(std::string_view text, std::string_view sought);

}  // namespace vazoz::detail
