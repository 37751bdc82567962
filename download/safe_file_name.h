// The file name a novel's title gives inside the download folder.
#pragma once

#include "text/text.h"

namespace vazoz {

// The title comes from a web page and must never name a place outside the download folder:
// every "/" byte becomes "_" (also one that follows a lead byte, since the file system reads
// bytes, not GBK characters), and a title that is empty, "." or ".." becomes "_".
Text SafeFileName(std::string_view title);

}  // namespace vazoz
