#include "text/text.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "text/finder.h"
#include "text/last_match.h"

namespace vazoz {
namespace {

using detail::Finder;
using detail::IsLead;
using detail::kNotFound;
using detail::LastMatch;

constexpr unsigned char kFullWidthLead = 0xA1;  // A1 A1 is the full-width space

// Offset where a scan starting at 1-based `start` begins; start below 1 means the first byte.
std::size_t ScanOrigin(int start) {
    return start > 1 ? static_cast<std::size_t>(start - 1) : 0;
}

bool IsFullWidthSpaceAt(std::string_view t, std::size_t i) {
    return i + 1 < t.size() && static_cast<unsigned char>(t[i]) == kFullWidthLead &&
           static_cast<unsigned char>(t[i + 1]) == kFullWidthLead;
}

// Length of the space character at boundary `i` (1 or 2), or 0 when it is no space.
std::size_t SpaceLengthAt(std::string_view t, std::size_t i) {
    if (t[i] == ' ') {
        return 1;
    }
    return IsFullWidthSpaceAt(t, i) ? 2 : 0;
}

std::size_t CharLengthAt(std::string_view t, std::size_t i) {
    return IsLead(t[i]) ? 2 : 1;
}

}  // namespace

Text ToText(std::string_view bytes) {
    // memchr must not see the null pointer of an empty view.
    const void* zero = bytes.empty() ? nullptr : std::memchr(bytes.data(), 0, bytes.size());
    std::size_t n = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes.data())
                         : bytes.size();
    return Text(bytes.substr(0, n));
}

Text ToText(const Bytes& bytes) {
    return ToText(std::string_view(bytes.raw));
}

Bytes ToBytes(std::string_view text) {
    return Bytes{std::string(text)};
}

int Find(std::string_view t, std::string_view sought, int start, bool ignoreCase) {
    const std::size_t origin = ScanOrigin(start);
    if (origin >= t.size()) {
        return -1;
    }
    if (sought.empty()) {
        return 1;
    }
    std::size_t pos = Finder(t, sought, ignoreCase, origin).Next(origin);
    return pos == kNotFound ? -1 : static_cast<int>(pos + 1);
}

int FindLast(std::string_view t, std::string_view sought) {
    if (t.empty()) {
        return -1;
    }
    if (sought.empty()) {
        return 1;
    }
    const std::size_t last = LastMatch(t, sought);
    return last == kNotFound ? -1 : static_cast<int>(last + 1);
}

Text Left(std::string_view t, int n) {
    return n <= 0 ? Text() : Text(t.substr(0, static_cast<std::size_t>(n)));
}

Text Right(std::string_view t, int n) {
    if (n <= 0) {
        return Text();
    }
    std::size_t k = std::min(t.size(), static_cast<std::size_t>(n));
    return Text(t.substr(t.size() - k));
}

Text Middle(std::string_view t, int start, int n) {
    if (start < 1 || n <= 0 || static_cast<std::size_t>(start) > t.size()) {
        return Text();
    }
    return Text(t.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(n)));
}

Text Replace(std::string_view t, std::string_view sought, std::string_view replacement, int start,
             int count, bool caseSensitive) {
    const std::size_t origin = start > 1 ? static_cast<std::size_t>(start - 1) : 0;
    if (t.empty() || sought.empty() || origin >= t.size() || count == 0) {
        return Text(t);
    }
    Text out;
    out.reserve(t.size());
    Finder finder(t, sought, !caseSensitive, origin);
    std::size_t copied = 0;  // bytes of t already handed to out
    std::size_t from = origin;
    int left = count;
    while (left != 0) {
        std::size_t pos = finder.Next(from);
        if (pos == kNotFound) {
            break;
        }
        out.append(t.substr(copied, pos - copied));
        out.append(replacement);
        copied = from = finder.SkipMatch(pos);
        if (left > 0) {
            --left;
        }
    }
    out.append(t.substr(copied));
    return out;
}

