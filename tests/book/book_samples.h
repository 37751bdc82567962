// Books to write in the tests: chapters as the download hands them over (GBK titles and cleaned
// texts with the sites' line breaks and indents), and reading an EPUB back with libzip.
#pragma once

#include <zip.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "book/book_writer.h"
#include "text/text.h"

namespace vazoz::test {

struct SampleChapter {
    Text title;  // GBK
    Text text;   // GBK
};

// `count` chapters numbered from `first`, each with paragraphs of Chinese text, blank lines and
// full-width indents as cleaned pages have them.
std::vector<SampleChapter> SampleChapters(int count, int first = 0, int paragraphs = 4);
// Chapters whose text and titles try to break the XML: markup characters, "]]>", control
// bytes, a title of spaces only.
std::vector<SampleChapter> HostileChapters();

BookInfo SampleInfo(Bytes cover = {});

// Writes the chapters through a writer of `format`, begun anew or continued from `committed`;
// false when any step failed. `last`, when given, receives the checkpoint of the last chapter
// (nullopt when the format gives none, or no chapter was written).
bool WriteBook(BookWriter& writer, const std::vector<SampleChapter>& chapters, bool continuing,
               const BookCheckpoint& committed = {}, std::optional<BookCheckpoint>* last = nullptr);

// The GBK records of the chapters, joined.
Text Records(const std::vector<SampleChapter>& chapters);

// The chapter's text in UTF-8 as the book's paragraphs hold it: one entry per line that is not
// empty, without its leading spaces and full-width spaces, and without the bytes XML forbids.
std::vector<std::string> ExpectedParagraphs(const Text& gbkText);

// An EPUB read back with libzip.
class EpubReader {
  public:
    explicit EpubReader(const std::filesystem::path& book);
    ~EpubReader();
    EpubReader(const EpubReader&) = delete;
    EpubReader& operator=(const EpubReader&) = delete;

    bool IsOpen() const { return zip_ != nullptr; }
    std::vector<std::string> Names() const;
    std::optional<std::string> Entry(const std::string& name) const;
    std::optional<zip_stat_t> Stat(const std::string& name) const;

  private:
    zip_t* zip_ = nullptr;
};

// Every entry of the book in the archive's order, as (name, bytes), with the package
// document's time of writing (dcterms:modified) blanked: the one thing in which two writings of
// the same book differ. Empty when the book cannot be opened.
std::vector<std::pair<std::string, std::string>> BookContents(const std::filesystem::path& book);

// The texts between every `start` and the next `end` in order, XML entities decoded.
std::vector<std::string> ElementTexts(const std::string& document, const std::string& start,
                                      const std::string& end);

}  // namespace vazoz::test
