// The floors of the source tree and the includes between them. A folder includes only folders
// below it:
//
//   text < net < settings < base < sites < catalogue, download, book < shelf < jobs < gui
//        < app, cli
//
// catalogue, download and book stand side by side: none includes another. cli is the terminal
// program and builds without Qt, so it stands on jobs, not on gui. testsites (the stand-in)
// includes text, net and settings alone. tests, bench and fuzz may include anything.
//
// Qt's headers (<Q...>) are included only in gui and app (and the tests): the core below them
// builds without Qt.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vazoz::layout {

// Whether a file of `folder` may include a file of `included`. Unknown folders on either side
// are not part of the floors and are allowed.
bool MayInclude(std::string_view folder, std::string_view included);

// Whether a file of `folder` may include Qt's headers. Unknown folders are allowed.
bool MayIncludeQt(std::string_view folder);

// One line per include that points up a floor: "catalogue/search.cpp:12: #include
// "gui/main/main_window.h" (catalogue may include text, net, settings, base, sites)", and one
// per Qt header below gui: "book/x.cpp:3: #include <QFile> (Qt only in gui, app)". Empty when
// the tree under `root` keeps the floors.
std::vector<std::string> WrongIncludes(const std::filesystem::path& root);

}  // namespace vazoz::layout
