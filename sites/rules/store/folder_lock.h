// The lock of the source folder. Every change of the folder (an import, a source switched on or
// off, a removal), of whichever process or window, reads the files it changes, chooses new names
// and renames its new files into place while it holds the lock, so that no change is built on
// what another one is replacing and every change of every process is kept.
//
// The lock is flock(2) on the file ".lock" in the folder, which the kernel drops when its holder
// closes it or ends in any way, a kill included. The file also holds the folder's generation: a
// count that every finished change raises, so that a store that read the folder at one
// generation knows, once it holds the lock, whether anyone has changed the folder since. Readers
// (a search) take no lock: every file is replaced whole by a rename, so a reader sees the old
// file or the new one.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "text/expected.h"
#include "text/unique_fd.h"

namespace vazoz::rules {

// How long a change waits for another one to finish before it gives up.
inline constexpr std::chrono::seconds kFolderLockWait{30};

class SourceFolderLock {
  public:
    // Makes the folder when missing and waits (at most kFolderLockWait, then
    // std::errc::timed_out) for the lock.
    static Expected<SourceFolderLock, std::error_code> Take(const std::filesystem::path& folder);

    // The folder's generation when the lock was taken, raised by Raise.
    std::uint64_t generation() const { return generation_; }
    // Says that a change of the folder is done (its files are renamed into place or removed).
    void Raise();

  private:
    SourceFolderLock(UniqueFd fd, std::uint64_t generation)
        : fd_(std::move(fd)), generation_(generation) {}

    UniqueFd fd_;  // the lock is held while it is open
    std::uint64_t generation_ = 0;
};

// The folder's generation as a reader sees it, without the lock: 0 when there is no lock file.
std::uint64_t ReadFolderGeneration(const std::filesystem::path& folder);

}  // namespace vazoz::rules
