#include "book/memory_chapter_spool.h"

namespace vazoz {

bool MemoryChapterSpool::Put(const SpooledChapter& chapter) {
    chapters_[chapter.position] = chapter;
    return true;
}

std::vector<int> MemoryChapterSpool::Positions() const {
    std::vector<int> positions;
    positions.reserve(chapters_.size());
    for (const auto& [position, chapter] : chapters_) {
        positions.push_back(position);
    }
    return positions;
}

bool MemoryChapterSpool::Get(int position, SpooledChapter& chapter) const {
    const auto found = chapters_.find(position);
    if (found == chapters_.end()) {
        return false;
    }
    chapter = found->second;
    return true;
}

void MemoryChapterSpool::Clear() {
    chapters_.clear();
}

}  // namespace vazoz
