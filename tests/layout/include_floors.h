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
//
// sites/rules, the rule-described sources, is a floor of rooms, kept in the same way: a room
// includes only rooms on its left, and every file of sites/rules lives in a room.
//
//   model < request < engine < script < store < run
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vazoz::layout {

// Whether a file of `folder` may include a file of `included`. Unknown folders on either side
// are not part of the floors and are allowed.
bool MayInclude(std::string_view folder, std::string_view included);

// Whether a file of the room `room` of sites/rules may include a file of the room `included`.
// Unknown rooms are not allowed on either side.
bool RoomMayInclude(std::string_view room, std::string_view included);

// Whether a file of `folder` may include Qt's headers. Unknown folders are allowed.
bool MayIncludeQt(std::string_view folder);

// One line per include that points up a floor: "catalogue/search.cpp:12: #include
// "gui/main/main_window.h" (catalogue may include text, net, settings, base, sites)", and one
// per Qt header below gui: "book/x.cpp:3: #include <QFile> (Qt only in gui, app)". Empty when
// the tree under `root` keeps the floors. A room of sites/rules that includes a room on its right
// is named in the same way ("sites/rules/model/x.cpp:3: #include "sites/rules/run/y.h" (model may
// include nothing else)"), and a file of sites/rules outside the rooms as
// "sites/rules/x.cpp: not in a room (model, request, engine, script, store, run)".
std::vector<std::string> WrongIncludes(const std::filesystem::path& root);

}  // namespace vazoz::layout
