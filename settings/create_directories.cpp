// Folder creation for the work folders. The path is GBK text with "/" between its levels; "/" is
// ASCII and no GBK trail byte, so splitting at that byte never cuts a character.
//
// When a level cannot be created and some level of the path existed before it, the new levels
// below the last existing one are rolled back (when none existed, what was made stays). Only
// folders that this call made itself are removed, each with rmdir, which takes only an empty
// folder: a file or folder that stood in the way, or that someone put into a new level
// meanwhile, is never deleted.
#include "settings/create_directories.h"

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "settings/paths.h"

namespace vazoz {
namespace {

bool IsFolder(const Text& path) {
    std::error_code error;
    // A path that was only "/" names the root, which always exists.
    return std::filesystem::is_directory(path.empty() ? std::filesystem::path("/") : FsPath(path),
                                         error);
}

void EndWithSlash(Text& path) {
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
}

struct MadeLevel {
    std::size_t level;
    std::filesystem::path path;
};

// Removes the folders in `made` at `firstLevel` or deeper, deepest first.
void RollBack(const std::vector<MadeLevel>& made, std::size_t firstLevel) {
    for (auto it = made.rbegin(); it != made.rend() && it->level >= firstLevel; ++it) {
        ::rmdir(it->path.c_str());
    }
}

}  // namespace

int CreateDirectories(Text& path) {
    if (Trim(path).empty()) {
        return -1;
    }
    if (path.back() == '/') {
        path.pop_back();
    }
    if (IsFolder(path)) {
        EndWithSlash(path);
        return 0;
    }

    // The first part (empty for a path from the root) is where creation starts; it is never
    // checked or created.
    const TextArray parts = Split(path, "/");
    Text prefix = parts.empty() ? Text() : parts.front();
    std::optional<std::size_t> firstNew;  // the level after the last one that existed
    std::vector<MadeLevel> made;
    for (std::size_t level = 1; level < parts.size(); ++level) {
        prefix += '/';
        prefix += parts[level];
        if (IsFolder(prefix)) {
            if (level + 1 < parts.size()) {
                firstNew = level + 1;
            }
            continue;
        }
        std::error_code error;
        const std::filesystem::path folder = FsPath(prefix);
        const bool created = std::filesystem::create_directory(folder, error);
        if (error) {
            if (level >= 2 && firstNew) {
                RollBack(made, *firstNew);
            }
            return -1;
        }
        if (created) {
            made.push_back({level, folder});
        }
    }
    EndWithSlash(path);
    return 1;
}

}  // namespace vazoz
