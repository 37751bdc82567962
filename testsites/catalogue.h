// The generated catalogue: novels of both sites with their hard cases, their chapters and the
// ranking order. Everything is UTF-8 and addressed by path; hosts are added by the pages.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testsites/stand_in.h"

namespace vazoz::testsites {

// One paragraph of a chapter or synopsis: as the page holds it and as the program keeps it.
struct Paragraph {
    std::string raw;
    std::string clean;
};

struct NovelData {
    int index = 0;
    Site site = Site::A;
    std::optional<HardCase> hardCase;
    std::string title;
    std::string author;
    std::string category;
    int id = 0;
    std::string path;                   // the novel's page: "/biquge/1_1234/" or "/45xs/1/1234/"
    std::string searchPath;             // as the search page links it (site B: "/lewenwu/...")
    std::string bookPagePath;           // the page with cover and synopsis
    std::vector<std::string> synopsis;  // its paragraphs
    CoverKind cover = CoverKind::Jpeg;
    std::string coverPath;
    int chapterCount = 0;
    int firstChapterPage = 0;  // the page number of chapter 1; chapter n is first + n - 1
    std::vector<std::string> chapterTitles;  // of chapters 1..chapterCount
    // The chapter numbers the chapter list shows, in its order: 1..chapterCount until the
    // novel's list is changed (ListChapters).
    std::vector<int> listed;

    std::string ChapterPath(int number) const;  // site A: from the root; site B: path + link
    std::string ChapterLink(int number) const;  // as the chapter list writes it
};

class Catalogue {
  public:
    explicit Catalogue(const StandInOptions& options);

    const std::vector<NovelData>& Novels() const { return novels_; }
    const NovelData& Of(HardCase hardCase) const;
    const std::string& SearchWord(HardCase hardCase) const;

    // Chapter `number` (1-based) as paragraphs; the same every time for one seed.
    std::vector<Paragraph> ChapterParagraphs(const NovelData& novel, int number) const;

    // The novels of `site` whose title holds `word` regardless of ASCII letter case, in the
    // order the site's search page lists them: exact titles first, as a search engine ranks.
    std::vector<const NovelData*> SearchHits(Site site, std::string_view word) const;

    int RankingPages() const { return rankingPages_; }
    int RankingRowsPerPage() const { return rowsPerPage_; }
    // The novels of ranking page `page` (1-based), in row order; empty past the last page.
    std::vector<const NovelData*> RankingPage(int page) const;

    // The novel of `index` gains `count` new chapters at the end of its list, as a novel being
    // written gains them day by day: the same titles and texts every time for one seed.
    void AddChapters(int index, int count);
    // The novel's list shows `numbers` (chapters 1..chapterCount, any order, any subset), as a
    // site that renumbered or removed chapters shows them.
    void ListChapters(int index, std::vector<int> numbers);

    const NovelData* ByPath(std::string_view path) const;
    const NovelData* ByBookPage(std::string_view path) const;
    const NovelData* ByCover(std::string_view path) const;

  private:
    void Add(NovelData novel);

    std::uint64_t seed_;
    int rankingPages_;
    int rowsPerPage_;
    std::vector<NovelData> novels_;
    std::vector<int> rankingOrder_;
    std::map<std::string, int, std::less<>> byPath_;
    std::map<std::string, int, std::less<>> byBookPage_;
    std::map<std::string, int, std::less<>> byCover_;
};

// `text` with its ASCII letters in lower case; every other byte as it is.
std::string LowerAscii(std::string_view text);

// The chapter text as it stands between the site's text markers, and as the record keeps it.
Paragraph ChapterText(Site site, const std::vector<Paragraph>& paragraphs);
// The synopsis as the book page holds it, and as the details window shows it.
Paragraph SynopsisText(const NovelData& novel);

}  // namespace vazoz::testsites
