// The mark that a novel is being written. A job holds it from the moment it starts on a novel
// until the novel's book and shelf entry are left as they will stay, so that a second job (of
// another process, or of this one) that would write the same novel leaves it alone instead of
// emptying, cutting or renaming a book under the first one's hands.
//
// The locks live in one file beside the bookshelf, one byte of it per novel: the byte at a hash
// of the novel's source and URL, so the lock needs no shelf row to exist first. It is an
// open-file-description lock, which the kernel drops when its holder closes it or ends in any
// way, a kill included, so nothing is ever left to clean up.
#pragma once

#include <filesystem>
#include <string_view>

#include "text/unique_fd.h"

namespace vazoz {

class NovelLock {
  public:
    // No lock: nobody else is told, and nobody else is kept out.
    NovelLock() = default;
    // Tries once, without waiting, to take the lock of the novel `source` + `url` in
    // `lockFile` (created when missing). When the lock file cannot be used (no folder for it,
    // a file system without locks), the novel goes on without a lock, as a download goes on
    // without a shelf.
    NovelLock(const std::filesystem::path& lockFile, std::string_view source, std::string_view url);

    // Another job holds the novel: this one must leave it, and touch neither its book nor its
    // shelf entry.
    bool HeldElsewhere() const { return heldElsewhere_; }

  private:
    // Open while the lock is held: closing the descriptor, the only one of its open file
    // description, drops the lock.
    UniqueFd fd_;
    bool heldElsewhere_ = false;
};

// The mark that a job is choosing the file of a new book. A job holds it from the moment it
// looks which names are free until its novel is on the shelf under the name it took, so that
// two jobs (of this process or another) never take one name: the second one waits, then finds
// the name taken. It lives in the novels' lock file, on a byte past every novel's.
class NamingLock {
  public:
    NamingLock() = default;
    // Waits for the lock in `lockFile` (created when missing). When the lock file cannot be
    // used, the job goes on without it, as a job goes on without a shelf.
    explicit NamingLock(const std::filesystem::path& lockFile);

    // Lets the next job choose.
    void Release() { fd_.reset(); }

  private:
    UniqueFd fd_;
};

// The lock file of the novels of the bookshelf `shelfFile`; empty when that is empty.
std::filesystem::path NovelLockFile(const std::filesystem::path& shelfFile);

}  // namespace vazoz
