// GBK characters the text tests are built from, spelled as bytes.
#pragma once

#include <string>

#include "text/text.h"

namespace vazoz::test {

inline const Text kAh = "\xB0\xA1";         // 啊
inline const Text kLeftQuote = "\xA1\xB0";  // “: also the trail of 啊 followed by the lead of 啊
inline const Text kTrailUpperA = "\x81\x41";      // 丄: its trail byte is 'A'
inline const Text kTrailLowerA = "\x81\x61";      // 乤: its trail byte is 'a'
inline const Text kFullWidthA = "\xA3\xC1";       // Ａ
inline const Text kFullWidthSmallA = "\xA3\xE1";  // ａ
inline const Text kFullWidthSpace = "\xA1\xA1";
inline const Text kNovel = "\xD0\xA1\xCB\xB5";          // 小说
inline const Text kQuote = "#\xD2\xFD\xBA\xC5";         // #引号
inline const Text kSplitSuffix = "|\xB7\xD6\xB8\xEE|";  // |分割|

inline Text Repeat(const Text& unit, std::size_t times) {
    Text out;
    out.reserve(unit.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        out += unit;
    }
    return out;
}

}  // namespace vazoz::test
