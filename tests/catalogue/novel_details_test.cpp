#include "catalogue/novel_details.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "net/encoding.h"
#include "net/http.h"
#include "sites/biquge/biquge_source.h"
#include "sites/lewen/lewen_source.h"
#include "sites/rules/run/rule_sources_in_use.h"
#include "tests/support/stand_in_home.h"

namespace vazoz {
namespace {

using test::StandInHome;
using testsites::CoverKind;
using testsites::Fault;
using testsites::HardCase;
using testsites::NovelInfo;
using testsites::Site;

ResultRow RowOf(const NovelInfo& novel) {
    return ResultRow{"1", novel.title, novel.author, novel.latestChapter, novel.url, novel.source};
}

int RequestsFor(const testsites::StandIn& standIn, const Text& url) {
    const Text path = UrlPath(url);
    const std::vector<testsites::LoggedRequest> requests = standIn.Requests();
    return static_cast<int>(std::count_if(requests.begin(), requests.end(),
                                          [&](const auto& r) { return r.target == path; }));
}

// Every novel of the generated catalogue, both sites, every kind of cover and synopsis.
TEST(NovelDetails, OfEveryNovelAreWhatItsSiteServes) {
    StandInHome home;
    testsites::StandIn& standIn = home.standIn();
    const Text label = Gbk("来源：") + standIn.Host();
    for (const NovelInfo& novel : standIn.Novels()) {
        SCOPED_TRACE(GbkToUtf8(novel.title));
        standIn.ClearRequests();
        const NovelDetails details = FetchNovelDetails(RowOf(novel));

        EXPECT_EQ(details.title, novel.title);
        EXPECT_EQ(details.author, novel.author);
        EXPECT_EQ(details.sourceLabel, label);
        EXPECT_EQ(details.synopsis, novel.synopsis);
        EXPECT_FALSE(details.failure);
        const bool hasPicture = novel.cover != CoverKind::None;
        EXPECT_EQ(details.coverMissing, !hasPicture);
        if (hasPicture) {
            EXPECT_EQ(details.cover, novel.coverBytes);
        }
        EXPECT_EQ(RequestsFor(standIn, novel.bookPageUrl), 1);
        if (!novel.coverUrl.empty()) {
            // Site B's cover is fetched twice: as a picture, then as text for the not-found page.
            EXPECT_EQ(RequestsFor(standIn, novel.coverUrl), novel.site == Site::B ? 2 : 1);
        }
    }
}

TEST(NovelDetails, TheCatalogueHoldsEveryCaseTheTestAbovePromises) {
    StandInHome home;
    const testsites::StandIn& standIn = home.standIn();
    auto any = [&](auto predicate) {
        return std::any_of(standIn.Novels().begin(), standIn.Novels().end(), predicate);
    };
    for (Site site : {Site::A, Site::B}) {
        EXPECT_TRUE(
            any([&](const NovelInfo& n) { return n.site == site && n.cover != CoverKind::None; }));
    }
    const NovelInfo& noCover = standIn.Novel(HardCase::NoCover);
    EXPECT_EQ(noCover.site, Site::B);
    EXPECT_EQ(noCover.cover, CoverKind::None);
    EXPECT_FALSE(noCover.coverUrl.empty());
    EXPECT_NE(Find(standIn.Novel(HardCase::LongSynopsis).synopsis, "<br />"), -1)
        << "breaks past the 20th stay as they are";
}

struct FaultCase {
    const char* name;
    HardCase novel;
    bool onCover;  // else on the book page
    Fault fault;
    bool synopsisKept;
    std::optional<PageFailure> failure;  // of the book page, which the caller shows
};

class NovelDetailsFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(NovelDetailsFault, LeavesTheLabelsAndShowsThePlaceholder) {
    const FaultCase& c = GetParam();
    StandInHome home;
    const NovelInfo& novel = home.standIn().Novel(c.novel);
    home.standIn().SetFault(c.onCover ? novel.coverUrl : novel.bookPageUrl, c.fault);
    const NovelDetails details = FetchNovelDetails(RowOf(novel));
    EXPECT_EQ(details.title, novel.title);
    EXPECT_EQ(details.sourceLabel, Gbk("来源：") + home.standIn().Host());
    EXPECT_EQ(details.synopsis, c.synopsisKept ? novel.synopsis : Text());
    EXPECT_TRUE(details.coverMissing);
    EXPECT_EQ(details.failure.has_value(), c.failure.has_value());
    if (c.failure && details.failure) {
        EXPECT_EQ(*details.failure,
                  (SiteFailure{home.standIn().Host(), *c.failure, c.fault.status}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, NovelDetailsFault,
    ::testing::Values(FaultCase{"SiteACoverIsAnErrorPage", HardCase::SynopsisEntities, true,
                                Fault::Status(200, "<html>error</html>"), true, std::nullopt},
                      FaultCase{"SiteBCoverIsGarbage", HardCase::LongSynopsis, true,
                                Fault::Garbage(300), true, std::nullopt},
                      FaultCase{"SiteACoverResets", HardCase::SynopsisEntities, true,
                                Fault::Reset(), true, std::nullopt},
                      FaultCase{"SiteABookPageResets", HardCase::SynopsisEntities, false,
                                Fault::Reset(), false, PageFailure::kConnection},
                      FaultCase{"SiteBBookPageIsBusy", HardCase::LongSynopsis, false,
                                Fault::Status(503, "busy"), false, PageFailure::kStatus},
                      FaultCase{"SiteBBookPageHasNoMarkers", HardCase::LongSynopsis, false,
                                Fault::WithoutMarkers(), false, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NovelDetails, OfARowWithAnUnknownSourceFetchNothing) {
    StandInHome home;
    ResultRow row = RowOf(home.standIn().Novel(HardCase::LongSynopsis));
    row.source = "?";
    const NovelDetails details = FetchNovelDetails(row);
    EXPECT_TRUE(home.standIn().Requests().empty());
    EXPECT_TRUE(details.coverMissing);
    EXPECT_EQ(details.sourceLabel, Gbk("来源：") + home.standIn().Host());
}

// A rule source's row names its source, not the host its site shares with others, and says
// whose book it is as the built-in sites' search rows do.
TEST(NovelDetails, OfARuleSourcesRowNameTheSourceAndTheAuthor) {
    StandInHome home;
    testsites::StandIn& standIn = home.standIn();
    ASSERT_TRUE(standIn.WriteRuleSources(rules::SourceFolder()));
    rules::UseStoredRuleSources();
    const testsites::RuleNovelInfo& novel = standIn.RuleNovels().front();
    for (const testsites::RuleSite site :
         {testsites::RuleSite::Yunqi, testsites::RuleSite::Shiguang}) {
        const Text name = Utf8ToWholeText(standIn.RuleSource(site).name);
        SCOPED_TRACE(standIn.RuleSource(site).name);
        const ResultRow row{"1",
                            Utf8ToWholeText(novel.title),
                            Utf8ToWholeText(novel.author),
                            {},
                            Utf8ToWholeText(standIn.RuleBookUrl(site, novel)),
                            name};
        const NovelDetails details = FetchNovelDetails(row);
        EXPECT_FALSE(details.failure);
        EXPECT_EQ(details.sourceLabel, Gbk("来源：") + name);
        EXPECT_EQ(details.author, Gbk("作者：") + row.author);
        // An author that says so already is not said twice.
        ResultRow said = row;
        said.author = Gbk("作者：") + row.author;
        EXPECT_EQ(FetchNovelDetails(said).author, said.author);
    }
}

TEST(LooksLikePicture, KnowsTheFormatsThePictureBoxShows) {
    using namespace std::string_literals;
    const struct {
        std::string bytes;
        bool picture;
    } cases[] = {
        {"\xFF\xD8\xFF\xE0rest"s, true},
        {"\x89PNG\r\n\x1A\n...."s, true},
        {"GIF87a.."s, true},
        {"GIF89a.."s, true},
        {"BM......"s, true},
        {"\0\0\1\0\1\0"s, true},
        {"\0\0\2\0\1\0"s, true},
        {""s, false},
        {"<html>"s, false},
        {"GIF8"s, false},
        {"\x89PNG\r\n"s, false},
        {"\0\0\3\0"s, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LooksLikePicture(Bytes{c.bytes}), c.picture) << UrlEncode(c.bytes);
    }
}

TEST(PlaceholderCover, IsAPngOfOneHundredByOneHundredThirtyPixels) {
    const Bytes& picture = PlaceholderCover();
    ASSERT_TRUE(LooksLikePicture(picture));
    ASSERT_GT(picture.size(), 24u);
    auto bigEndian = [&](std::size_t at) {
        const auto* p = reinterpret_cast<const unsigned char*>(picture.data()) + at;
        return (p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
    };
    EXPECT_EQ(picture.raw.substr(12, 4), "IHDR");
    EXPECT_EQ(bigEndian(16), 100);
    EXPECT_EQ(bigEndian(20), 130);
}

}  // namespace
}  // namespace vazoz
