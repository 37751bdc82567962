#include "download/download_destination.h"

#include <optional>

#include "settings/ini_file.h"
#include "settings/paths.h"

namespace vazoz {

Text DownloadFolder(const DownloadEnvironment& env) {
    if (!env.folderOverride.empty()) {
        return env.folderOverride;
    }
    Text folder = ReadSetting(env.settingsFile, DownloaderSection(), FolderKey());
    return folder.empty() ? DefaultDownloadFolder() : folder;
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
