// GBK text as one 32-bit code unit per character, the form the pattern engine works on.
//
// A byte below 0x80 is its own unit; a byte of 0x80 or above together with the byte after it is
// the unit 0x10000 | lead << 8 | trail; a byte of 0x80 or above that ends the text is its own
// unit. Double-byte units lie above 0xFFFF, where the engine folds no case, so ignoring case
// touches ASCII letters only, and a trail byte can never be the start of a unit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vazoz::detail {

// Appends the units of `text` to `units`.
void AppendCharUnits(std::string_view text, std::u32string& units);

// The units of `text` and, for every unit index and for the end, its byte offset in `text`.
struct MappedText {
    std::u32string units;
    std::vector<std::uint32_t> byteOffset;  // units.size() + 1 entries
};
MappedText MapCharUnits(std::string_view text);

}  // namespace vazoz::detail
