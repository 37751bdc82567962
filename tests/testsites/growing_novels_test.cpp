// The control request that grows a novel from another process, as the demo sends it.
#include <gtest/gtest.h>

#include "net/encoding.h"
#include "net/http.h"
#include "testsites/stand_in.h"
#include "text/text.h"

namespace vazoz::testsites {
namespace {

struct Answer {
    Text statusLine;
    Text body;
};

Answer Send(const StandIn& sites, HttpMethod method, const std::string& target) {
    HttpOptions options;
    options.method = method;
    const Bytes body = HttpRequestBytes(sites.BaseUrl() + target, options);
    const Text& headers = options.responseHeaders;
    return {headers.substr(0, headers.find("\r\n")), ToText(body)};
}

TEST(GrowRequest, AddsTheChaptersAndStaysOutOfTheRequestLog) {
    StandIn sites;
    const NovelInfo& novel = sites.Novels()[3];
    const int before = novel.chapterCount;
    const Answer answer =
        Send(sites, HttpMethod::kPost,
             "/control/grow?novel=" + std::to_string(novel.index) + "&chapters=4");
    EXPECT_EQ(answer.statusLine, "HTTP/1.1 200 OK");
    EXPECT_EQ(answer.body, "novel 3: " + std::to_string(before + 4) + " chapters\n");
    EXPECT_EQ(novel.chapterCount, before + 4);
    EXPECT_EQ(sites.Chapters(novel).size(), static_cast<std::size_t>(before + 4));
    EXPECT_TRUE(sites.Requests().empty()) << "a control request is no page of the sites";
}

TEST(GrowRequest, RefusesWhatNamesNoNovelOrNoChaptersAndGrowsNothing) {
    StandIn sites;
    const std::string none = std::to_string(sites.Novels().size());
    const struct {
        HttpMethod method;
        std::string target;
        const char* statusLine;
    } cases[] = {
        {HttpMethod::kPost, "/control/grow?novel=0&chapters=0", "HTTP/1.1 400 Bad Request"},
        {HttpMethod::kPost, "/control/grow?novel=0&chapters=-2", "HTTP/1.1 400 Bad Request"},
        {HttpMethod::kPost, "/control/grow?novel=" + none + "&chapters=1",
         "HTTP/1.1 400 Bad Request"},
        {HttpMethod::kPost, "/control/grow?novel=x&chapters=1", "HTTP/1.1 400 Bad Request"},
        {HttpMethod::kPost, "/control/grow?chapters=1", "HTTP/1.1 400 Bad Request"},
        // Only a POST changes the catalogue; a GET is a page the sites do not have.
        {HttpMethod::kGet, "/control/grow?novel=0&chapters=1", "HTTP/1.1 404 Not Found"},
    };
    std::vector<int> counts;
    for (const NovelInfo& novel : sites.Novels()) {
        counts.push_back(novel.chapterCount);
    }
    for (const auto& c : cases) {
        EXPECT_EQ(Send(sites, c.method, c.target).statusLine, c.statusLine) << c.target;
    }
    for (const NovelInfo& novel : sites.Novels()) {
        EXPECT_EQ(novel.chapterCount, counts[static_cast<std::size_t>(novel.index)]);
    }
}

TEST(GrowRequest, GrowsTheRuleSitesNovelsWhereverTheyAreShown) {
    StandIn sites;
    const RuleNovelInfo& own = *sites.RuleNovel(kRuleOnlyFirstIndex + 1);
    const int before = own.chapterCount;
    const int pagesBefore = static_cast<int>(sites.RuleTocUrls(RuleSite::Shuhai, own).size());
    const Answer answer = Send(sites, HttpMethod::kPost,
                               "/control/grow?novel=" + std::to_string(own.index) +
                                   "&chapters=" + std::to_string(kRuleTocPageSize));
    EXPECT_EQ(answer.statusLine, "HTTP/1.1 200 OK");
    EXPECT_EQ(answer.body, "novel " + std::to_string(own.index) + ": " +
                               std::to_string(before + kRuleTocPageSize) + " chapters\n");
    EXPECT_EQ(own.chapterCount, before + kRuleTocPageSize);
    EXPECT_EQ(own.latestChapter, sites.RuleChapter(RuleSite::Shuhai, own, own.chapterCount).title);
    // The list has a page more, and its old last page now leads on.
    const std::vector<std::string> pages = sites.RuleTocUrls(RuleSite::Shuhai, own);
    EXPECT_EQ(static_cast<int>(pages.size()), pagesBefore + 1);
    const Text oldLast = ToText(HttpRequestBytes(pages[static_cast<std::size_t>(pagesBefore - 1)]));
    EXPECT_GT(Find(oldLast, "<a class=\"next\" href=\"index_" + std::to_string(pagesBefore + 1)),
              0);

    // A novel of the catalogue grows on the rule sites with its own site.
    const NovelInfo& shared = sites.Novels()[2];
    sites.AddChapters(shared, 3);
    EXPECT_EQ(sites.RuleNovel(shared.index)->chapterCount, shared.chapterCount);
    EXPECT_EQ(Utf8ToGbk(sites.RuleNovel(shared.index)->latestChapter), shared.latestChapter);

    // Between the catalogue's indexes and the rule sites' own, and past them, there is none.
    for (const int none : {kRuleOnlyFirstIndex - 1, kRuleOnlyFirstIndex + 3}) {
        EXPECT_EQ(Send(sites, HttpMethod::kPost,
                       "/control/grow?novel=" + std::to_string(none) + "&chapters=1")
                      .statusLine,
                  "HTTP/1.1 400 Bad Request");
    }
}

}  // namespace
}  // namespace vazoz::testsites
