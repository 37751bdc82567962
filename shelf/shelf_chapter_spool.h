// The chapters of one novel's EPUB in progress, kept in the bookshelf: each Put is committed
// before it returns, so the chapters survive a stop or a crash of the program until the book
// is written and Clear drops them.
#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "book/chapter_spool.h"
#include "shelf/bookshelf.h"

namespace vazoz {

class ShelfChapterSpool final : public ChapterSpool {
  public:
    // Told of the fault of every call of the spool that failed, as it comes.
    using FaultObserver = std::function<void(const ShelfFault&)>;

    // `shelf` must outlive the spool; `novel` is an entry on it.
    ShelfChapterSpool(Bookshelf& shelf, ShelfId novel, FaultObserver observer = {})
        : shelf_(shelf), novel_(novel), observer_(std::move(observer)) {}

    bool Put(const SpooledChapter& chapter) override;
    std::vector<int> Positions() const override;
    bool Get(int position, SpooledChapter& chapter) const override;
    void Clear() override;
    // That of the last call's fault.
    int Error() const override;

    // Whether the novel is no longer on the shelf (taken off it by someone else while its book
    // was being written): its chapters went with it, and Put keeps no more.
    bool NovelRemoved() const;

    // Drops the chapters from `position` on: kept by a download that stopped before their
    // rows on the shelf were committed, they would otherwise come into the book twice.
    void DropFrom(int position);

  private:
    // Keeps the fault of a call on the shelf (none when it worked) and tells the observer.
    template <class T>
    void Note(const ShelfResult<T>& result) const {
        fault_.reset();
        if (!result) {
            fault_ = result.error();
            if (observer_) {
                observer_(*fault_);
            }
        }
    }

    Bookshelf& shelf_;
    ShelfId novel_;
    FaultObserver observer_;
    mutable std::optional<ShelfFault> fault_;  // of the last call
};

}  // namespace vazoz
