// Which sources can be used where web views never run and scripts have only the helpers given
// here, and the lines that say so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sites/rules/store/source_line.h"
#include "sites/rules/store/source_usability.h"

namespace vazoz::rules {
namespace {

// A source that has everything finding and reading need, in the default syntax.
RuleSource Working() {
    RuleSource source;
    source.name = "示例";
    source.url = "http://127.0.0.1:8123";
    source.group = "测试";
    source.searchUrl = "/search?q={{key}}&page={{page}}";
    source.search = {
        "class.item", "tag.h3@text", "class.author@text", "", "", "", "", "tag.a@href", ""};
    source.toc = {"id.list@tag.a", "text", "href", ""};
    source.content = {"id.content@html", "", "", ""};
    return source;
}

struct UsabilityCase {
    const char* name;
    const char* field;  // set to `value` on a working source
    const char* value;
    const char* status;  // StatusText
    std::vector<std::string> unsupported;
};

const UsabilityCase kCases[] = {
    {"a working source", "ruleSearch.kind", "", "可用", {}},
    // Script runs, wherever it is, when it calls only what is provided.
    {"script in the search address", "searchUrl", "@js:'/s?q='+key", "可用", {}},
    {"a script template in the search address",
     "searchUrl",
     "/s?q={{java.encodeURI(key)}}&t={{Date.now()}}",
     "可用",
     {}},
    {"script in the header", "header", "<js>JSON.stringify({a: 1})</js>", "可用", {}},
    {"script in the book list", "ruleSearch.bookList", "<js>result</js>", "可用", {}},
    {"script calling helpers",
     "ruleContent.content",
     "id.c@html@js:java.aesBase64DecodeToString(result, java.get('k'), 'AES/CBC/PKCS5Padding', "
     "'0123456789abcdef')",
     "可用",
     {}},
    // Script that calls what is not provided: the source cannot be used, and says what.
    {"a web view helper in the search address",
     "searchUrl",
     "@js:java.webView(null, baseUrl, null)",
     "不可用：searchUrl（java.webView）",
     {"searchUrl（java.webView）"}},
    {"a browser in the book list",
     "ruleSearch.bookList",
     "<js>java.startBrowserAwait(baseUrl, '验证')</js>",
     "不可用：ruleSearch.bookList（java.startBrowserAwait）",
     {"ruleSearch.bookList（java.startBrowserAwait）"}},
    {"a login in the book page's init",
     "ruleBookInfo.init",
     "@js:source.getLoginInfoMap().get('u')",
     "不可用：ruleBookInfo.init（source.getLoginInfoMap）",
     {"ruleBookInfo.init（source.getLoginInfoMap）"}},
    {"a Java class in the next list page",
     "ruleToc.nextTocUrl",
     "text.下一页@href@js:new java.lang.String(result)",
     "不可用：ruleToc.nextTocUrl（java.lang）",
     {"ruleToc.nextTocUrl（java.lang）"}},
    {"Java's importer in the content",
     "ruleContent.content",
     "<js>var j = JavaImporter(Packages.org.jsoup); result</js>",
     "不可用：ruleContent.content（JavaImporter）",
     {"ruleContent.content（JavaImporter）"}},
    {"a file helper in the header",
     "header",
     "<js>java.readTxtFile('a.txt')</js>",
     "不可用：header（java.readTxtFile）",
     {"header（java.readTxtFile）"}},
    {"a web view for the chapters",
     "ruleToc.chapterUrl",
     "href##$##,{'webView': true}",
     "不可用：ruleToc.chapterUrl（webView）",
     {"ruleToc.chapterUrl（webView）"}},
    {"a web view for the search",
     "searchUrl",
     "/s?q={{key}},{\"webView\": \"true\"}",
     "不可用：searchUrl（webView）",
     {"searchUrl（webView）"}},
    {"webJs",
     "ruleContent.webJs",
     "document.body.innerText",
     "不可用：ruleContent.webJs（webView 里的脚本）",
     {"ruleContent.webJs（webView 里的脚本）"}},
    {"a script option of the search address",
     "searchUrl",
     "/s,{\"js\": \"result\"}",
     "不可用：searchUrl（选项 js 需要 JavaScript）",
     {"searchUrl（选项 js 需要 JavaScript）"}},
    // jsLib counts where a needed field runs script.
    {"a jsLib that opens a browser",
     "jsLib",
     "function f() { return java.startBrowser(baseUrl, ''); }",
     "可用",
     {}},
    {"jsLib alone", "jsLib", "function f() { return Packages.x; }", "可用", {}},
    // A field every book needs is missing, or the search cannot be asked for.
    {"no search address", "searchUrl", " ", "不可用：searchUrl（没有搜索地址）", {}},
    {"no chapter list", "ruleToc.chapterList", "", "不可用：ruleToc.chapterList（没有规则）", {}},
    {"no content", "ruleContent.content", "", "不可用：ruleContent.content（没有规则）", {}},
    {"a search address that is not http",
     "searchUrl",
     "ftp://127.0.0.1/s?q={{key}}",
     "不可用：searchUrl（不是 http 或 https 地址）",
     {}},
    {"an unknown charset",
     "searchUrl",
     "/s?q={{key}},{\"charset\": \"escape\"}",
     "不可用：searchUrl（不支持的字符集：escape）",
     {}},
    // Script that cannot run elsewhere only leaves that rule out.
    {"script in the cover", "ruleSearch.coverUrl", "@js:result", "可用", {}},
    {"a web view in the cover",
     "ruleSearch.coverUrl",
     "@js:java.webView('', baseUrl, '')",
     "可用",
     {"ruleSearch.coverUrl（java.webView）"}},
    {"a Java class in the book page's intro",
     "ruleBookInfo.intro",
     "<js>Packages.java.lang.String(result)</js>",
     "可用",
     {"ruleBookInfo.intro（Packages）"}},
    // Key and page templates are no script; a header that is no object is not sent.
    {"page arithmetic", "searchUrl", "/s-{{key}}-{{(page-1)*20}}.html", "可用", {}},
    {"a header that is no JSON object",
     "header",
     "Mozilla/5.0",
     "可用",
     {"header（不是 JSON 对象，不发送）"}},
};

TEST(CheckSource, NamesTheFirstFieldThatCannotRunAndEveryOneLeftOut) {
    for (const UsabilityCase& c : kCases) {
        SCOPED_TRACE(c.name);
        RuleSource source = Working();
        FindSourceField(c.field)->at(source) = c.value;
        const Usability usability = CheckSource(source);
        EXPECT_EQ(StatusText(usability), c.status);
        std::vector<std::string> lines;
        for (const std::string& field : c.unsupported) {
            lines.push_back("不支持：示例：" + field);
        }
        EXPECT_EQ(UnsupportedLines(source, usability), lines);
    }
}

TEST(CheckSource, TakesTheFirstBlockerInTheOrderOfTheFields) {
    RuleSource source = Working();
    source.content.content = "<js>java.webView(result)</js>";
    source.search.bookUrl = "@js:java.startBrowser(result)";
    source.search.coverUrl = "@js:org.jsoup.Jsoup.parse(result)";
    const Usability usability = CheckSource(source);
    EXPECT_EQ(StatusText(usability), "不可用：ruleSearch.bookUrl（java.startBrowser）");
    EXPECT_EQ(UnsupportedLines(source, usability),
              (std::vector<std::string>{"不支持：示例：ruleSearch.coverUrl（org.jsoup）",
                                        "不支持：示例：ruleSearch.bookUrl（java.startBrowser）",
                                        "不支持：示例：ruleContent.content（java.webView）"}));
}

TEST(CheckSource, AJsLibCountsWhereANeededFieldRunsScript) {
    RuleSource source = Working();
    source.search.bookUrl = "@js:sign(result)";
    for (const auto& [jsLib, status] : std::vector<std::pair<std::string, std::string>>{
             {"function sign(u) { return u + '?t=' + java.md5Encode(u); }", "可用"},
             {"function sign(u) { return java.webView(u); }", "不可用：jsLib（java.webView）"},
             {"{\"lib\": \"http://127.0.0.1:8123/lib.js\"}", "不可用：jsLib（远程脚本）"},
         }) {
        source.jsLib = jsLib;
        EXPECT_EQ(StatusText(CheckSource(source)), status) << jsLib;
    }
}

TEST(CheckSource, CategoriesThatCannotRunLeaveTheSourceUsableWithOneLine) {
    RuleSource source = Working();
    source.exploreUrl = "<js>java.webView(baseUrl)</js>";
    source.explore.bookList = "@js:java.startBrowser(result)";
    source.explore.name = "@js:java.startBrowser(result)";
    const Usability usability = CheckSource(source);
    EXPECT_EQ(StatusText(usability), "可用");
    EXPECT_EQ(UnsupportedLines(source, usability),
              std::vector<std::string>{"不支持：示例：exploreUrl（java.webView）"});
    EXPECT_TRUE(RunnableSource(source, usability).exploreUrl.empty());

    RuleSource paged = Working();
    paged.exploreUrl = "玄幻::/sort/1/{{page}}.html";
    EXPECT_TRUE(CheckSource(paged).unsupported.empty());
}

TEST(MalformedRateLine, SaysHowAValueThatIsNoRateIsRead) {
    RuleSource source = Working();
    for (const char* fine : {"", "1000", "3/1000", "0"}) {
        source.concurrentRate = fine;
        EXPECT_EQ(MalformedRateLine(source), std::nullopt) << fine;
    }
    source.concurrentRate = "快";
    EXPECT_EQ(MalformedRateLine(source),
              "书源速率无效：示例：concurrentRate（快），按每 1000 毫秒最多 1 次请求");
}

TEST(CheckSource, TakesOnlySourcesOfText) {
    RuleSource source = Working();
    source.type = 2;
    EXPECT_EQ(StatusText(CheckSource(source)), "不可用：bookSourceType（不是文字书源）");
}

TEST(RunnableSource, EmptiesTheRulesThatCannotRun) {
    RuleSource source = Working();
    source.search.coverUrl = "@js:java.webView(result)";
    source.bookInfo.intro = "<js>Packages.x</js>";
    source.bookInfo.kind = "<js>result</js>";
    const RuleSource runnable = RunnableSource(source, CheckSource(source));
    EXPECT_EQ(runnable.search.coverUrl, "");
    EXPECT_EQ(runnable.bookInfo.intro, "");
    EXPECT_EQ(runnable.bookInfo.kind, "<js>result</js>");
    EXPECT_EQ(runnable.search.bookList, source.search.bookList);
    EXPECT_EQ(runnable.searchUrl, source.searchUrl);
}

TEST(SourceListLine, IsOneLineOfSixCells) {
    RuleSource source = Working();
    EXPECT_EQ(SourceListLine(source, CheckSource(source)),
              "示例\thttp://127.0.0.1:8123\t测试\t启用\t规则\t可用");
    source.name = "多\t行\n名";
    source.url = "http://127.0.0.1:8123\n";
    source.enabled = false;
    source.toc.chapterList = "";
    EXPECT_EQ(SourceListLine(source, CheckSource(source)),
              "多 行 名\thttp://127.0.0.1:8123 \t测试\t停用\t规则\t"
              "不可用：ruleToc.chapterList（没有规则）");
}

TEST(UnsupportedLines, AreOneLineEachWhateverTheNameHolds) {
    RuleSource source = Working();
    source.name = "多\t行\r\n名";
    source.search.coverUrl = "@js:java.webView(result)";
    EXPECT_EQ(UnsupportedLines(source, CheckSource(source)),
              std::vector<std::string>{"不支持：多 行  名：ruleSearch.coverUrl（java.webView）"});
}

}  // namespace
}  // namespace vazoz::rules
