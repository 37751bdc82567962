// The crash tests must kill a download between the moment a chapter's record reaches the file
// and the moment its row is committed on the shelf, a window too short to hit from outside.
// When the environment variable VAZOZ_TEST_PAUSE_AFTER_WRITE holds a chapter's position (from
// 0), the download of the test program vazoz-cli-pausing sleeps for a minute right after
// writing that chapter, before committing it (DownloadEnvironment::afterChapterWritten), and
// says so on its standard error first (kPausedNote), for the test to kill it then.
#pragma once

#include <string_view>

namespace vazoz {

inline constexpr std::string_view kPausedNote = "paused after the chapter's record\n";

class PauseAfterWriteHook {
  public:
    PauseAfterWriteHook();  // reads the variable
    // Whether the variable names a position.
    bool Armed() const { return position_ >= 0; }
    // Sleeps when `position` is the one the variable names.
    void AfterWrite(int position) const;

  private:
    int position_ = -1;
};

}  // namespace vazoz
