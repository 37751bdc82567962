// GBK text as one 32-bit code unit per character, the form the pattern engine works on.
//
// A byte below 0x80 is its own unit; a byte of 0x80 or above together with the byte after it is
// the unit 0x10000 | lead << 8 | trail; a byte of 0x80 or above that ends the text is its own
// unit. Double-byte units lie above 0xFFFF, where the engine folds no case, so ignoring case
// touches ASCII letters only, and a trail byte can never be the start of a unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vazoz::detail {

// The units of a text and, for each unit index and for the end, its byte offset in the text.
// The buffers only ever grow, so that one kept per thread maps page after page without
// allocating (and faulting in) megabytes each time.
struct CharUnits {
    std::vector<char32_t> units;             // the first `size` are the text's
    std::vector<std::uint32_t> byteOffsets;  // the first size + 1 are the text's
    std::size_t size = 0;
};
void MapCharUnits(std::string_view text, CharUnits& mapped);

// Appends the units of `text` to `units`.
void AppendCharUnits(std::string_view text, std::u32string& units);

}  // namespace vazoz::detail
