// The chapters of one novel's EPUB in progress, kept in the bookshelf: each Put is committed
// before it returns, so the chapters survive a stop or a crash of the program until the book
// is written and Clear drops them. A failure shows in the shelf's Problem().
#pragma once

#include "download/chapter_spool.h"
#include "shelf/bookshelf.h"

namespace vazoz {

class ShelfChapterSpool final : public ChapterSpool {
  public:
    // `shelf` must outlive the spool; `novel` is an entry on it.
    ShelfChapterSpool(Bookshelf& shelf, ShelfId novel) : shelf_(shelf), novel_(novel) {}

    bool Put(const SpooledChapter& chapter) override;
    std::vector<int> Positions() const override;
    bool Get(int position, SpooledChapter& chapter) const override;
    void Clear() override;
    // That of the shelf's last failure.
    int Error() const override;

    // Whether the novel is no longer on the shelf (taken off it by someone else while its book
    // was being written): its chapters went with it, and Put keeps no more.
    bool NovelRemoved() const;

    // Drops the chapters from `position` on: kept by a download that stopped before their
    // rows on the shelf were committed, they would otherwise come into the book twice.
    void DropFrom(int position);

  private:
    Bookshelf& shelf_;
    ShelfId novel_;
};

}  // namespace vazoz
