// The file name a novel's title gives inside the download folder.
#pragma once

#include "text/text.h"

namespace vazoz {

// The title comes from a web page and must never name a place outside the download folder:
// every "/" byte becomes "_" (also one that follows a lead byte, since the file system reads
// bytes, not GBK characters), and a title that is empty, "." or ".." becomes "_".
Text SafeFileName(std::string_view title);

// Linux refuses a file name of more than 255 bytes, and the name reaches the disk as UTF-8.
inline constexpr std::size_t kMaxFileNameBytes = 255;

// SafeFileName(title) followed by `extension` (such as ".txt"), with the title cut at a
// character boundary so that the whole name is at most kMaxFileNameBytes bytes in UTF-8; the
// extension is always kept whole. `reservedBytes` more are kept free for the work files that a
// writer names after the book (such as "<name>.part").
Text SafeFileName(std::string_view title, std::string_view extension,
                  std::size_t reservedBytes = 0);

// The `n`-th name of a title's book, for when another novel already owns the names before it:
// n = 0 is SafeFileName(title, extension), n = 1 "<title>（<source>）<extension>" and n >= 2
// "<title>（<source> <n>）<extension>". The title is cut as SafeFileName cuts it, so that the
// source and the number are always whole; `reservedBytes` as for SafeFileName.
Text NumberedFileName(std::string_view title, std::string_view source, int n,
                      std::string_view extension, std::size_t reservedBytes = 0);

}  // namespace vazoz
