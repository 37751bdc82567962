// Text: GBK (code page 936) bytes with the system's byte positions and character rule.
//
// Positions are 1-based, a failed search gives -1. A byte >= 0x80 is the lead byte of a
// double-byte character and the next byte its trail byte; scanning never begins a match on a
// trail byte. Case folding touches only ASCII letters. A "space" is 0x20 or the full-width A1 A1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vazoz {

using Text = std::string;
using TextArray = std::vector<Text>;

// Raw bytes of any content (HTTP bodies, pictures, UTF-16 buffers); zero bytes allowed.
struct Bytes {
    std::string raw;

    bool empty() const { return raw.empty(); }
    std::size_t size() const { return raw.size(); }
    const char* data() const { return raw.data(); }
    bool operator==(const Bytes&) const = default;
};

// The bytes before the first zero byte (all of them when there is none).
Text ToText(const Bytes& bytes);
Text ToText(std::string_view bytes);
Bytes ToBytes(std::string_view text);

// First occurrence of `sought` at or after `start`; see the character and case rules above.
int Find(std::string_view t, std::string_view sought, int start = 1, bool ignoreCase = false);
// Last occurrence of `sought`, case-sensitive.
int FindLast(std::string_view t, std::string_view sought);

Text Left(std::string_view t, int n);
Text Right(std::string_view t, int n);
Text Middle(std::string_view t, int start, int n);

inline constexpr int kAll = -1;
// Replaces up to `count` occurrences (kAll: every one), scanning left to right from `start`.
Text Replace(std::string_view t, std::string_view sought, std::string_view replacement = {},
             int start = 1, int count = kAll, bool caseSensitive = true);
TextArray Split(std::string_view t, std::string_view separator);
Text Trim(std::string_view t);
Text RemoveSpaces(std::string_view t);
Text ToLower(std::string_view t);

// Reads a decimal integer after folding full-width forms (A3 xx) to ASCII; no digits give 0.
std::int32_t ToInteger(std::string_view t);
Text IntToText(std::int64_t n);
Text HexText(std::uint32_t n);
// The single byte `code`; code 0 gives the empty text.
Text CharText(int code);
Text BlankText(int n);

}  // namespace vazoz
