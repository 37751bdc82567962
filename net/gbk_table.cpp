#include "net/gbk_table.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>

#include "net/iconv_converter.h"

namespace vazoz::detail {
namespace {

// GBK code of each character of the Basic Multilingual Plane (a code below 0x100 is a single
// byte); 0 where GBK has none. GBK holds no character beyond that plane.
using Table = std::array<std::uint16_t, 0x10000>;

// Each character is encoded by iconv itself, so that where several GBK codes read as the same
// character the table holds the one iconv writes.
std::unique_ptr<Table> BuildTable() {
    auto table = std::make_unique<Table>();
    table->fill(0);
    IconvHandle cd("GBK", "UTF-32LE");
    if (!cd.valid()) {
        return table;
    }
    for (char32_t c = 0x80; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) {
            continue;
        }
        char32_t in = c;
        unsigned char out[4] = {};
        auto* inPtr = reinterpret_cast<char*>(&in);
        auto* outPtr = reinterpret_cast<char*>(out);
        std::size_t inLeft = sizeof in;
        std::size_t outLeft = sizeof out;
        iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd.get(), &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
            continue;
        }
        const std::size_t written = sizeof out - outLeft;
        if (written == 2) {
            (*table)[c] = static_cast<std::uint16_t>(out[0] << 8 | out[1]);
        } else if (written == 1 && out[0] != 0) {
            (*table)[c] = out[0];  // a single byte: the high byte stays 0
        }
    }
    return table;
}

const Table& GbkTable() {
    static const std::unique_ptr<Table> table = BuildTable();
    return *table;
}

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Whether `bytes` (at the end of the input) could still become a well-formed sequence. The
// second byte has a narrower range after some lead bytes (no overlong forms, no surrogates,
// nothing beyond U+10FFFF): outside it no later byte can help, and each byte is bad on its own.
bool IsCutOffSequence(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const std::size_t needed = (lead & 0xE0) == 0xC0   ? 2
                               : (lead & 0xF0) == 0xE0 ? 3
                               : (lead & 0xF8) == 0xF0 ? 4
                                                       : 0;
    if (needed == 0 || bytes.size() >= needed || lead == 0xC0 || lead == 0xC1 || lead > 0xF4) {
        return false;
    }
    if (bytes.size() >= 2) {
        const auto second = static_cast<unsigned char>(bytes[1]);
        const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        if (second < low || second > high) {
            return false;
        }
    }
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        if (!IsContinuation(static_cast<unsigned char>(bytes[i]))) {
            return false;
        }
    }
    return true;
}

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool IsFourByteOuter(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}

// GB18030's four-byte code of `c` into `code`; false when it has none (a character GB18030
// writes in two bytes that GBK lacks).
bool FourByteCode(char32_t c, char (&code)[4]) {
    thread_local IconvHandle cd("GB18030", "UTF-32LE");
    if (!cd.valid()) {
        return false;
    }
    char32_t in = c;
    char out[8] = {};
    auto* inPtr = reinterpret_cast<char*>(&in);
    char* outPtr = out;
    std::size_t inLeft = sizeof in;
    std::size_t outLeft = sizeof out;
    iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd.get(), &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
        sizeof out - outLeft != 4 || !StartsFourByteCode(std::string_view(out, 4))) {
        return false;
    }
    std::memcpy(code, out, 4);
    return true;
}

void AppendGbk(std::string& out, const Table& table, char32_t c) {
    const std::uint16_t gbk = c < 0x80 ? static_cast<std::uint16_t>(c) : c < 0x10000 ? table[c] : 0;
    if (c != 0 && gbk == 0) {
        out.push_back('?');
    } else if (gbk < 0x100) {
        out.push_back(static_cast<char>(gbk));
    } else {
        out.push_back(static_cast<char>(gbk >> 8));
        out.push_back(static_cast<char>(gbk & 0xFF));
    }
}

}  // namespace

bool IsCutOffUtf8Sequence(std::string_view bytes) {
    return !bytes.empty() && IsCutOffSequence(bytes);
}

