#include "download/epub_chapter_entries.h"

#include <algorithm>
#include <string_view>

#include "download/epub_documents.h"

namespace vazoz {

std::vector<ChapterEntry> ChapterEntries(const ZipArchive& book) {
    std::vector<ChapterEntry> chapters;
    const zip_int64_t entries = zip_get_num_entries(book.get(), 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const auto entry = static_cast<zip_uint64_t>(i);
        const char* name = zip_get_name(book.get(), entry, 0);
        if (name == nullptr) {
            continue;
        }
        if (const std::optional<int> position = ChapterPositionOfEntry(std::string_view(name))) {
            chapters.push_back({*position, entry});
        }
    }
    std::sort(chapters.begin(), chapters.end(),
              [](const ChapterEntry& a, const ChapterEntry& b) { return a.position < b.position; });
    return chapters;
}

std::optional<std::vector<int>> ChapterPositionsOfBook(const std::filesystem::path& path) {
    int error = 0;
    // The consistency check also refuses an archive whose entries do not match its directory.
    const ZipArchive book = ZipArchive::Open(path, ZIP_RDONLY | ZIP_CHECKCONS, error);
    if (!book) {
        return std::nullopt;
    }
    std::vector<int> positions;
    for (const ChapterEntry& chapter : ChapterEntries(book)) {
        positions.push_back(chapter.position);
    }
    return positions;
}

}  // namespace vazoz
