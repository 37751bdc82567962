// Conversions between UTF-8, UTF-16 and GBK, and percent-encoding.
//
// A character the target lacks becomes "?"; invalid input never stops a conversion: the whole
// text is always converted.
#pragma once

#include "text/text.h"

namespace vazoz {

inline constexpr int kCodePageAnsi = 0;  // the system ANSI code page: GBK here
inline constexpr int kCodePageGbk = 936;
inline constexpr int kCodePageUtf8 = 65001;

Text Utf8ToGbk(std::string_view utf8);
// GbkToUtf8 reads GBK and the GB18030 four-byte codes that Utf8ToWholeText writes.
Text GbkToUtf8(std::string_view gbk);

// UTF-8 as the program's text with nothing lost: what GBK has in GBK, every other character in
// its GB18030 four-byte code. Texts of rule sources are read this way, so that a name with an
// emoji reaches the window, the shelf and a UTF-8 or EPUB book whole.
Text Utf8ToWholeText(std::string_view utf8);
// The text as GBK alone: each four-byte code becomes "?", as for any character GBK lacks.
Text GbkOnly(std::string_view text);
// The bytes of the character that `text` starts with: 1 for ASCII, 4 for a four-byte code, else
// 2 (what is left of a character cut off at the end).
std::size_t CharacterBytes(std::string_view text);
// UTF-16LE code units followed by one zero unit.
Bytes MultiByteToWide(std::string_view text, int codePage = kCodePageUtf8);
// The UTF-16LE text up to its first zero unit, in `codePage`, cut at its first zero byte.
Text WideToMultiByte(const Bytes& wide, int codePage = kCodePageAnsi);

// Byte-to-byte conversion between two named charsets; an empty name takes the default.
// `readPosition` skips that many bytes of the result.
Bytes ConvertCharset(const Bytes& data, std::string_view sourceCharset = "UTF-8",
                     std::string_view targetCharset = "GBK", int readPosition = 0);

// "%XX" for every byte; with keepPlain "-", ".", digits and ASCII letters stay as they are.
Text UrlEncode(std::string_view text, bool keepPlain = false, bool asUtf8 = false);

// A GBK literal written in UTF-8 source, converted once and cached for the process.
const Text& Gbk(std::string_view utf8Literal);

}  // namespace vazoz
