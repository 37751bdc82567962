// The manifest half of StandIn: what the catalogue holds and what the program must make of
// it, in the program's own encoding (GBK), computed from the data the pages are built from.
#include "net/encoding.h"
#include "testsites/markers.h"
#include "testsites/router.h"
#include "testsites/stand_in_impl.h"

namespace vazoz::testsites {

void StandIn::Impl::BuildManifest() {
    for (const NovelData& data : catalogue.Novels()) {
        NovelInfo novel;
        novel.index = data.index;
        novel.site = data.site;
        novel.hardCase = data.hardCase;
        novel.source = SiteName(data.site);
        novel.title = Utf8ToGbk(data.title);
        novel.author = Utf8ToGbk(data.author);
        novel.url = base + data.path;
        novel.searchLink = base + data.searchPath;
        novel.bookPageUrl = base + data.bookPagePath;
        novel.latestChapter = data.chapterCount > 0 ? Utf8ToGbk(data.chapterTitles.back()) : "";
        novel.synopsis = Utf8ToGbk(SynopsisText(data).clean);
        novel.cover = data.cover;
        novel.coverUrl = base + data.coverPath;
        novel.coverBytes = Bytes{CoverBytes(data)};
        novel.chapterCount = data.chapterCount;
        novels.push_back(std::move(novel));
    }
}

const std::vector<NovelInfo>& StandIn::Novels() const {
    return impl_->novels;
}

std::vector<NovelInfo> StandIn::NovelsNow() const {
    const std::shared_lock lock(impl_->catalogueMutex);
    return impl_->novels;
}

const NovelInfo& StandIn::Novel(HardCase hardCase) const {
    return impl_->novels[static_cast<std::size_t>(impl_->catalogue.Of(hardCase).index)];
}

Text StandIn::SearchWord(HardCase hardCase) const {
    return Utf8ToGbk(impl_->catalogue.SearchWord(hardCase));
}

std::vector<const NovelInfo*> StandIn::NovelsTitled(std::string_view title) const {
    std::vector<const NovelInfo*> found;
    for (const NovelInfo& novel : impl_->novels) {
        if (novel.title == title) {
            found.push_back(&novel);
        }
    }
    return found;
}

ChapterInfo StandIn::Chapter(const NovelInfo& novel, int number) const {
    std::shared_lock lock(impl_->catalogueMutex);
    const NovelData& data = impl_->catalogue.Novels()[static_cast<std::size_t>(novel.index)];
    ChapterInfo chapter;
    if (number < 1 || number > static_cast<int>(data.listed.size())) {
        return chapter;
    }
    const int shown = data.listed[static_cast<std::size_t>(number - 1)];
    const std::string& title = data.chapterTitles[static_cast<std::size_t>(shown - 1)];
    chapter.number = number;
    chapter.title = Utf8ToGbk(title);
    // Site A's list links are made absolute with the bare host; site B's follow the novel URL.
    chapter.url = data.site == Site::A ? impl_->host + data.ChapterPath(shown)
                                       : impl_->base + data.ChapterPath(shown);
    const Paragraph text = ChapterText(data.site, impl_->catalogue.ChapterParagraphs(data, shown));
    chapter.record = Utf8ToGbk(title + "\r\n\r\n" + text.clean + "\r\n");
    return chapter;
}

std::vector<ChapterInfo> StandIn::Chapters(const NovelInfo& novel) const {
    std::vector<ChapterInfo> chapters;
    for (int n = 1; n <= novel.chapterCount; ++n) {
        chapters.push_back(Chapter(novel, n));
    }
    return chapters;
}

Text StandIn::DownloadedFile(const NovelInfo& novel) const {
    Text file;
    for (int n = 1; n <= novel.chapterCount; ++n) {
        file += Chapter(novel, n).record;
    }
    return file;
}

void StandIn::AddChapters(const NovelInfo& novel, int count) {
    impl_->Grow(novel.index, count);
}

void StandIn::ListChapters(const NovelInfo& novel, std::vector<int> numbers) {
    std::unique_lock lock(impl_->catalogueMutex);
    impl_->catalogue.ListChapters(novel.index, std::move(numbers));
    impl_->RefreshNovel(novel.index);
}

void StandIn::Impl::RefreshNovel(int index) {
    const NovelData& data = catalogue.Novels()[static_cast<std::size_t>(index)];
    NovelInfo& novel = novels[static_cast<std::size_t>(index)];
    novel.chapterCount = static_cast<int>(data.listed.size());
    novel.latestChapter =
        data.listed.empty()
            ? Text()
            : Utf8ToGbk(data.chapterTitles[static_cast<std::size_t>(data.listed.back() - 1)]);
    RefreshRuleNovel(index);  // the same novel on the rule sites
}

std::vector<ExpectedRow> StandIn::SearchRows(std::string_view word) const {
    const std::string utf8Word = GbkToUtf8(word);
    std::vector<const NovelData*> exact;
    // Site A gives its first exact hit only, site B every one, in the order its page lists.
    for (Site site : {Site::A, Site::B}) {
        for (const NovelData* hit : impl_->catalogue.SearchHits(site, utf8Word)) {
            if (hit->title == utf8Word) {
                exact.push_back(hit);
                if (site == Site::A) {
                    break;
                }
            }
        }
    }
    std::vector<ExpectedRow> rows;
    for (const NovelData* hit : exact) {
        const NovelInfo& novel = impl_->novels[static_cast<std::size_t>(hit->index)];
        // Site B's piece end begins with a line break, which the pattern engine matches at the
        // line feed: the carriage return before it stays at the end of the author text.
        const std::string author =
            markers::kAuthorLabel + hit->author + (hit->site == Site::B ? "\r" : "");
        rows.push_back(ExpectedRow{std::to_string(rows.size() + 1), Text(word), Utf8ToGbk(author),
                                   novel.latestChapter, novel.url, novel.source});
    }
    return rows;
}

std::vector<ExpectedRow> StandIn::RankingRows() const {
    std::vector<ExpectedRow> rows;
    for (int page = 1; page <= impl_->catalogue.RankingPages(); ++page) {
        for (const NovelData* entry : impl_->catalogue.RankingPage(page)) {
            const NovelInfo& novel = impl_->novels[static_cast<std::size_t>(entry->index)];
            rows.push_back(ExpectedRow{std::to_string(rows.size() + 1), novel.title, novel.author,
                                       novel.latestChapter, novel.url, novel.source});
        }
    }
    return rows;
}

int StandIn::RankingPageCount() const {
    return impl_->catalogue.RankingPages();
}

}  // namespace vazoz::testsites
