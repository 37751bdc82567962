// Where the chapters of a book in progress wait until the book is written whole. An EPUB is
// one archive written at the end, so its chapters must outlive a stop or a crash somewhere
// else: the bookshelf keeps them; without a shelf they wait in memory.
#pragma once

#include <vector>

#include "text/text.h"

namespace vazoz {

struct SpooledChapter {
    int position = 0;  // the chapter's place in the novel's list, from 0
    Text title;        // GBK
    Text text;         // GBK, cleaned as the text file's record holds it
};

class ChapterSpool {
  public:
    virtual ~ChapterSpool() = default;

    // Keeps the chapter (replacing one at the same position); durable when it returns true.
    virtual bool Put(const SpooledChapter& chapter) = 0;
    // The positions held, ascending.
    virtual std::vector<int> Positions() const = 0;
    // false when the spool holds no chapter at `position`.
    virtual bool Get(int position, SpooledChapter& chapter) const = 0;
    // Drops every chapter (the book that needed them has been written).
    virtual void Clear() = 0;

    // Why the last call failed, as the errno a file would have given for it (ENOSPC for a full
    // disk, EFBIG past the file-size limit); 0 when there is no such reason.
    virtual int Error() const = 0;
};

}  // namespace vazoz
