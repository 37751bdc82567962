// Writing one novel's book, whatever its format: the download job and the update hand it the
// chapters in the order of the novel's list and never learn which kind of file comes out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "download/book_format.h"
#include "download/chapter_spool.h"
#include "download/text_hash.h"
#include "text/text.h"

namespace vazoz {

// What the book says about its novel; every field may be empty.
struct BookInfo {
    Text title;     // GBK
    Text author;    // GBK
    Text novelUrl;  // GBK (in practice ASCII)
    Bytes cover;    // the picture's bytes as fetched; used only when they are a JPEG, PNG or GIF
};

class BookWriter {
  public:
    virtual ~BookWriter() = default;

    // Starts the book afresh: an existing file of the same path is replaced (at once for a text
    // file, when the book is finished for an EPUB, which checks at once that its folder takes
    // its work files). false on failure; see Error().
    virtual bool BeginNew() = 0;
    // Continues the book at the path. A text file is first cut back to `committedTextSize`, the
    // size after its last committed record, then appended to; an EPUB keeps the chapters of the
    // existing book and those waiting in the spool, and `committedTextSize` means nothing to it.
    // A missing book is begun afresh.
    virtual bool Continue(std::uint64_t committedTextSize) = 0;

    // Adds the next chapter (GBK title and cleaned text). A text file has its record once this
    // returns true; an EPUB keeps the chapter in its spool until Finish.
    virtual bool AddChapter(std::string_view title, std::string_view cleanText) = 0;

    // Completes the book at Path(): for an EPUB the whole archive is written beside the target
    // and renamed over it, then the spool is emptied. A text file that is no longer at Path()
    // (it or its folder was removed or replaced meanwhile) fails with kFileMovedAway.
    virtual bool Finish() = 0;
    // Stops without completing: a text file keeps its complete records, an EPUB leaves the
    // previous book (if any) untouched and its chapters in the spool for a later Continue.
    virtual void Abort() = 0;

    virtual const std::filesystem::path& Path() const = 0;
    // The errno of the first failure (or kFileMovedAway); 0 when none.
    virtual int Error() const = 0;
    // Text formats: the file's size after the last complete record. nullopt for an EPUB.
    virtual std::optional<std::uint64_t> TextSize() const = 0;
    // Text formats: the running hash of the file's bytes up to the last complete record, kept
    // as they are written so that nobody reads them back. nullopt for an EPUB.
    virtual std::optional<TextHash> TextHashValue() const = 0;
    // The chapters added since the book was begun or continued.
    virtual int ChapterCount() const = 0;
};

// The writer of `format` for the book at `target`. An EPUB keeps its chapters in `spool` until
// it is finished; without a spool (nullptr) it keeps them in memory.
std::unique_ptr<BookWriter> MakeBookWriter(BookFormat format, const std::filesystem::path& target,
                                           const BookInfo& info, ChapterSpool* spool);

}  // namespace vazoz
