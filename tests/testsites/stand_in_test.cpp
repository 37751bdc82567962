// The stand-in's own promises: encodings as the real sites have them, the update and
// connection-check pages, the request log, the settings it writes, a seeded catalogue.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "net/encoding.h"
#include "net/http.h"
#include "net/simple_fetch.h"
#include "settings/ini_file.h"
#include "settings/paths.h"
#include "settings/site_settings.h"
#include "tests/support/scratch_folder.h"
#include "tests/testsites/shared_stand_in.h"
#include "testsites/markers.h"
#include "text/text_between.h"

namespace vazoz::testsites {
namespace {

enum class Encoding { Utf8, Gbk };

struct PageCase {
    const char* name;
    std::function<Text(StandIn&)> url;
    Encoding encoding;
};

class PageEncoding : public testing::TestWithParam<PageCase> {};

TEST_P(PageEncoding, IsTheSitesOwnAndSaysSoWhereTheEngineLooks) {
    StandIn& sites = SharedStandIn();
    HttpOptions options;
    const Text body = ToText(HttpRequestBytes(GetParam().url(sites), options));
    ASSERT_GT(Find(body, "</html>"), 0);
    const int utf8At = Find(body, "utf-8");
    if (GetParam().encoding == Encoding::Utf8) {
        EXPECT_GE(utf8At, 1);
        EXPECT_LE(utf8At, 499);
        EXPECT_GT(Find(options.responseHeaders, "charset=utf-8", 1, true), 0);
        EXPECT_EQ(GbkToUtf8(Utf8ToGbk(body)), body);  // valid UTF-8, every character in GBK
    } else {
        EXPECT_EQ(Find(body, "utf-8", 1, true), -1);
        EXPECT_EQ(Find(options.responseHeaders, "utf-8", 1, true), -1);
        EXPECT_GT(Find(options.responseHeaders, "charset=gbk"), 0);
        EXPECT_EQ(Utf8ToGbk(GbkToUtf8(body)), body);  // GBK throughout
    }
}

const NovelInfo& First(StandIn& sites, Site site) {
    for (const NovelInfo& novel : sites.Novels()) {
        if (novel.site == site) {
            return novel;
        }
    }
    throw std::logic_error("no novel of the site");
}

Text SearchUrl(StandIn& sites, std::string_view id) {
    return sites.BaseUrl() + "/cse/search?q=" + UrlEncode(sites.SearchWord(HardCase::OnBothSites)) +
           "&click=1&s=" + std::string(id) + "&nsid=";
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageEncoding,
    testing::Values(
        PageCase{"Ranking", [](StandIn& s) { return s.RankingUrl(1); }, Encoding::Gbk},
        PageCase{"SiteASearch", [](StandIn& s) { return SearchUrl(s, "16829369641378287696"); },
                 Encoding::Utf8},
        PageCase{"SiteBSearch", [](StandIn& s) { return SearchUrl(s, "10812830194541318453"); },
                 Encoding::Utf8},
        PageCase{"SiteABook", [](StandIn& s) { return First(s, Site::A).url; }, Encoding::Utf8},
        PageCase{"SiteAChapter",
                 [](StandIn& s) { return "http://" + s.Chapter(First(s, Site::A), 1).url; },
                 Encoding::Utf8},
        PageCase{"SiteBNovel", [](StandIn& s) { return First(s, Site::B).url; }, Encoding::Gbk},
        PageCase{"SiteBChapter", [](StandIn& s) { return s.Chapter(First(s, Site::B), 1).url; },
                 Encoding::Gbk},
        PageCase{"SiteBBook", [](StandIn& s) { return First(s, Site::B).bookPageUrl; },
                 Encoding::Gbk},
        PageCase{"NotFound", [](StandIn& s) { return s.BaseUrl() + "/no/such/page"; },
                 Encoding::Gbk},
        PageCase{"Update", [](StandIn& s) { return s.UpdatePageUrl(); }, Encoding::Utf8},
        PageCase{"ConnectCheck", [](StandIn& s) { return s.ConnectCheckUrl(); }, Encoding::Utf8}),
    [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

TextArray UpdateFields(StandIn& sites) {
    const Text page = Utf8ToGbk(SimpleFetch(sites.UpdatePageUrl()));
    return Split(TextBetween(page, markers::kParagraphStart, markers::kParagraphEnd), "|");
}

TEST(UpdatePage, CarriesTheRecordInItsFirstParagraph) {
    StandInOptions options;
    options.updateVersion = "1.1";
    StandIn sites(options);
    const UpdateInfo update = sites.Update();
    EXPECT_EQ(update.version, "1.1");
    EXPECT_EQ(UpdateFields(sites),
              (TextArray{update.version, update.changes, update.downloadUrl, update.updateTime}));

    sites.SetUpdate({"1.0", Gbk("一#换行符二"), "http://127.0.0.1:1/get", "2020-02-02"});
    EXPECT_EQ(UpdateFields(sites),
              (TextArray{"1.0", Gbk("一#换行符二"), "http://127.0.0.1:1/get", "2020-02-02"}));

    sites.SetUpdateRecord("0.9|only");
    EXPECT_EQ(UpdateFields(sites), (TextArray{"0.9", "only"}));
}

TEST(RequestLog, RecordsWhatEachClientSent) {
    StandIn sites;
    const Text url = sites.Host() + "/topallvisit/2.html";
    HttpRequestText(url);
    SimpleFetch(sites.UpdatePageUrl());

    const std::vector<LoggedRequest> log = sites.Requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].method, "GET");
    EXPECT_EQ(log[0].target, "/topallvisit/2.html");
    EXPECT_EQ(log[0].Header("referer"), url);  // names match regardless of case
    EXPECT_EQ(log[0].Header("Accept-Language"), "zh-cn");
    EXPECT_EQ(log[1].Path(), "/update.html");
    EXPECT_FALSE(log[1].HasHeader("Referer"));
    EXPECT_TRUE(log[1].HasHeader("Host"));

    sites.ClearRequests();
    EXPECT_TRUE(sites.Requests().empty());
}

TEST(SiteSettings, PointEveryHostAtTheServerAndKeepTheOtherLines) {
    StandIn& sites = SharedStandIn();
    test::ScratchFolder folder;
    const Text ini = FromFsPath(folder / "vazoz.ini");
    const Text before =
        Gbk("[下载器]\r\n储存目录=/books/\r\n[sites]\r\nranking=stale-host\r\n"
            "extra=kept\r\n[about]\r\ncontact=someone\r\n");
    std::ofstream(FsPath(ini), std::ios::binary) << before;

    sites.WriteSiteSettings(ini);
    const SiteSettings loaded = LoadSiteSettings(ini);
    for (const char* key : {"ranking", "biquge", "lewen_search", "site_search"}) {
        EXPECT_EQ(loaded.Of({key, ""}), sites.Host()) << key;
    }
    EXPECT_EQ(loaded.updatePage, sites.UpdatePageUrl());
    EXPECT_EQ(loaded.connectCheck, sites.ConnectCheckUrl());
    EXPECT_EQ(ReadSetting(ini, DownloaderSection(), FolderKey()), "/books/");
    EXPECT_EQ(ReadSetting(ini, "sites", "extra"), "kept");
    EXPECT_EQ(ReadSetting(ini, "about", "contact"), "someone");

    const Text fresh = FromFsPath(folder / "new.ini");
    sites.WriteSiteSettings(fresh);
    EXPECT_EQ(ReadSetting(fresh, "sites", "ranking"), sites.Host());
}

TEST(ConnectCheck, AnswersWithSuccess) {
    HttpOptions options;
    EXPECT_FALSE(HttpRequestBytes(SharedStandIn().ConnectCheckUrl(), options).empty());
    EXPECT_EQ(Find(options.responseHeaders, "HTTP/1.1 200"), 1);
}

TEST(Catalogue, FollowsItsSeedAndSizes) {
    StandInOptions small;
    small.novels = 4;
    small.chapters = 5;
    small.rankingPages = 2;
    small.rankingRowsPerPage = 7;
    StandIn one(small);
    StandIn same(small);
    small.seed = 2;
    StandIn other(small);

    auto titles = [](const StandIn& sites) {
        TextArray out;
        for (const NovelInfo& novel : sites.Novels()) {
            out.push_back(novel.title + novel.author);
        }
        return out;
    };
    EXPECT_EQ(titles(one), titles(same));
    EXPECT_NE(titles(one), titles(other));
    const NovelInfo& last = one.Novels().back();
    EXPECT_EQ(one.DownloadedFile(last), same.DownloadedFile(same.Novels().back()));
    EXPECT_EQ(last.chapterCount, 5);
    EXPECT_EQ(one.RankingRows().size(), 14u);
    EXPECT_EQ(one.Novel(HardCase::TrickyChaptersA).chapterCount, 5);
}

TEST(Catalogue, HoldsEachHardCaseAsNamed) {
    StandIn& sites = SharedStandIn();
    auto sitesOf = [&](const Text& title) {
        std::vector<Site> out;
        for (const NovelInfo* novel : sites.NovelsTitled(title)) {
            out.push_back(novel->site);
        }
        return out;
    };
    EXPECT_EQ(sitesOf(sites.SearchWord(HardCase::OnBothSites)),
              (std::vector<Site>{Site::A, Site::B, Site::B}));
    EXPECT_EQ(sitesOf(sites.SearchWord(HardCase::ListedSeveralTimes)),
              (std::vector<Site>{Site::A, Site::A, Site::A}));
    EXPECT_TRUE(sitesOf(sites.SearchWord(HardCase::OnlyInsideLongerTitles)).empty());
    EXPECT_TRUE(sitesOf(sites.SearchWord(HardCase::CaseDiffers)).empty());
    EXPECT_EQ(ToLower(sites.SearchWord(HardCase::CaseDiffers)),
              ToLower(sites.Novel(HardCase::CaseDiffers).title));
    EXPECT_GT(Find(sites.Novel(HardCase::SlashInTitle).title, "/"), 0);
    EXPECT_EQ(sites.Novel(HardCase::NoCover).cover, CoverKind::None);
    EXPECT_TRUE(sites.Novel(HardCase::NoCover).coverBytes.empty());
}

}  // namespace
}  // namespace vazoz::testsites
