// Downloads and updates against the in-process stand-in, with the shelf in the temporary HOME's
// cache folder, as every download of the program keeps it.
#pragma once

#include <string>
#include <vector>

#include "shelf/bookshelf.h"
#include "shelf/download_job.h"
#include "shelf/update_job.h"
#include "tests/download/download_fixture.h"

namespace vazoz::test {

class UpdateFixture : public DownloadFixture {
  public:
    using DownloadFixture::DownloadFixture;

    // Downloads the novel (its own row) in `format`; the novel's id on the shelf, 0 when it is
    // not there.
    ShelfId Download(const testsites::NovelInfo& novel, BookFormat format = BookFormat::kGbkText,
                     RecordingSink* sink = nullptr);
    // Updates the novel; the number of novels whole afterwards.
    int Update(ShelfId novel, RecordingSink& sink, BookFormat format = BookFormat::kGbkText);
    DownloadEnvironment EnvironmentIn(BookFormat format) const;

    ShelfEntry EntryOf(ShelfId novel) const;
    std::filesystem::path BookOf(const testsites::NovelInfo& novel, BookFormat format) const;
};

// The log lines of the fixed clock.
Text UpdatingLine(const Text& title);
Text NovelEndLine(const Text& title, const char* what);
Text TotalLine();

// Expects the book to hold the entries of `expected`, a clean download's, in the same order and
// with the same bytes (the time of writing aside).
void ExpectSameBook(const std::filesystem::path& book, const std::filesystem::path& expected);

// The bytes iconv(3) makes of GBK text in UTF-8.
std::string IconvToUtf8(const std::string& gbk);

}  // namespace vazoz::test