TextArray Split(std::string_view t, std::string_view separator) {
    TextArray parts;
    if (t.empty()) {
        return parts;
    }
    if (separator.empty()) {
        parts.emplace_back(t);
        return parts;
    }
    Finder finder(t, separator, false, 0);
    std::size_t begin = 0;
    for (std::size_t pos = finder.Next(0); pos != kNotFound; pos = finder.Next(begin)) {
        parts.emplace_back(t.substr(begin, pos - begin));
        begin = finder.SkipMatch(pos);
    }
    if (begin < t.size()) {
        parts.emplace_back(t.substr(begin));
    }
    return parts;
}

Text Trim(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size()) {
        std::size_t space = SpaceLengthAt(t, i);
        if (space == 0) {
            break;
        }
        i += space;
    }
    // From the first non-space on, remember where the last non-space character ends.
    const std::size_t begin = i;
    std::size_t end = begin;
    while (i < t.size()) {
        std::size_t space = SpaceLengthAt(t, i);
        if (space != 0) {
            i += space;
        } else {
            i = std::min(t.size(), i + CharLengthAt(t, i));
            end = i;
        }
    }
    return Text(t.substr(begin, end - begin));
}

Text RemoveSpaces(std::string_view t) {
    Text out;
    out.reserve(t.size());
    std::size_t i = 0;
    while (i < t.size()) {
        std::size_t space = SpaceLengthAt(t, i);
        if (space != 0) {
            i += space;
            continue;
        }
        std::size_t n = std::min(t.size() - i, CharLengthAt(t, i));
        out.append(t.substr(i, n));
        i += n;
    }
    return out;
}

Text ToLower(std::string_view t) {
    Text out(t);
    std::size_t i = 0;
    while (i < out.size()) {
        if (IsLead(out[i])) {
            i += 2;
        } else {
            out[i] = detail::FoldAscii(out[i]);
            ++i;
        }
    }
    return out;
}

std::int32_t ToInteger(std::string_view t) {
    // Full-width forms (A3 A1..A3 FE) read as their ASCII characters, A1 A1 as a space.
    auto charAt = [&](std::size_t i, std::size_t& length) -> char {
        unsigned char c = static_cast<unsigned char>(t[i]);
        if (c < 0x80) {
            length = 1;
            return static_cast<char>(c);
        }
        length = 2;
        if (i + 1 >= t.size()) {
            return '\x01';
        }
        unsigned char trail = static_cast<unsigned char>(t[i + 1]);
        if (c == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
            return static_cast<char>(trail - 0x80);
        }
        if (c == kFullWidthLead && trail == kFullWidthLead) {
            return ' ';
        }
        return '\x01';  // any other double-byte character ends the number
    };
    std::size_t i = 0;
    std::size_t length = 0;
    char c = 0;
    while (i < t.size() && std::strchr(" \t\n\v\f\r", c = charAt(i, length)) != nullptr && c != 0) {
        i += length;
    }
    bool negative = false;
    if (i < t.size() && (c == '+' || c == '-')) {
        negative = (c == '-');
        i += length;
    }
    std::int64_t value = 0;
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    while (i < t.size() && (c = charAt(i, length)) >= '0' && c <= '9') {
        value = std::min(kLimit, value * 10 + (c - '0'));
        i += length;
    }
    if (negative) {
        value = -value;
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

Text IntToText(std::int64_t n) {
    return std::to_string(n);
}

Text HexText(std::uint32_t n) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    Text out;
    do {
        out.insert(out.begin(), kDigits[n & 0xF]);
        n >>= 4;
    } while (n != 0);
    return out;
}

Text CharText(int code) {
    return code == 0 ? Text() : Text(1, static_cast<char>(static_cast<unsigned char>(code)));
}

Text BlankText(int n) {
    return n < 1 ? Text() : Text(static_cast<std::size_t>(n), ' ');
}

}  // namespace vazoz
