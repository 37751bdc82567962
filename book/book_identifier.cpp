#include "book/book_identifier.h"

#include <openssl/sha.h>

#include <array>
#include <cstdint>

namespace vazoz {
namespace {

// The URL namespace of RFC 4122, appendix C.
constexpr std::array<std::uint8_t, 16> kUrlNamespace = {
    0x6b, 0xa7, 0xb8, 0x11, 0x9d, 0xad, 0x11, 0xd1, 0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};

}  // namespace

std::string BookIdentifier(std::string_view novelUrl) {
    std::string name(kUrlNamespace.begin(), kUrlNamespace.end());
    name.append(novelUrl);
    std::array<unsigned char, SHA_DIGEST_LENGTH> digest{};
    SHA1(reinterpret_cast<const unsigned char*>(name.data()), name.size(), digest.data());
    digest[6] = static_cast<unsigned char>((digest[6] & 0x0F) | 0x50);  // version 5
    digest[8] = static_cast<unsigned char>((digest[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id = "urn:uuid:";
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            id.push_back('-');
        }
        id.push_back(kHex[digest[i] >> 4]);
        id.push_back(kHex[digest[i] & 0x0F]);
    }
    return id;
}

}  // namespace vazoz
