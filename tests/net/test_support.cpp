#include "tests/net/test_support.h"

namespace vazoz::test {

std::multiset<std::string> HeaderLineSet(const RecordedRequest& request) {
    std::multiset<std::string> lines;
    for (const auto& [name, value] : request.headers) {
        lines.insert(name + ": " + value);
    }
    return lines;
}

std::string WithPort(std::string pattern, int port) {
    const std::string placeholder = "{port}";
    for (std::size_t at = pattern.find(placeholder); at != std::string::npos;
         at = pattern.find(placeholder, at)) {
        pattern.replace(at, placeholder.size(), std::to_string(port));
    }
    return pattern;
}

std::string Printable(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
        }
    }
    return out;
}

}  // namespace vazoz::test
