// vazoz-cli through a proxy: --proxy (or the setting 代理) sends every request of a command
// through it, a download, an update and a search of the rule sources alike, and none goes
// direct; an address that names no proxy is refused before anything is asked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/encoding.h"
#include "settings/ini_file.h"
#include "settings/paths.h"
#include "sites/rules/store/source_store.h"
#include "tests/support/child_process.h"
#include "tests/support/stand_in_home.h"

namespace vazoz {
namespace {

using testsites::LoggedRequest;

class ProxyHome {
  public:
    ProxyHome() {
        EXPECT_TRUE(home_.standIn().WriteRuleSources(rules::SourceFolder()));
        // Three seconds: a loaded machine may take more than one to answer a working source.
        WriteSetting(SettingsFile(), Utf8ToGbk("书源"), Utf8ToGbk("书源超时秒数"), "3");
    }
    testsites::StandIn& Sites() { return home_.standIn(); }
    std::string Proxy() { return Sites().Host(); }
    std::string Books() const { return (home_.path() / "books").string(); }
    test::ChildExit Run(const std::vector<std::string>& args) const {
        const std::optional<test::ChildExit> exit =
            test::RunChild(VAZOZ_CLI_PROGRAM, args,
                           {"HOME=" + home_.path().string(),
                            "XDG_CONFIG_HOME=" + (home_.path() / ".config").string()});
        EXPECT_TRUE(exit.has_value()) << "vazoz-cli did not end in time";
        return exit.value_or(test::ChildExit{});
    }
    // Every request since the last look came through the proxy, and there were some.
    void ExpectAllThroughTheProxy(const std::string& what) {
        const std::vector<LoggedRequest> requests = Sites().Requests();
        EXPECT_FALSE(requests.empty()) << what;
        EXPECT_EQ(Sites().ProxiedRequests(), static_cast<int>(requests.size())) << what;
        for (const LoggedRequest& request : requests) {
            EXPECT_TRUE(request.viaProxy) << what << ": " << request.target;
        }
        Sites().ClearRequests();
    }

  private:
    test::StandInHome home_;
};

TEST(CliProxy, ADownloadAnUpdateAndARuleSourceSearchGoWhollyThroughIt) {
    ProxyHome home;
    const testsites::NovelInfo& novel = home.Sites().Novels().front();
    const std::string title = GbkToUtf8(novel.title);
    const std::string source = GbkToUtf8(novel.source);
    const test::ChildExit got = home.Run(
        {"get", title, "--source", source, "--folder", home.Books(), "--proxy", home.Proxy()});
    ASSERT_EQ(got.status, 0) << got.out << got.err;
    home.ExpectAllThroughTheProxy("get");

    home.Sites().AddChapters(novel, 2);
    const test::ChildExit updated = home.Run({"update", "--all", "--proxy", home.Proxy()});
    EXPECT_EQ(updated.status, 0) << updated.out << updated.err;
    EXPECT_NE(updated.out.find("新增 2 章"), std::string::npos) << updated.out;
    home.ExpectAllThroughTheProxy("update");

    const test::ChildExit found =
        home.Run({"search", "九州风云录", "--proxy", "http://" + home.Proxy()});
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_NE(found.out.find(home.Sites().RuleSource(testsites::RuleSite::Yunqi).name),
              std::string::npos)
        << found.out;
    home.ExpectAllThroughTheProxy("search");

    // The setting does the same for a command that gives no --proxy.
    WriteSetting(SettingsFile(), DownloaderSection(), ProxyKey(), home.Proxy());
    EXPECT_EQ(home.Run({"rank", "--pages", "1"}).status, 0);
    home.ExpectAllThroughTheProxy("rank with the setting");
    // And an empty --proxy goes direct again.
    EXPECT_EQ(home.Run({"rank", "--pages", "1", "--proxy", ""}).status, 0);
    EXPECT_EQ(home.Sites().ProxiedRequests(), 0);
    EXPECT_FALSE(home.Sites().Requests().empty());
}

TEST(CliProxy, AnAddressThatNamesNoProxyIsRefusedBeforeAnythingIsAsked) {
    ProxyHome home;
    for (const std::string text : {"ftp://127.0.0.1:8080", "127.0.0.1", "127.0.0.1:0", "h:70000",
                                   "user@h:8080", "http://h:8080/x", "socks4://h:1"}) {
        SCOPED_TRACE(text);
        const test::ChildExit exit = home.Run({"rank", "--proxy", text});
        EXPECT_EQ(exit.status, 2);
        EXPECT_EQ(exit.err, "代理地址无效：" + text + "\n");
    }
    WriteSetting(SettingsFile(), DownloaderSection(), ProxyKey(), "no-port");
    const test::ChildExit exit = home.Run({"search", "九州风云录"});
    EXPECT_EQ(exit.status, 2);
    EXPECT_EQ(exit.err, "代理地址无效：no-port\n");
    EXPECT_TRUE(home.Sites().Requests().empty());
    // A command that asks nothing takes no proxy at all.
    EXPECT_EQ(home.Run({"shelf"}).status, 0);
    EXPECT_EQ(home.Run({"shelf", "--proxy", home.Proxy()}).status, 2);
}

}  // namespace
}  // namespace vazoz
