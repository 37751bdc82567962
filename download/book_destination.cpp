#include "download/book_destination.h"

#include <system_error>

#include "download/safe_file_name.h"
#include "settings/ini_file.h"
#include "settings/paths.h"

namespace vazoz {
namespace {

// The number of names DistinctBookPath tries: far more novels of one title than any shelf
// holds, and a bound should `taken` refuse every name.
constexpr int kMaxNumberedNames = 10000;

constexpr std::string_view kBackupSuffix = ".bak";

}  // namespace

Text DownloadFolder(const DownloadEnvironment& env) {
    if (!env.folderOverride.empty()) {
        return env.folderOverride;
    }
    Text folder = ReadSetting(env.settingsFile, DownloaderSection(), FolderKey());
    return folder.empty() ? DefaultDownloadFolder() : folder;
}

std::string WithoutDoubledSlashes(std::string_view path) {
    std::string single;
    single.reserve(path.size());
    for (const char c : path) {
        if (c != '/' || single.empty() || single.back() != '/') {
            single += c;
        }
    }
    if (single.size() > 1 && single.back() == '/') {
        single.pop_back();
    }
    return single;
}

Text PathInFolder(const Text& folder, const Text& name) {
    return WithoutDoubledSlashes(folder + "/" + name);
}

Text DistinctBookPath(const Text& folder, std::string_view title, std::string_view source,
                      std::string_view extension, std::size_t reservedBytes,
                      const std::function<bool(const Text&)>& taken) {
    Text path;
    for (int n = 0; n < kMaxNumberedNames; ++n) {
        path = PathInFolder(folder, NumberedFileName(title, source, n, extension, reservedBytes));
        if (!taken(path)) {
            break;
        }
    }
    return path;
}

void CreateFolderOf(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
}

std::filesystem::path BackupPathOf(const std::filesystem::path& file) {
    std::string stem = file.stem().native();
    const std::string kept = file.extension().native() + std::string(kBackupSuffix);
    while (!stem.empty() && stem.size() + kept.size() > kMaxFileNameBytes) {
        // Drop one whole UTF-8 character: its continuation bytes, then its first byte.
        while (!stem.empty() && (static_cast<unsigned char>(stem.back()) & 0xC0) == 0x80) {
            stem.pop_back();
        }
        if (!stem.empty()) {
            stem.pop_back();
        }
    }
    return file.parent_path() / (stem + kept);
}

ChosenFormat ChooseBookFormat(const DownloadEnvironment& env) {
    if (env.formatOverride) {
        return {*env.formatOverride, {}};
    }
    const Text value = ReadSetting(env.settingsFile, DownloaderSection(), FormatKey());
    if (value.empty()) {
        return {};
    }
    if (const std::optional<BookFormat> format = BookFormatFromSetting(value)) {
        return {*format, {}};
    }
    return {BookFormat::kGbkText, value};
}

}  // namespace vazoz
