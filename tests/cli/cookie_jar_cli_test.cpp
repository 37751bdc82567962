// The cookie jars of rule sources through vazoz-cli: a site that sets its session on the search
// answer and refuses its pages without it is searched, read and updated through its source; the
// jar is on disk after the run and serves the next one; a source of the same host that keeps no
// jar carries none of it; a cookie the site deletes is gone from the jar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/encoding.h"
#include "settings/ini_file.h"
#include "settings/paths.h"
#include "sites/rules/store/source_cookie_jars.h"
#include "sites/rules/store/source_store.h"
#include "tests/support/child_process.h"
#include "tests/support/stand_in_home.h"

namespace vazoz {
namespace {

using testsites::LoggedRequest;
using testsites::RuleNovelInfo;
using testsites::RuleSite;

const std::string kSession = std::string(testsites::kRuleSessionCookieName) + "=" +
                             std::string(testsites::kRuleSessionCookieValue);

class CookieHome {
  public:
    CookieHome() {
        EXPECT_TRUE(home_.standIn().WriteRuleSources(rules::SourceFolder()));
        WriteSetting(SettingsFile(), Utf8ToGbk("书源"), Utf8ToGbk("书源超时秒数"), "5");
    }

    testsites::StandIn& Sites() { return home_.standIn(); }
    std::filesystem::path Books() const { return home_.path() / "books"; }
    test::ChildExit Run(const std::vector<std::string>& args) const {
        const std::optional<test::ChildExit> exit =
            test::RunChild(VAZOZ_CLI_PROGRAM, args,
                           {"HOME=" + home_.path().string(),
                            "XDG_CONFIG_HOME=" + (home_.path() / ".config").string()});
        EXPECT_TRUE(exit.has_value()) << "vazoz-cli did not end in time";
        return exit.value_or(test::ChildExit{});
    }
    test::ChildExit Get(const std::string& title, const std::string& source) const {
        return Run(
            {"get", title, "--source", source, "--format", "utf8", "--folder", Books().string()});
    }
    const RuleNovelInfo& StarNovel() {
        for (const RuleNovelInfo& novel : Sites().RuleNovels()) {
            if (novel.title == "星河🌙旅人") {
                return novel;
            }
        }
        ADD_FAILURE() << "the stand-in has no such novel";
        return Sites().RuleNovels().front();
    }
    // The jar file of `site`'s source: its address, then the jar.
    std::string JarFile(RuleSite site) {
        return test::ReadBytes(rules::CookieJarFolder(rules::SourceFolder()) /
                               rules::CookieJarFileName(Sites().RuleSource(site).url));
    }
    // The requests of the site's pages after its search (the book, list and chapter pages).
    std::vector<LoggedRequest> PageRequests(RuleSite site) {
        const std::string prefix = site == RuleSite::CookieGated ? "/suoyue/" : "/wanxia/";
        std::vector<LoggedRequest> pages;
        for (const LoggedRequest& request : Sites().Requests()) {
            if (request.Path().starts_with(prefix + "book/")) {
                pages.push_back(request);
            }
        }
        return pages;
    }