std::size_t Utf8SequenceLength(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char c = p[0];
    std::size_t n;
    char32_t min;
    if (c < 0x80) {
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        n = 2, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4, min = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < n) {
        return 0;
    }
    char32_t value = c & (0x7F >> n);
    for (std::size_t i = 1; i < n; ++i) {
        if (!IsContinuation(p[i])) {
            return 0;
        }
        value = (value << 6) | (p[i] & 0x3F);
    }
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    return (value < min || value > 0x10FFFF || surrogate) ? 0 : n;
}

bool StartsFourByteCode(std::string_view bytes) {
    if (bytes.size() < 4) {
        return false;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    return IsFourByteOuter(p[0]) && IsDigit(p[1]) && IsFourByteOuter(p[2]) && IsDigit(p[3]);
}

std::string FourByteCodeToUtf8(std::string_view bytes) {
    if (!StartsFourByteCode(bytes)) {
        return {};
    }
    thread_local IconvHandle cd("UTF-8", "GB18030");
    if (!cd.valid()) {
        return {};
    }
    char* in = const_cast<char*>(bytes.data());
    char out[8] = {};
    char* outPtr = out;
    std::size_t inLeft = 4;
    std::size_t outLeft = sizeof out;
    iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
        return {};
    }
    return std::string(out, sizeof out - outLeft);
}

std::string Utf8ToGbkByTable(std::string_view utf8, bool whole) {
    const Table& table = GbkTable();
    // No character takes more bytes in GBK than in UTF-8, and a "?" stands for at least one
    // byte: the result is written in place and cut to its length at the end. A four-byte code
    // takes at most twice its character's UTF-8 bytes.
    std::string out(whole ? 2 * utf8.size() : utf8.size(), '\0');
    char* to = out.data();
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = p + utf8.size();
    while (p < end) {
        // Markup is mostly ASCII: copy runs of it eight bytes at a time.
        constexpr std::uint64_t kHighBits = 0x8080808080808080;
        std::uint64_t word = 0;
        while (end - p >= 8 && (std::memcpy(&word, p, 8), (word & kHighBits) == 0)) {
            std::memcpy(to, &word, 8);
            p += 8;
            to += 8;
        }
        if (p == end) {
            break;
        }
        if (*p < 0x80) {
            *to++ = static_cast<char>(*p++);
            continue;
        }
        char32_t value = 0;
        std::size_t n = 0;
        // Nearly every other character of a Chinese page takes three bytes: decoded at once.
        if ((p[0] & 0xF0) == 0xE0 && end - p >= 3 && IsContinuation(p[1]) && IsContinuation(p[2])) {
            value = static_cast<char32_t>((p[0] & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
            n = value >= 0x800 && (value < 0xD800 || value > 0xDFFF) ? 3 : 0;
        } else {
            n = Utf8SequenceLength(std::string_view(reinterpret_cast<const char*>(p),
                                                    static_cast<std::size_t>(end - p)));
            if (n != 0) {
                value = p[0] & (0x7F >> n);
                for (std::size_t k = 1; k < n; ++k) {
                    value = (value << 6) | (p[k] & 0x3F);
                }
            }
        }
        if (n == 0) {
            *to++ = '?';
            if (IsCutOffSequence(std::string_view(reinterpret_cast<const char*>(p),
                                                  static_cast<std::size_t>(end - p)))) {
                break;
            }
            ++p;
            continue;
        }
        const std::uint16_t gbk = value < 0x10000 ? table[value] : 0;
        char code[4];
        if (gbk == 0 && whole && FourByteCode(value, code)) {
            std::memcpy(to, code, 4);
            to += 4;
        } else if (gbk == 0) {
            *to++ = '?';
        } else if (gbk < 0x100) {
            *to++ = static_cast<char>(gbk);
        } else {
            *to++ = static_cast<char>(gbk >> 8);
            *to++ = static_cast<char>(gbk & 0xFF);
        }
        p += n;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return out;
}

std::string Utf32ToGbkByTable(std::u32string_view chars) {
    const Table& table = GbkTable();
    std::string out;
    out.reserve(chars.size() * 2);
    for (char32_t c : chars) {
        AppendGbk(out, table, c);
    }
    return out;
}

}  // namespace vazoz::detail
