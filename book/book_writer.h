// Writing one novel's book, whatever its format: the download job and the update hand it the
// chapters in the order of the novel's list and never learn which kind of file comes out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "book/chapter_spool.h"
#include "book/file_error_reason.h"
#include "book/text_book_check.h"
#include "book/text_hash.h"
#include "settings/book_format.h"
#include "text/expected.h"
#include "text/text.h"

namespace vazoz {

// What the book says about its novel; every field may be empty.
struct BookInfo {
    Text title;     // GBK
    Text author;    // GBK
    Text novelUrl;  // GBK (in practice ASCII)
    Bytes cover;    // the picture's bytes as fetched; used only when they are a JPEG, PNG or GIF
};

// Where a text book stands after a chapter's record: the file's size and the running hash of its
// bytes up to there, kept as they are written so that nobody reads them back. The shelf commits
// it with the chapter, and Continue cuts the file back to it.
struct BookCheckpoint {
    std::uint64_t size = 0;
    TextHash hash = kEmptyTextHash;

    bool operator==(const BookCheckpoint&) const = default;
};

// A step of writing a book: done, or the fault of the first failure.
using BookStep = Expected<void, FileFault>;
// A chapter added: where the book stands now, nullopt for a format whose chapters wait
// elsewhere (an EPUB's in its spool), or the fault of the first failure.
using ChapterAdded = Expected<std::optional<BookCheckpoint>, FileFault>;

// What the shelf committed of a book, for BookWriter::HoldsCommitted.
struct CommittedBook {
    int chapters = 0;  // the chapters committed: the list's first ones, in its order
    // Where a text file stood after the last of them; nullopt when the shelf could not say.
    std::optional<CommittedText> text;
    // The title (GBK) of the chapter whose record would come next, nullopt when none would.
    std::optional<std::string_view> nextTitle;
};

// Each format keeps its own quirks behind this interface: whether its chapters wait in a spool,
// whether it shows a cover, how it tells that a book is still what the shelf committed. The jobs
// ask; they never name a format.
class BookWriter {
  public:
    virtual ~BookWriter() = default;

    // Whether the chapters wait in a spool until Finish writes the book whole (an EPUB's do):
    // such a book is given its novel's spool on the shelf (KeepChaptersIn), where they outlive
    // a stop or a crash, and a book with nothing to add and nothing waiting is left as it is.
    virtual bool Spools() const = 0;
    // The chapters wait in `spool` from now on. Given before the book is begun or continued,
    // Continue takes the chapters `spool` holds; given after, `spool` is emptied and the
    // chapters waiting so far move into it. The fault of a chapter that did not move. A
    // format that does not spool ignores it.
    virtual BookStep KeepChaptersIn(ChapterSpool& spool) = 0;

    // Whether the book shows the novel's cover (an EPUB does): its details are read beside the
    // chapters and the picture handed over with SetCover.
    virtual bool WantsCover() const = 0;

    // Whether the book at Path() still holds what the shelf committed of it, so that Continue
    // may go on from there; otherwise the novel is downloaded anew. A text file: its committed
    // bytes unchanged (TextBookIsAsCommitted). An EPUB (given its spool first): its chapter
    // entries are the first committed chapters (none when it is missing), and every committed
    // chapter after them waits in the spool.
    virtual bool HoldsCommitted(const CommittedBook& committed) const = 0;

    // Starts the book afresh: an existing file of the same path is replaced (at once for a text
    // file, when the book is finished for an EPUB, which checks at once that its folder takes
    // its work files).
    virtual BookStep BeginNew() = 0;
    // Continues the book at the path from `committed`, the checkpoint of the last chapter that
    // was committed (the empty one when none was). A text file is first cut back to it, then
    // appended to; an EPUB keeps the chapters of the existing book and those waiting in the
    // spool, and gives no checkpoints. A missing book is begun afresh.
    virtual BookStep Continue(const BookCheckpoint& committed) = 0;

    // Adds the next chapter (GBK title and cleaned text). A text file has its record once this
    // succeeds; an EPUB keeps the chapter in its spool until Finish.
    virtual ChapterAdded AddChapter(std::string_view title, std::string_view cleanText) = 0;

    // The cover picture of the novel, when it arrives after the book was begun (its details are
    // read while the chapters download); Finish uses it as one given at the start. A text file
    // has no cover.
    virtual void SetCover(Bytes cover) = 0;

    // Completes the book at Path(): for an EPUB the whole archive is written beside the target
    // and renamed over it, then the spool is emptied. A text file that is no longer at Path()
    // (it or its folder was removed or replaced meanwhile) fails with kFileMovedAway.
    virtual BookStep Finish() = 0;
    // Stops without completing: a text file keeps its complete records, an EPUB leaves the
    // previous book (if any) untouched and its chapters in the spool for a later Continue.
    virtual void Abort() = 0;

    virtual const std::filesystem::path& Path() const = 0;
    // The chapters added since the book was begun or continued.
    virtual int ChapterCount() const = 0;
};

// The writer of `format` for the book at `target`. An EPUB keeps its chapters in `spool` until
// it is finished; without a spool (nullptr) it keeps them in memory.
std::unique_ptr<BookWriter> MakeBookWriter(BookFormat format, const std::filesystem::path& target,
                                           const BookInfo& info, ChapterSpool* spool);

}  // namespace vazoz
