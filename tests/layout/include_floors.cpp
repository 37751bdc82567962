#include "tests/layout/include_floors.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <optional>

namespace vazoz::layout {
namespace {

struct Floor {
    std::string_view folder;
    std::vector<std::string_view> below;  // what its files may include, besides itself
    bool anything = false;                // tests and tools stand outside the floors
    bool qt = false;                      // whether its files may include Qt's headers
};

const std::vector<Floor>& Floors() {
    static const std::vector<std::string_view> kCore = {"text",  "net",       "settings", "base",
                                                        "sites", "catalogue", "download", "book",
                                                        "shelf", "jobs"};
    static const std::vector<Floor> floors = {
        {"text", {}},
        {"net", {"text"}},
        {"settings", {"text", "net"}},
        {"base", {"text", "net", "settings"}},
        {"sites", {"text", "net", "settings", "base"}},
        {"catalogue", {"text", "net", "settings", "base", "sites"}},
        {"download", {"text", "net", "settings", "base", "sites"}},
        {"book", {"text", "net", "settings", "base", "sites"}},
        {"shelf", {"text", "net", "settings", "base", "sites", "catalogue", "download", "book"}},
        {"jobs",
         {"text", "net", "settings", "base", "sites", "catalogue", "download", "book", "shelf"}},
        {"gui", kCore, false, true},
        {"app",
         {"text", "net", "settings", "base", "sites", "catalogue", "download", "book", "shelf",
          "jobs", "gui"},
         false,
         true},
        {"cli", kCore},
        {"testsites", {"text", "net", "settings"}},
        {"tests", {}, true, true},
        {"bench", {}, true, true},
        {"fuzz", {}, true, true},
    };
    return floors;
}

std::string Joined(const std::vector<std::string_view>& names);

// The rooms of sites/rules, in their order: each includes only the rooms before it.
constexpr std::string_view kRoomsFolder = "sites/rules/";
constexpr std::array<std::string_view, 6> kRooms = {"model",  "request", "engine",
                                                    "script", "store",   "run"};

std::optional<size_t> RoomIndex(std::string_view room) {
    const auto found = std::find(kRooms.begin(), kRooms.end(), room);
    return found == kRooms.end() ? std::nullopt : std::optional<size_t>(found - kRooms.begin());
}

// The room of a path under sites/rules ("sites/rules/engine/page.h" -> "engine"), empty for a file
// directly in sites/rules, nothing for a path outside it.
std::optional<std::string_view> RoomOf(std::string_view path) {
    if (!path.starts_with(kRoomsFolder)) {
        return std::nullopt;
    }
    path.remove_prefix(kRoomsFolder.size());
    const size_t slash = path.find('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

std::string RoomsBefore(std::string_view room) {
    const std::optional<size_t> index = RoomIndex(room);
    std::vector<std::string_view> before(kRooms.begin(), kRooms.begin() + index.value_or(0));
    return std::string(room) + " may include " + Joined(before);
}

const Floor* FindFloor(std::string_view folder) {
    const auto& floors = Floors();
    const auto found = std::find_if(floors.begin(), floors.end(),
                                    [&](const Floor& floor) { return floor.folder == folder; });
    return found == floors.end() ? nullptr : &*found;
}

// The name of an `#include "..."` or `#include <...>` line, with its opening bracket or quote,
// or nothing for any other line.
std::optional<std::string_view> IncludedName(std::string_view line) {
    constexpr std::string_view kBlank = " \t";
    auto skipBlanks = [&] {
        const size_t first = line.find_first_not_of(kBlank);
        line.remove_prefix(first == std::string_view::npos ? line.size() : first);
    };
    skipBlanks();
    if (!line.starts_with('#')) {
        return std::nullopt;
    }
    line.remove_prefix(1);
    skipBlanks();
    if (!line.starts_with("include")) {
        return std::nullopt;
    }
    line.remove_prefix(std::string_view("include").size());
    skipBlanks();
    if (line.empty() || (line[0] != '"' && line[0] != '<')) {
        return std::nullopt;
    }
    const size_t close = line.find(line[0] == '"' ? '"' : '>', 1);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return line.substr(0, close);
}

// Whether an included name (as IncludedName gives it) is one of Qt's headers: <QLabel>,
// <QtCore/QObject>.
bool IsQtHeader(std::string_view name) {
    return name.size() > 2 && name[0] == '<' && name[1] == 'Q';
}

std::string_view FirstFolder(std::string_view path) {
    const size_t slash = path.find('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

std::string Joined(const std::vector<std::string_view>& names) {
    if (names.empty()) {
        return "nothing else";
    }
    std::string joined;
    for (std::string_view name : names) {
        if (!joined.empty()) {
            joined += ", ";
        }
        joined += name;
    }
    return joined;
}

std::string ReadWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool IsSourceFile(const std::filesystem::path& file) {
    static constexpr std::array<std::string_view, 4> kEndings = {".h", ".cpp", ".hpp", ".cc"};
    const std::string ending = file.extension().string();
    return std::find(kEndings.begin(), kEndings.end(), ending) != kEndings.end();
}

void CheckFile(const std::filesystem::path& root, const std::filesystem::path& file,
               const Floor& floor, std::vector<std::string>& wrong) {
    const std::string source = ReadWhole(file);
    const std::string name = std::filesystem::relative(file, root).generic_string();
    if (const auto room = RoomOf(name); room && !RoomIndex(*room)) {
        std::vector<std::string_view> rooms(kRooms.begin(), kRooms.end());
        wrong.push_back(name + ": not in a room (" + Joined(rooms) + ")");
    }
    std::string_view rest = source;
    for (int lineNumber = 1; !rest.empty(); ++lineNumber) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        const auto included = IncludedName(line);
        if (!included) {
            continue;
        }
        const std::string where = name + ":" + std::to_string(lineNumber) + ": #include ";
        if (included->starts_with('<')) {
            if (IsQtHeader(*included) && !MayIncludeQt(floor.folder)) {
                wrong.push_back(where + std::string(*included) + "> (Qt only in gui, app)");
            }
            continue;
        }
        const std::string_view quoted = included->substr(1);
        const auto fileRoom = RoomOf(name);
        const auto includedRoom = RoomOf(quoted);
        if (fileRoom && includedRoom && !fileRoom->empty() &&
            !RoomMayInclude(*fileRoom, *includedRoom)) {
            wrong.push_back(where + "\"" + std::string(quoted) + "\" (" + RoomsBefore(*fileRoom) +
                            ")");
        }
        if (!MayInclude(floor.folder, FirstFolder(quoted))) {
            wrong.push_back(where + "\"" + std::string(quoted) + "\" (" +
                            std::string(floor.folder) + " may include " + Joined(floor.below) +
                            ")");
        }
    }
}

}  // namespace

bool MayInclude(std::string_view folder, std::string_view included) {
    const Floor* from = FindFloor(folder);
    if (from == nullptr || from->anything || included == folder || FindFloor(included) == nullptr) {
        return true;
    }
    return std::find(from->below.begin(), from->below.end(), included) != from->below.end();
}

bool RoomMayInclude(std::string_view room, std::string_view included) {
    const std::optional<size_t> from = RoomIndex(room);
    const std::optional<size_t> to = RoomIndex(included);
    return from && to && *to <= *from;
}

bool MayIncludeQt(std::string_view folder) {
    const Floor* from = FindFloor(folder);
    return from == nullptr || from->qt;
}

std::vector<std::string> WrongIncludes(const std::filesystem::path& root) {
    std::vector<std::string> wrong;
    for (const Floor& floor : Floors()) {
        const std::filesystem::path folder = root / floor.folder;
        std::error_code error;
        if (floor.anything || !std::filesystem::is_directory(folder, error)) {
            continue;
        }
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
            if (entry.is_regular_file() && IsSourceFile(entry.path())) {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            CheckFile(root, file, floor, wrong);
        }
    }
    return wrong;
}

}  // namespace vazoz::layout
