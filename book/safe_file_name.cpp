#include "book/safe_file_name.h"

#include <algorithm>
#include <vector>

#include "net/encoding.h"

namespace vazoz {
namespace {

std::size_t Utf8Bytes(std::string_view gbk) {
    return GbkToUtf8(gbk).size();
}

}  // namespace

Text SafeFileName(std::string_view title) {
    if (title.empty() || title == "." || title == "..") {
        return "_";
    }
    Text name(title);
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

Text SafeFileName(std::string_view title, std::string_view extension, std::size_t reservedBytes) {
    const Text name = SafeFileName(title);
    const std::size_t taken = Utf8Bytes(extension) + reservedBytes;
    const std::size_t room = kMaxFileNameBytes - std::min(kMaxFileNameBytes, taken);
    // One walk over the characters, each measured as UTF-8 on its own; ASCII is one byte.
    std::size_t cut = 0;
    std::size_t used = 0;
    std::vector<std::size_t> starts;  // of the characters kept
    while (cut < name.size()) {
        const std::size_t length = CharacterBytes(std::string_view(name).substr(cut));
        const std::size_t bytes =
            length == 1 ? 1 : Utf8Bytes(std::string_view(name).substr(cut, length));
        if (used + bytes > room) {
            break;
        }
        used += bytes;
        starts.push_back(cut);
        cut += length;
    }
    // Bad bytes may read differently next to each other than alone: measure the whole and give
    // back characters until it fits.
    while (!starts.empty() && Utf8Bytes(std::string_view(name).substr(0, cut)) > room) {
        cut = starts.back();
        starts.pop_back();
    }
    Text base = name.substr(0, cut);
    if (base.empty() || base == "." || base == "..") {
        base = "_";
    }
    return base + Text(extension);
}

Text NumberedFileName(std::string_view title, std::string_view source, int n,
                      std::string_view extension, std::size_t reservedBytes) {
    if (n <= 0) {
        return SafeFileName(title, extension, reservedBytes);
    }
    Text suffix = Gbk("（") + SafeFileName(source);
    if (n >= 2) {
        suffix += " " + IntToText(n);
    }
    suffix += Gbk("）") + Text(extension);
    return SafeFileName(title, suffix, reservedBytes);
}

}  // namespace vazoz
