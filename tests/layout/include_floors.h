// The floors of the source tree and the includes between them. A folder includes only folders
// below it:
//
//   text < net < settings < base < sites < catalogue, download < shelf < ui < app
//
// shelf may include download (a shelf entry is a downloaded book). cli is the terminal program
// and builds without Qt, so it stands on download and shelf, not on ui. testsites (the stand-in)
// includes text, net and settings alone. tests, bench and fuzz may include anything.
//
// A window file of catalogue, download or shelf may also include ui. A window file is one whose
// name ends in "_window.h" or "_window.cpp", or one that includes a Qt header (<Q...>): such a
// file is compiled into the window library only, so what it includes never reaches the core.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vazoz::layout {

// Whether a file of `folder` may include a file of `included`. Unknown folders on either side
// are not part of the floors and are allowed.
bool MayInclude(std::string_view folder, bool windowFile, std::string_view included);

// Whether the file named `fileName` with the text `source` is a window file.
bool IsWindowFile(std::string_view fileName, std::string_view source);

// One line per include that points up a floor: "catalogue/search.cpp:12: #include
// "app/main_window.h" (catalogue may include text, net, settings, base)". Empty when the tree
// under `root` keeps the floors.
std::vector<std::string> WrongIncludes(const std::filesystem::path& root);

}  // namespace vazoz::layout
