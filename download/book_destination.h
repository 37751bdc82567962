// Where a download's books go and in which format, from the settings of [下载器] and the
// overrides of the environment.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "download/book_format.h"
#include "download/download_environment.h"

namespace vazoz {

// 储存目录, or the environment's folder when it names one; the default folder when neither does.
Text DownloadFolder(const DownloadEnvironment& env);

// `path` with every run of "/" made one, and without a "/" at its end (the root stays "/"). A
// folder setting may end with "/" (the default folder does) or hold "//", and a stored path
// names its file one way only. Works on GBK as on UTF-8: "/" is never part of a character.
std::string WithoutDoubledSlashes(std::string_view path);

// `name` in `folder`, joined by one "/".
Text PathInFolder(const Text& folder, const Text& name);

// The path in `folder` of the book of the novel `title` from `source`: the first of
// NumberedFileName's names (0, 1, 2, ...) whose path `taken` does not refuse, so that two novels
// of one title never share one file. `reservedBytes` as for SafeFileName.
Text DistinctBookPath(const Text& folder, std::string_view title, std::string_view source,
                      std::string_view extension, std::size_t reservedBytes,
                      const std::function<bool(const Text&)>& taken);

// Creates the folder that `file` goes into, with every missing folder above it, as downloaders
// do. A folder that cannot be made shows, with the system's reason, when the file is opened.
void CreateFolderOf(const std::filesystem::path& file);

// "<file>.bak" beside `file`, where a book that was changed is kept when it is downloaded anew;
// when that name would be too long, the part before the extension is cut at a character.
std::filesystem::path BackupPathOf(const std::filesystem::path& file);

struct ChosenFormat {
    BookFormat format = BookFormat::kGbkText;
    // The setting's value when it named no format (the text file is written instead); empty
    // when the value was fine or absent.
    Text invalidSetting;
};

// The environment's format, else the setting 输出格式 ("TXT" when it is absent or empty).
ChosenFormat ChooseBookFormat(const DownloadEnvironment& env);

}  // namespace vazoz
