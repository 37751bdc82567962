#include "shelf/shelf_chapter_spool.h"

namespace vazoz {

bool ShelfChapterSpool::Put(const SpooledChapter& chapter) {
    const ShelfResult<bool> kept = shelf_.SpoolChapter(novel_, chapter);
    Note(kept);
    return kept.value_or(false);
}

std::vector<int> ShelfChapterSpool::Positions() const {
    ShelfResult<std::vector<int>> positions = shelf_.SpooledPositions(novel_);
    Note(positions);
    return std::move(positions).value_or(std::vector<int>());
}

bool ShelfChapterSpool::Get(int position, SpooledChapter& chapter) const {
    ShelfResult<std::optional<SpooledChapter>> held = shelf_.SpooledChapterAt(novel_, position);
    Note(held);
    if (!held || !held->has_value()) {
        return false;
    }
    chapter = std::move(**held);
    return true;
}

void ShelfChapterSpool::Clear() {
    const ShelfResult<void> dropped = shelf_.DropSpooled(novel_);
    Note(dropped);
    if (dropped) {
        // Only room is lost when this fails (another process keeps the lock): the next clear
        // reclaims these pages too.
        static_cast<void>(shelf_.ReclaimFreePages());
    }
}

bool ShelfChapterSpool::NovelRemoved() const {
    const ShelfResult<std::optional<ShelfEntry>> entry = shelf_.Entry(novel_);
    Note(entry);
    return entry && !entry->has_value();
}

int ShelfChapterSpool::Error() const {
    return fault_ ? ErrnoOfShelfFault(*fault_) : 0;
}

void ShelfChapterSpool::DropFrom(int position) {
    Note(shelf_.DropSpooled(novel_, position));
}

}  // namespace vazoz
