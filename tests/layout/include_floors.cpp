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
};

const std::vector<Floor>& Floors() {
    static const std::vector<Floor> floors = {
        {"text", {}},
        {"net", {"text"}},
        {"settings", {"text", "net"}},
        {"base", {"text", "net", "settings"}},
        {"sites", {"text", "net", "settings", "base"}},
        {"catalogue", {"text", "net", "settings", "base", "sites"}},
        {"download", {"text", "net", "settings", "base", "sites"}},
        {"shelf", {"text", "net", "settings", "base", "sites", "catalogue", "download"}},
        {"ui", {"text", "net", "settings", "base", "sites", "catalogue", "download", "shelf"}},
        {"app",
         {"text", "net", "settings", "base", "sites", "catalogue", "download", "shelf", "ui"}},
        {"cli", {"text", "net", "settings", "base", "sites", "catalogue", "download", "shelf"}},
        {"testsites", {"text", "net", "settings"}},
        {"tests", {}, true},
        {"bench", {}, true},
        {"fuzz", {}, true},
    };
    return floors;
}

const Floor* FindFloor(std::string_view folder) {
    const auto& floors = Floors();
    const auto found = std::find_if(floors.begin(), floors.end(),
                                    [&](const Floor& floor) { return floor.folder == folder; });
    return found == floors.end() ? nullptr : &*found;
}

bool WindowsMayUseUi(std::string_view folder) {
    return folder == "catalogue" || folder == "download" || folder == "shelf";
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The quoted name of an `#include "..."` line, or nothing for any other line.
std::optional<std::string_view> QuotedInclude(std::string_view line) {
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
    if (!line.starts_with('"')) {
        return std::nullopt;
    }
    line.remove_prefix(1);
    const size_t close = line.find('"');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return line.substr(0, close);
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
               std::string_view folder, std::vector<std::string>& wrong) {
    const std::string source = ReadWhole(file);
    const std::string name = std::filesystem::relative(file, root).generic_string();
    const bool window = IsWindowFile(name, source);
    std::string_view rest = source;
    for (int lineNumber = 1; !rest.empty(); ++lineNumber) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        const auto included = QuotedInclude(line);
        if (!included || MayInclude(folder, window, FirstFolder(*included))) {
            continue;
        }
        std::vector<std::string_view> allowed = FindFloor(folder)->below;
        if (window && WindowsMayUseUi(folder)) {
            allowed.push_back("ui");
        }
        wrong.push_back(name + ":" + std::to_string(lineNumber) + ": #include \"" +
                        std::string(*included) + "\" (" + std::string(folder) + " may include " +
                        Joined(allowed) + ")");
    }
}

}  // namespace

bool MayInclude(std::string_view folder, bool windowFile, std::string_view included) {
    const Floor* from = FindFloor(folder);
    if (from == nullptr || from->anything || included == folder || FindFloor(included) == nullptr) {
        return true;
    }
    if (windowFile && WindowsMayUseUi(folder) && included == "ui") {
        return true;
    }
    return std::find(from->below.begin(), from->below.end(), included) != from->below.end();
}

bool IsWindowFile(std::string_view fileName, std::string_view source) {
    if (EndsWith(fileName, "_window.h") || EndsWith(fileName, "_window.cpp")) {
        return true;
    }
    for (size_t at = source.find("#include <Q"); at != std::string_view::npos;
         at = source.find("#include <Q", at + 1)) {
        if (at == 0 || source[at - 1] == '\n') {
            return true;
        }
    }
    return false;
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
            CheckFile(root, file, floor.folder, wrong);
        }
    }
    return wrong;
}

}  // namespace vazoz::layout
