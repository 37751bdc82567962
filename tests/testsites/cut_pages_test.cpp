// Every kind of page, fetched through the program's own request functions and cut with its
// own text operations exactly as the program cuts it, yields what the manifest promises.
#include <gtest/gtest.h>

#include "net/encoding.h"
#include "net/http.h"
#include "net/simple_fetch.h"
#include "tests/testsites/shared_stand_in.h"
#include "testsites/markers.h"
#include "text/extract_all.h"
#include "text/text_between.h"

namespace vazoz::testsites {
namespace {

namespace m = markers;

const Text& G(const std::string& utf8) {
    return Gbk(utf8);
}

int Occurrences(const Text& text, const Text& sought) {
    int count = 0;
    for (int at = Find(text, sought); at > 0; at = Find(text, sought, at + 1)) {
        ++count;
    }
    return count;
}

const NovelInfo& Ordinary(Site site) {
    for (const NovelInfo& novel : SharedStandIn().Novels()) {
        if (!novel.hardCase && novel.site == site) {
            return novel;
        }
    }
    throw std::logic_error("no ordinary novel");
}

// --- Ranking -------------------------------------------------------------------------------

TEST(RankingPages, CutPageByPageGiveTheRowsOfAWholeRun) {
    StandIn& sites = SharedStandIn();
    const Text first = ToText(HttpRequestBytes(sites.RankingUrl(1)));
    const int pageCount = ToInteger(TextBetween(first, m::kPageCountStart, m::kPageCountEnd));
    ASSERT_EQ(pageCount, 3);

    std::vector<ExpectedRow> rows;
    for (int page = 1; page <= pageCount; ++page) {
        const Text text = ToText(HttpRequestBytes(sites.RankingUrl(page)));
        TextArray links, titles, blocks;
        ExtractAll(text, m::kRankingLinkStart, m::kQuote, links);
        ExtractAll(text, m::kRankingTitleStart, m::kQuote, titles);
        ExtractAll(text, m::kRankingBlockStart, m::kRankingBlockEnd, blocks);
        ASSERT_EQ(titles.size(), 20u);
        ASSERT_EQ(links.size(), titles.size());
        ASSERT_EQ(blocks.size(), titles.size());
        for (std::size_t j = 0; j < titles.size(); ++j) {
            TextArray texts;
            ExtractAll(blocks[j], ">", "<", texts);
            ASSERT_GE(texts.size(), 6u) << blocks[j];
            const Text source = SiteName(Find(links[j], "biquge") > 0 ? Site::A : Site::B);
            rows.push_back(
                {std::to_string(rows.size() + 1), titles[j], texts[0], texts[5], links[j], source});
        }
    }
    EXPECT_EQ(rows, sites.RankingRows());
}

TEST(RankingPages, PastTheLastPageIsNotFound) {
    const Text page = ToText(HttpRequestBytes(SharedStandIn().RankingUrl(4)));
    EXPECT_GT(Find(page, G(m::kNotFoundText)), 0);
}

// --- Search --------------------------------------------------------------------------------

Text SearchAddress(const Text& host, const Text& word, std::string_view id) {
    return host + "/cse/search?q=" + UrlEncode(word) + "&click=1&s=" + std::string(id) + "&nsid=";
}

struct SearchPages {
    Text a;  // site A's site-search, converted as the search converts it
    Text b;  // site B's search, converted by the engine's probe
};

SearchPages FetchSearchPages(const Text& word) {
    const Text host = SharedStandIn().Host();
    return {Utf8ToGbk(SimpleFetch("http://" + SearchAddress(host, word, "16829369641378287696"))),
            HttpRequestText(SearchAddress(host, word, "10812830194541318453"))};
}

std::vector<ExpectedRow> CutSearchRows(const Text& word, const SearchPages& pages) {
    const Text titleAttribute = "title=\"" + word + "\"";
    const Text& separator = G(m::kPieceSeparator);
    std::vector<ExpectedRow> rows;
    auto number = [&rows] { return std::to_string(rows.size() + 1); };
    if (Find(pages.b, titleAttribute) < 1 && Find(pages.a, titleAttribute) < 1) {
        return rows;
    }
    if (Find(pages.a, titleAttribute) > 0) {
        const Text block = TextBetween(pages.a, titleAttribute, m::kSiteABlockEnd);
        rows.push_back({number(), word,
                        Replace(TextBetween(block, m::kSiteAAuthorStart, m::kSiteAAuthorEnd),
                                m::kAuthorFiller),
                        TextBetween(block, m::kSiteALatestStart, m::kLinkEnd),
                        TextBetween(pages.a, m::kLinkStart, m::kLinkEndBeforeWord + word),
                        SiteName(Site::A)});
    }
    TextArray pieces, links;
    ExtractAll(pages.b, titleAttribute, m::kSiteBPieceEnd, pieces, {}, separator);
    ExtractAll(pages.b, m::kLinkStart, m::kLinkEndBeforeWord + word + m::kQuote, links);
    for (std::size_t i = 0; i < pieces.size() && i < links.size(); ++i) {
        const Text url = Replace(links[i], "lewenwu", "45xs");
        const Text novelPage = SimpleFetch(url);
        rows.push_back(
            {number(), word,
             Replace(TextBetween(pieces[i], m::kSiteBAuthorStart, separator), m::kAuthorFiller),
             RemoveSpan(TextBetween(novelPage, G(m::kLatestChapterLabel), m::kLinkEnd), "<", ">"),
             url, SiteName(Site::B)});
    }
    return rows;
}

struct SearchCase {
    const char* name;
    HardCase hardCase;
    std::vector<Site> rowSites;  // the sources of the rows, in table order
};

class SearchPagesCut : public testing::TestWithParam<SearchCase> {};

TEST_P(SearchPagesCut, GiveTheExactHitsOfBothSites) {
    const SearchCase& c = GetParam();
    StandIn& sites = SharedStandIn();
    const Text word = sites.SearchWord(c.hardCase);
    const SearchPages pages = FetchSearchPages(word);
    // Every case's word is listed by both services (inside longer titles, in another case or
    // as the title itself), so an empty result is the program's cut, not an empty page.
    ASSERT_GT(Find(pages.a + pages.b, m::kLinkStart), 0);

    const std::vector<ExpectedRow> rows = CutSearchRows(word, pages);
    EXPECT_EQ(rows, sites.SearchRows(word));
    std::vector<Site> rowSites;
    for (const ExpectedRow& row : rows) {
        rowSites.push_back(row.source == SiteName(Site::A) ? Site::A : Site::B);
        EXPECT_FALSE(row.author.empty());
        EXPECT_FALSE(row.latestChapter.empty());
    }
    EXPECT_EQ(rowSites, c.rowSites);
}

INSTANTIATE_TEST_SUITE_P(
    HardCases, SearchPagesCut,
    testing::Values(SearchCase{"OnBothSites", HardCase::OnBothSites, {Site::A, Site::B, Site::B}},
                    SearchCase{"OnlyInsideLongerTitles", HardCase::OnlyInsideLongerTitles, {}},
                    SearchCase{"CaseDiffers", HardCase::CaseDiffers, {}},
                    SearchCase{"ListedSeveralTimes", HardCase::ListedSeveralTimes, {Site::A}},
                    SearchCase{"SlashInTitle", HardCase::SlashInTitle, {Site::A}},
                    SearchCase{"NoCover", HardCase::NoCover, {Site::B}}),
    [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST(SearchPages, ListTheRepeatedTitleSeveralTimesAndTakeTheFirstListing) {
    StandIn& sites = SharedStandIn();
    const Text word = sites.SearchWord(HardCase::ListedSeveralTimes);
    const SearchPages pages = FetchSearchPages(word);
    EXPECT_EQ(Occurrences(pages.a, "title=\"" + word + "\""), 3);
    EXPECT_EQ(sites.SearchRows(word).at(0).url, sites.Novel(HardCase::ListedSeveralTimes).url);
}

TEST(SearchPages, LinkSiteBNovelsUnderAnAddressOnlyTheRewriteServes) {
    const NovelInfo& novel = SharedStandIn().Novel(HardCase::TrickyChaptersB);
    ASSERT_GT(Find(novel.searchLink, "lewenwu"), 0);
    ASSERT_EQ(Replace(novel.searchLink, "lewenwu", "45xs"), novel.url);
    EXPECT_GT(Find(SimpleFetch(novel.searchLink), G(m::kNotFoundText)), 0);
    EXPECT_EQ(Find(SimpleFetch(novel.url), G(m::kNotFoundText)), -1);
}

// --- Details -------------------------------------------------------------------------------

struct Details {
    Text cover;
    Text synopsis;
};

Details CutDetails(const NovelInfo& novel) {
    if (novel.site == Site::A) {
        const Text page = Utf8ToGbk(SimpleFetch(novel.url));
        return {TextBetween(page, m::kSiteACoverStart, m::kQuote),
                TextBetween(page, m::kSiteASynopsisStart, m::kSiteASynopsisEnd)};
    }
    const Text book = "http://" + TextBetween(novel.url, m::kHostStart, m::kHostEnd) + "/book/" +
                      Right(novel.url, 6) + "/index.html";
    const Text page = SimpleFetch(book);
    Text synopsis = TextBetween(page, m::kSiteBSynopsisStart, m::kSiteBSynopsisEnd);
    synopsis = Replace(synopsis, m::kNbspRun, "", 1, 20);
    synopsis = Replace(synopsis, m::kBreak, "\r\n", 1, 20);
    return {TextBetween(page, m::kSiteBCoverStart, m::kSiteBCoverEnd), synopsis};
}

class DetailsCut : public testing::TestWithParam<HardCase> {};

TEST_P(DetailsCut, GiveTheCoverAndTheSynopsisAsShown) {
    const NovelInfo& novel = SharedStandIn().Novel(GetParam());
    const Details details = CutDetails(novel);
    EXPECT_EQ(details.cover, novel.coverUrl);
    EXPECT_EQ(details.synopsis, novel.synopsis);
    ASSERT_FALSE(details.synopsis.empty());

    const Bytes picture = HttpRequestBytes(details.cover);
    switch (novel.cover) {
        case CoverKind::Jpeg:
            EXPECT_EQ(picture.raw.substr(0, 2), "\xFF\xD8");
            EXPECT_EQ(picture, novel.coverBytes);
            break;
        case CoverKind::Png:
            EXPECT_EQ(picture.raw.substr(0, 8), std::string("\x89PNG\r\n\x1A\n", 8));
            EXPECT_EQ(picture, novel.coverBytes);
            break;
        case CoverKind::None:
            EXPECT_GT(Find(SimpleFetch(details.cover), G(m::kNotFoundText)), 0);
            break;
    }
}

std::string HardCaseName(HardCase hardCase) {
    switch (hardCase) {
        case HardCase::OnBothSites:
            return "OnBothSites";
        case HardCase::OnlyInsideLongerTitles:
            return "OnlyInsideLongerTitles";
        case HardCase::CaseDiffers:
            return "CaseDiffers";
        case HardCase::ListedSeveralTimes:
            return "ListedSeveralTimes";
        case HardCase::TrickyChaptersA:
            return "TrickyChaptersA";
        case HardCase::TrickyChaptersB:
            return "TrickyChaptersB";
        case HardCase::LongSynopsis:
            return "LongSynopsis";
        case HardCase::NoCover:
            return "NoCover";
        case HardCase::SlashInTitle:
            return "SlashInTitle";
        case HardCase::SynopsisEntities:
            return "SynopsisEntities";
    }
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(HardCases, DetailsCut,
                         testing::Values(HardCase::OnBothSites, HardCase::TrickyChaptersB,
                                         HardCase::LongSynopsis, HardCase::NoCover,
                                         HardCase::SynopsisEntities, HardCase::SlashInTitle),
                         [](const testing::TestParamInfo<HardCase>& info) {
                             return HardCaseName(info.param);
                         });

TEST(DetailsPages, KeepWhatTheDetailsWindowLeavesAlone) {
    StandIn& sites = SharedStandIn();
    const Text longSynopsis = sites.Novel(HardCase::LongSynopsis).synopsis;
    EXPECT_EQ(Occurrences(longSynopsis, m::kBreak), 3);  // 23 breaks, 20 replaced
    EXPECT_EQ(Occurrences(longSynopsis, m::kNbspRun), 3);
    const Text entities = sites.Novel(HardCase::SynopsisEntities).synopsis;
    EXPECT_GT(Find(entities, "&quot;"), 0);
    EXPECT_GT(Find(entities, "&amp;"), 0);
}

TEST(DetailsPages, ServeBookPagesWhoseLastSixBytesHoldASlash) {
    int withSlash = 0;
    for (const NovelInfo& novel : SharedStandIn().Novels()) {
        if (novel.site == Site::B && Find(Right(novel.url, 6), "/") == 1) {
            ++withSlash;
            EXPECT_EQ(CutDetails(novel).synopsis, novel.synopsis) << novel.url;
        }
    }
    EXPECT_GT(withSlash, 0);
}

// --- Chapter lists and chapter texts -------------------------------------------------------

Text Clean(Text text, Site site) {
    text = Replace(text, m::kNbspRun, "\r\n", 1, 100);
    if (site == Site::A) {
        text = Replace(text, m::kReadx, "");
    }
    TextArray tags;
    for (int k = ExtractAll(text, "<", ">", tags); k > 0; --k) {
        text = RemoveSpan(text, "<", ">");
    }
    return text;
}

std::vector<ChapterInfo> CutChapters(const NovelInfo& novel,
                                     const StandIn& sites = SharedStandIn()) {
    const Text host = sites.Host();
    const bool siteA = novel.site == Site::A;
    const Text page = siteA ? HttpRequestText(novel.url) : ToText(HttpRequestBytes(novel.url));
    TextArray links, titles;
    if (siteA) {
        const Text list = TextBetween(page, m::kSiteAListStart, m::kSiteAListEnd);
        ExtractAll(list, m::kSiteAChapterLinkStart, m::kQuote, links, host + "/");
        ExtractAll(list, m::kSiteAChapterTitleStart, m::kSiteAChapterTitleEnd, titles);
    } else {
        const Text list = TextBetween(page, m::kSiteBListStart, m::kSiteBListEnd);
        ExtractAll(list, m::kSiteBChapterLinkStart, m::kQuote, links, novel.url);
        ExtractAll(list, m::kSiteBChapterTitleStart, m::kLinkEnd, titles);
    }
    std::vector<ChapterInfo> chapters;
    for (std::size_t i = 0; i < titles.size() && i < links.size(); ++i) {
        const Text text =
            siteA ? TextBetween(HttpRequestText(links[i]), m::kSiteATextStart, m::kSiteATextEnd)
                  : TextBetween(ToText(HttpRequestBytes(links[i])), m::kSiteBTextStart,
                                m::kSiteBTextEnd);
        chapters.push_back({static_cast<int>(i) + 1, titles[i], links[i],
                            titles[i] + "\r\n\r\n" + Clean(text, novel.site) + "\r\n"});
    }
    return chapters;
}

class ChaptersCut : public testing::TestWithParam<std::pair<const char*, Site>> {};

TEST_P(ChaptersCut, GiveTheRecordsTheDownloadWrites) {
    StandIn& sites = SharedStandIn();
    const Site site = GetParam().second;
    for (const NovelInfo* novel :
         {&Ordinary(site),
          &sites.Novel(site == Site::A ? HardCase::TrickyChaptersA : HardCase::TrickyChaptersB)}) {
        const std::vector<ChapterInfo> chapters = CutChapters(*novel);
        ASSERT_EQ(chapters.size(), 12u) << novel->url;
        EXPECT_EQ(chapters, sites.Chapters(*novel)) << novel->url;
        EXPECT_EQ(chapters.back().title, novel->latestChapter);
    }
}

INSTANTIATE_TEST_SUITE_P(BothSites, ChaptersCut,
                         testing::Values(std::pair{"SiteA", Site::A}, std::pair{"SiteB", Site::B}),
                         [](const auto& info) { return std::string(info.param.first); });

TEST_P(ChaptersCut, OfAGrownNovelFollowTheOldOnesInItsList) {
    StandInOptions small;
    small.novels = 4;
    small.chapters = 5;
    StandIn sites(small);
    StandIn grownInSteps(small);
    const NovelInfo& novel = *std::find_if(
        sites.Novels().begin(), sites.Novels().end(),
        [](const NovelInfo& n) { return !n.hardCase && n.site == GetParam().second; });
    const std::vector<ChapterInfo> before = sites.Chapters(novel);

    sites.AddChapters(novel, 3);
    const std::vector<ChapterInfo> cut = CutChapters(novel, sites);
    ASSERT_EQ(cut.size(), 8u);
    EXPECT_EQ(cut, sites.Chapters(novel));
    EXPECT_EQ(std::vector(cut.begin(), cut.begin() + 5), before);
    EXPECT_EQ(novel.chapterCount, 8);
    EXPECT_EQ(novel.latestChapter, cut.back().title);

    const NovelInfo& same = grownInSteps.Novels()[static_cast<std::size_t>(novel.index)];
    grownInSteps.AddChapters(same, 1);
    grownInSteps.AddChapters(same, 2);
    EXPECT_EQ(grownInSteps.DownloadedFile(same), sites.DownloadedFile(novel));
}

TEST(ChapterTexts, HoldTheTrickyCasesAfterCleaning) {
    StandIn& sites = SharedStandIn();
    for (HardCase hardCase : {HardCase::TrickyChaptersA, HardCase::TrickyChaptersB}) {
        const NovelInfo& novel = sites.Novel(hardCase);
        // 103 runs, of which the cleaning replaces the first 100.
        EXPECT_EQ(Occurrences(sites.Chapter(novel, kManyNbspRuns).record, m::kNbspRun), 3);
        const Text signs = sites.Chapter(novel, kComparisonSigns).record;
        EXPECT_GT(Find(signs, "a  d"), 0);
        EXPECT_EQ(Find(signs, "<"), -1);
        EXPECT_GT(Find(sites.Chapter(novel, kLoneLessThan).record, "3 <5"), 0);
    }
    EXPECT_EQ(Find(sites.DownloadedFile(sites.Novel(HardCase::TrickyChaptersA)), m::kReadx), -1);
}

}  // namespace
}  // namespace vazoz::testsites