  private:
    test::StandInHome home_;
};

TEST(CookieJarCli, SearchBookAndEveryChapterCarryTheSessionAndTheUpdateNextRunToo) {
    CookieHome home;
    const RuleNovelInfo& novel = home.StarNovel();
    const std::string& source = home.Sites().RuleSource(RuleSite::CookieGated).name;
    const test::ChildExit exit = home.Get(novel.title, source);
    ASSERT_EQ(exit.status, 0) << exit.out << exit.err;
    EXPECT_EQ(test::ReadBytes(home.Books() / (novel.title + ".txt")),
              home.Sites().RuleDownloadedFile(RuleSite::CookieGated, novel));
    // The search went without a cookie; every page after it with the session.
    const std::vector<LoggedRequest> all = home.Sites().Requests();
    ASSERT_FALSE(all.empty());
    EXPECT_FALSE(all.front().HasHeader("Cookie")) << all.front().target;
    const std::vector<LoggedRequest> pages = home.PageRequests(RuleSite::CookieGated);
    EXPECT_GT(pages.size(), static_cast<std::size_t>(novel.chapterCount));
    for (const LoggedRequest& page : pages) {
        EXPECT_EQ(page.Header("Cookie"), kSession) << page.target;
    }
    EXPECT_EQ(home.JarFile(RuleSite::CookieGated),
              home.Sites().RuleSource(RuleSite::CookieGated).url + "\n" + kSession + "\n");

    // A new run that searches nothing: the jar of the last run carries the session.
    home.Sites().ClearRequests();
    home.Sites().AddChapters(novel, 2);
    const test::ChildExit update = home.Run({"update", novel.title});
    EXPECT_EQ(update.status, 0) << update.out << update.err;
    EXPECT_NE(update.out.find("更新完成：新增 2 章"), std::string::npos) << update.out;
    EXPECT_EQ(test::ReadBytes(home.Books() / (novel.title + ".txt")),
              home.Sites().RuleDownloadedFile(RuleSite::CookieGated, novel));
    const std::vector<LoggedRequest> updated = home.PageRequests(RuleSite::CookieGated);
    EXPECT_FALSE(updated.empty());
    EXPECT_EQ(updated.size(), home.Sites().Requests().size());  // no search
    for (const LoggedRequest& page : updated) {
        EXPECT_EQ(page.Header("Cookie"), kSession) << page.target;
    }
}

// An EPUB book's cover is a request of the source too: it carries the session like its pages.
TEST(CookieJarCli, TheCoverOfAnEpubCarriesTheSessionToo) {
    CookieHome home;
    const RuleNovelInfo& novel = home.StarNovel();
    const test::ChildExit exit = home.Run({"get", novel.title, "--source",
                                           home.Sites().RuleSource(RuleSite::CookieGated).name,
                                           "--format", "epub", "--folder", home.Books().string()});
    ASSERT_EQ(exit.status, 0) << exit.out << exit.err;
    int covers = 0;
    for (const LoggedRequest& request : home.Sites().Requests()) {
        if (request.Path().starts_with("/suoyue/cover/")) {
            ++covers;
            EXPECT_EQ(request.Header("Cookie"), kSession) << request.target;
        }
    }
    EXPECT_GT(covers, 0);
}

// A second source of the same site and host that keeps no jar: its requests carry no cookie,
// not even the one the first source's jar holds, and the site refuses its pages.
TEST(CookieJarCli, ASourceWithoutAJarOnTheSameHostGetsNoneOfItAndIsRefused) {
    CookieHome home;
    const RuleNovelInfo& novel = home.StarNovel();
    const testsites::RuleSourceInfo& gated = home.Sites().RuleSource(RuleSite::CookieGated);
    ASSERT_EQ(home.Get(novel.title, gated.name).status, 0);
    std::string plain = gated.json;
    plain.replace(plain.find("\"enabledCookieJar\": true"), 24, "\"enabledCookieJar\": false");
    plain.replace(plain.find(gated.name), gated.name.size(), "锁月书院无罐");
    plain.replace(plain.find(gated.url + "\""), gated.url.size(), gated.url + "/");
    test::WriteBytes(rules::SourceFolder() / "suoyue-plain.json", plain);

    home.Sites().ClearRequests();
    const test::ChildExit exit = home.Get(novel.title, "锁月书院无罐");
    EXPECT_NE(exit.status, 0) << exit.out << exit.err;
    EXPECT_NE(exit.out.find("下载失败"), std::string::npos) << exit.out;
    const std::vector<LoggedRequest> requests = home.Sites().Requests();
    ASSERT_FALSE(requests.empty());
    for (const LoggedRequest& request : requests) {
        EXPECT_FALSE(request.HasHeader("Cookie")) << request.target;
    }
}

// The site's book page deletes the guest cookie its search set ("guest=deleted"): the list and
// chapter pages, which refuse it, go without it, and the jar on disk no longer holds it.
TEST(CookieJarCli, ACookieTheSiteDeletesIsGoneFromTheJar) {
    CookieHome home;
    const RuleNovelInfo& novel = home.StarNovel();
    const test::ChildExit exit =
        home.Get(novel.title, home.Sites().RuleSource(RuleSite::CookieDropped).name);
    ASSERT_EQ(exit.status, 0) << exit.out << exit.err;
    EXPECT_EQ(test::ReadBytes(home.Books() / (novel.title + ".txt")),
              home.Sites().RuleDownloadedFile(RuleSite::CookieDropped, novel));
    const std::vector<LoggedRequest> pages = home.PageRequests(RuleSite::CookieDropped);
    ASSERT_GT(pages.size(), 1u);
    EXPECT_EQ(pages.front().Header("Cookie"), "sid=moon-2718; guest=1") << pages.front().target;
    for (std::size_t i = 1; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i].Header("Cookie"), kSession) << pages[i].target;
    }
    EXPECT_EQ(home.JarFile(RuleSite::CookieDropped),
              home.Sites().RuleSource(RuleSite::CookieDropped).url + "\n" + kSession + "\n");
}

}  // namespace
}  // namespace vazoz
