// An EPUB 3 book. Chapters wait in the spool (so that a stop or a crash elsewhere loses none
// of them) until Finish writes the whole archive into a temporary file beside the target and
// renames it over the target; a stop or a crash before the rename leaves the previous book as
// it was. Continuing a book copies its chapter entries unchanged from the old archive.
//
// The archive is written with each chapter's document built from the spool only while libzip
// compresses it, so a book of thousands of chapters never sits in memory as a whole.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "book/book_writer.h"
#include "book/epub_documents.h"
#include "book/memory_chapter_spool.h"
#include "book/zip_archive.h"

namespace vazoz {

class EpubBookWriter : public BookWriter {
  public:
    // Without a spool (nullptr) the chapters wait in memory.
    EpubBookWriter(std::filesystem::path target, BookInfo info, ChapterSpool* spool);
    ~EpubBookWriter() override;

    bool Spools() const override { return true; }
    BookStep KeepChaptersIn(ChapterSpool& spool) override;
    bool WantsCover() const override { return true; }
    bool HoldsCommitted(const CommittedBook& committed) const override;

    BookStep BeginNew() override;
    BookStep Continue(const BookCheckpoint& committed) override;
    ChapterAdded AddChapter(std::string_view title, std::string_view cleanText) override;
    void SetCover(Bytes cover) override { info_.cover = std::move(cover); }
    BookStep Finish() override;
    void Abort() override;

    const std::filesystem::path& Path() const override { return target_; }
    int ChapterCount() const override { return added_; }

    // The temporary file the book is written to before it replaces the target.
    static std::filesystem::path WorkPath(const std::filesystem::path& target);

    // libzip writes the work file as "<work file>.XXXXXX" first and renames it when complete:
    // the book's folder must take a name this many bytes longer than the book's own.
    static constexpr std::string_view kWorkSuffix = kEpubWorkSuffix;
    static constexpr std::size_t kZipTempSuffixSize = kZipTempSuffixBytes;
    static constexpr std::size_t kWorkNameExtraBytes = kWorkSuffix.size() + kZipTempSuffixSize;

  private:
    struct HeldChapter {
        EpubChapter nav;
        std::optional<zip_uint64_t> oldEntry;  // its entry in the old book, when it has one
    };

    void Reset();
    // Reset(), then whether the folder takes the book's work files; false (not begun) if not.
    bool Start();
    void ReadOldBook();
    void TakeSpooledChapters();
    void RemoveLeftovers() const;
    bool WriteArchive();
    bool Fail(int error);
    bool Begin();
    bool Resume();
    bool Add(std::string_view title, std::string_view cleanText);
    bool Complete();
    // Done, or the first failure.
    BookStep StepOf(bool done) const;

    std::filesystem::path target_;
    std::filesystem::path work_;
    BookInfo info_;
    std::unique_ptr<MemoryChapterSpool> ownSpool_;
    ChapterSpool* spool_;

    bool begun_ = false;
    ZipArchive old_;
    std::optional<zip_uint64_t> oldCoverEntry_;
    std::optional<CoverPicture> oldCover_;
    std::vector<HeldChapter> chapters_;
    int nextPosition_ = 0;
    std::string identifier_;
    int added_ = 0;
    int error_ = 0;
};

}  // namespace vazoz
