#include "download/text_hash.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <fstream>

namespace vazoz {

TextHash ExtendTextHash(TextHash hash, std::string_view bytes) {
    // zlib takes lengths as uInt: feed it pieces that fit.
    constexpr std::size_t kPiece = 1u << 30;
    while (!bytes.empty()) {
        const std::size_t length = std::min(bytes.size(), kPiece);
        hash = static_cast<TextHash>(
            ::crc32(hash, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(length)));
        bytes.remove_prefix(length);
    }
    return hash;
}

std::optional<TextHash> FileHashAt(const std::filesystem::path& file, std::uint64_t size) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::array<char, 1 << 16> buffer{};
    TextHash hash = kEmptyTextHash;
    for (std::uint64_t left = size; left > 0;) {
        const auto wanted =
            static_cast<std::streamsize>(std::min<std::uint64_t>(left, buffer.size()));
        in.read(buffer.data(), wanted);
        const std::streamsize got = in.gcount();
        if (got <= 0) {
            return std::nullopt;  // a read error, or the file ends before `size`
        }
        hash = ExtendTextHash(hash, std::string_view(buffer.data(), static_cast<std::size_t>(got)));
        left -= static_cast<std::uint64_t>(got);
    }
    return hash;
}

}  // namespace vazoz
