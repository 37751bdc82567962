// Conversions between UTF-8, GBK and the other charsets iconv knows, and percent-encoding.
//
// A character the target lacks becomes "?"; invalid input never stops a conversion: the whole
// text is always converted.
#pragma once

#include "text/text.h"

namespace vazoz {

Text Utf8ToGbk(std::string_view utf8);
Text GbkToUtf8(std::string_view gbk);

// Byte-to-byte conversion between two named charsets; an empty name takes the default.
// `readPosition` skips that many bytes of the result.
Bytes ConvertCharset(const Bytes& data, std::string_view sourceCharset = "UTF-8",
                     std::string_view targetCharset = "GBK", int readPosition = 0);

// "%XX" for every byte; with keepPlain "-", ".", digits and ASCII letters stay as they are.
Text UrlEncode(std::string_view text, bool keepPlain = false, bool asUtf8 = false);

// A GBK literal written in UTF-8 source, converted once and cached for the process.
const Text& Gbk(std::string_view utf8Literal);

}  // namespace vazoz
