// UTF-8 to GBK through a table of every character GBK has, built once from iconv.
//
// Every page of site A and every search page passes through this conversion, and a table
// lookup per character is several times faster than iconv's two internal steps.
#pragma once

#include <string>
#include <string_view>

namespace vazoz::detail {

// A well-formed character GBK lacks becomes one "?", every byte that is not part of a
// well-formed character one "?" of its own, a sequence cut off at the very end one "?" in all.
// With `whole`, a character GBK lacks becomes its GB18030 four-byte code instead (see
// Utf8ToWholeText).
std::string Utf8ToGbkByTable(std::string_view utf8, bool whole = false);

// Characters to GBK, the same bytes iconv writes; a character GBK lacks becomes "?" (iconv would
// drop the tag characters U+E0000 to U+E007F without a trace).
std::string Utf32ToGbkByTable(std::u32string_view chars);

// The GB18030 four-byte code at the start of `bytes` as UTF-8; empty when `bytes` does not start
// with one. No GBK character has a trail byte from "0" to "9", so such a code cannot be read as
// GBK.
std::string FourByteCodeToUtf8(std::string_view bytes);
bool StartsFourByteCode(std::string_view bytes);

// Whether `bytes`, the end of a UTF-8 input, is a character cut off there: the start of a
// well-formed sequence that more bytes would complete. Anything else is bad byte by byte.
bool IsCutOffUtf8Sequence(std::string_view bytes);

// The length of the well-formed UTF-8 sequence at the start of `bytes` (1 to 4), or 0.
std::size_t Utf8SequenceLength(std::string_view bytes);

}  // namespace vazoz::detail
