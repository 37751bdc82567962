// The chapters an EPUB of this program holds: its entries named by ChapterFileName. An update
// copies them into the new book unchanged, and before that checks that the book still holds
// the chapters the shelf recorded.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "download/zip_archive.h"

namespace vazoz {

struct ChapterEntry {
    int position = 0;        // the chapter's place in the novel's list, from 0
    zip_uint64_t index = 0;  // the entry's index in the archive
};

// The chapter entries of an open book, ascending by position.
std::vector<ChapterEntry> ChapterEntries(const ZipArchive& book);

// The positions of the chapter entries of the book at `path`, ascending; nullopt when the file
// cannot be opened as an archive (garbage, a book cut short, an unreadable file).
std::optional<std::vector<int>> ChapterPositionsOfBook(const std::filesystem::path& path);

}  // namespace vazoz
