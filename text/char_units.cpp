#include "text/char_units.h"

namespace vazoz::detail {
namespace {

// Walks `text` one character at a time and hands each unit and its byte offset to `emit`.
template <typename Emit>
void ForEachUnit(std::string_view text, Emit&& emit) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const char32_t lead = bytes[i];
        if (lead >= 0x80 && i + 1 < n) {
            emit(static_cast<char32_t>(0x10000 | lead << 8 | bytes[i + 1]), i);
            i += 2;
        } else {
            emit(lead, i);
            ++i;
        }
    }
}

}  // namespace

void AppendCharUnits(std::string_view text, std::u32string& units) {
    units.reserve(units.size() + text.size());
    ForEachUnit(text, [&](char32_t unit, std::size_t) { units.push_back(unit); });
}

MappedText MapCharUnits(std::string_view text) {
    MappedText mapped;
    mapped.units.reserve(text.size());
    mapped.byteOffset.reserve(text.size() + 1);
    ForEachUnit(text, [&](char32_t unit, std::size_t offset) {
        mapped.units.push_back(unit);
        mapped.byteOffset.push_back(static_cast<std::uint32_t>(offset));
    });
    mapped.byteOffset.push_back(static_cast<std::uint32_t>(text.size()));
    return mapped;
}

}  // namespace vazoz::detail
