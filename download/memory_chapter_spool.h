// A chapter spool that lives as long as the object: for a book written without a shelf, where
// nothing has to outlive the process.
#pragma once

#include <map>

#include "download/chapter_spool.h"

namespace vazoz {

class MemoryChapterSpool : public ChapterSpool {
  public:
    bool Put(const SpooledChapter& chapter) override;
    std::vector<int> Positions() const override;
    bool Get(int position, SpooledChapter& chapter) const override;
    void Clear() override;
    int Error() const override { return 0; }  // nothing of it can fail

  private:
    std::map<int, SpooledChapter> chapters_;
};

}  // namespace vazoz
