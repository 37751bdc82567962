// The chapters of a book written but not yet committed on the shelf. One transaction a chapter
// costs more than a loopback request, so the rows are committed in groups: when 64 wait, when
// the first of them has waited 100 ms, when the download pauses (before a retry's wait, or
// after 100 ms without a chapter), and whenever the download ends or the shelf fails. The
// file always holds every record before its row is committed, so a resume after a crash cuts
// the file back to the last commit and loses only what was not committed.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

#include "book/text_hash.h"
#include "jobs/novel_writing.h"
#include "shelf/bookshelf.h"

namespace vazoz {

class ChapterGroup {
  public:
    static constexpr std::size_t kMostChapters = 64;
    static constexpr std::chrono::milliseconds kLongestWait{100};

    ChapterGroup(JobShelf& shelf, ShelfId novel) : shelf_(shelf), novel_(novel) {}
    // Commits what still waits, for a download that ended without saying so.
    ~ChapterGroup() { Commit(); }
    ChapterGroup(const ChapterGroup&) = delete;
    ChapterGroup& operator=(const ChapterGroup&) = delete;

    // Adds a chapter whose record is in the file; `fileHash` is that of the file up to the
    // chapter's size (none for an EPUB). Commits the group when it is full or old enough.
    void Add(Bookshelf& shelved, ShelfChapter chapter, std::optional<TextHash> fileHash);
    // Commits the waiting chapters in one transaction; a failure is kept by the job's shelf.
    void Commit();

  private:
    JobShelf& shelf_;
    ShelfId novel_;
    Bookshelf* shelved_ = nullptr;
    std::vector<ShelfChapter> waiting_;
    std::optional<TextHash> lastHash_;
    std::chrono::steady_clock::time_point firstAdded_;
};

}  // namespace vazoz
