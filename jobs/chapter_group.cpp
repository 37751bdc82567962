#include "jobs/chapter_group.h"

#include <utility>

namespace vazoz {

void ChapterGroup::Add(Bookshelf& shelved, ShelfChapter chapter, std::optional<TextHash> fileHash) {
    const auto now = std::chrono::steady_clock::now();
    if (waiting_.empty()) {
        firstAdded_ = now;
    }
    shelved_ = &shelved;
    waiting_.push_back(std::move(chapter));
    lastHash_ = fileHash;
    if (waiting_.size() >= kMostChapters || now - firstAdded_ >= kLongestWait) {
        Commit();
    }
}

void ChapterGroup::Commit() {
    if (waiting_.empty()) {
        return;
    }
    // A novel taken off the shelf meanwhile records nothing more.
    shelf_.Note(shelved_->RecordChapters(novel_, waiting_, lastHash_));
    waiting_.clear();
}

}  // namespace vazoz
