#include "book/file_tail.h"

#include <algorithm>
#include <fstream>

namespace vazoz {

std::optional<Text> FileTailAt(const std::filesystem::path& file, std::uint64_t size,
                               std::size_t count) {
    std::error_code error;
    const std::uintmax_t actual = std::filesystem::file_size(file, error);
    if (error || actual < size) {
        return std::nullopt;
    }
    const std::uint64_t length = std::min<std::uint64_t>(size, count);
    std::ifstream in(file, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(size - length));
    Text tail(static_cast<std::size_t>(length), '\0');
    if (!in.read(tail.data(), static_cast<std::streamsize>(length))) {
        return std::nullopt;
    }
    return tail;
}

}  // namespace vazoz
