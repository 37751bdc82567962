// The rule engine on the two pages a download reads most, each beside libxml2 doing the least
// the same page needs: a 100 KB chapter page (parse, content rule, paragraphs) against libxml2's
// parse and one XPath query alone, and a chapter list of 2,000 entries through the default
// syntax (list rule, then each entry's name and link) against libxml2's parse, one XPath query
// and reading each link's text and href. After the table, one line per pair gives its time as a
// multiple of its baseline's, and the list's own time in milliseconds.
#include <benchmark/benchmark.h>
#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "bench/pair_ratio_reporter.h"
#include "sites/rules/engine/content_lines.h"
#include "sites/rules/engine/rule_eval.h"

namespace vazoz::bench {
namespace {

namespace rules = vazoz::rules;

constexpr std::string_view kHanzi =
    "天地玄黄宇宙洪荒日月盈昃辰宿列张寒来暑往秋收冬藏闰余成岁律吕调阳云腾致雨露结为霜金生丽水"
    "玉出昆冈剑号巨阙珠称夜光果珍李柰菜重芥姜海咸河淡鳞潜羽翔龙师火帝鸟官人皇始制文字乃服衣裳";

// `count` characters of Chinese text, starting at character `from` of the sample.
std::string Hanzi(std::size_t from, std::size_t count) {
    constexpr std::size_t kChars = kHanzi.size() / 3;
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += kHanzi.substr((from + i) % kChars * 3, 3);
    }
    return text;
}

std::string PageHead(std::string_view title) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + std::string(title) +
           "</title><script>var config = {site: 'x', id: 1};</script>"
           "<style>body{font-size:16px}</style></head><body>"
           "<div class=\"nav\"><a href=\"/\">首页</a><a href=\"/sort/\">分类</a></div>";
}

const std::string& ChapterPage() {
    static const std::string page = [] {
        std::string text = PageHead("第一章 " + Hanzi(0, 6)) +
                           "<div class=\"bookname\"><h1>第一章 " + Hanzi(0, 6) + "</h1></div>" +
                           "<div id=\"content\">";
        for (std::size_t i = 0; text.size() < 100 * 1024; ++i) {
            text += "&nbsp;&nbsp;&nbsp;&nbsp;" + Hanzi(i * 7, 60 + i % 40) + "<br /><br />\n";
        }
        text +=
            "<script>read_ad();</script></div><div class=\"footer\">本站网址</div></body></html>";
        return text;
    }();
    return page;
}

const std::string& ListPage() {
    static const std::string page = [] {
        std::string text = PageHead(Hanzi(3, 4) + "最新章节") + "<div id=\"list\"><dl>";
        for (int i = 1; i <= 2000; ++i) {
            text += "<dd><a href=\"/book/1/" + std::to_string(1000 + i) + ".html\">第" +
                    std::to_string(i) + "章 " + Hanzi(static_cast<std::size_t>(i), 8) +
                    "</a></dd>\n";
        }
        text += "</dl></div></body></html>";
        return text;
    }();
    return page;
}

constexpr int kParseOptions = HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR |
                              HTML_PARSE_NOWARNING | HTML_PARSE_IGNORE_ENC | HTML_PARSE_COMPACT;

// libxml2 alone: parse the page and run one compiled XPath query over it.
template <typename OnNodes>
void LibxmlQuery(const std::string& page, xmlXPathCompExpr* query, OnNodes onNodes) {
    htmlDocPtr doc =
        htmlReadMemory(page.data(), static_cast<int>(page.size()), nullptr, "UTF-8", kParseOptions);
    xmlXPathContextPtr context = xmlXPathNewContext(doc);
    xmlXPathObjectPtr result = xmlXPathCompiledEval(query, context);
    onNodes(result->nodesetval);
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    xmlFreeDoc(doc);
}

rules::Rule MustParse(std::string_view text) {
    auto rule = rules::Rule::Parse(text);
    if (!rule.has_value()) {
        std::cerr << "rule does not parse: " << text << "\n";
        std::abort();
    }
    return *rule;
}

std::vector<BenchPair> Pairs() {
    static xmlXPathCompExpr* contentQuery =
        xmlXPathCompile(reinterpret_cast<const xmlChar*>("//div[@id='content']"));
    static xmlXPathCompExpr* listQuery =
        xmlXPathCompile(reinterpret_cast<const xmlChar*>("//div[@id='list']//dd/a"));
    static const rules::Rule content = MustParse("id.content@html");
    static const rules::Rule list = MustParse("id.list@tag.dd");
    static const rules::Rule name = MustParse("tag.a@text");
    static const rules::Rule url = MustParse("tag.a@href");
    static const rules::RuleEnv env;
    return {
        {"Chapter100KB", ChapterPage().size(),
         [] {
             auto page = rules::Page::Parse(ChapterPage());
             auto lines = rules::GetContent(content, page->Root(), env);
             benchmark::DoNotOptimize(rules::Paragraphs(*lines));
         },
         [] {
             LibxmlQuery(ChapterPage(), contentQuery,
                         [](xmlNodeSet* nodes) { benchmark::DoNotOptimize(nodes->nodeNr); });
         }},
        {"List2000", ListPage().size(),
         [] {
             auto page = rules::Page::Parse(ListPage());
             auto items = rules::GetElements(list, page->Root(), env);
             for (const rules::Item& item : *items) {
                 benchmark::DoNotOptimize(*rules::GetString(name, item, env));
                 benchmark::DoNotOptimize(*rules::GetString(url, item, env));
             }
         },
         [] {
             LibxmlQuery(ListPage(), listQuery, [](xmlNodeSet* nodes) {
                 for (int i = 0; i < nodes->nodeNr; ++i) {
                     xmlChar* text = xmlNodeGetContent(nodes->nodeTab[i]);
                     xmlChar* href =
                         xmlGetProp(nodes->nodeTab[i], reinterpret_cast<const xmlChar*>("href"));
                     benchmark::DoNotOptimize(text);
                     benchmark::DoNotOptimize(href);
                     xmlFree(text);
                     xmlFree(href);
                 }
             });
         }},
    };
}

}  // namespace
}  // namespace vazoz::bench

int main(int argc, char** argv) {
    xmlInitParser();
    return vazoz::bench::RunPairs(argc, argv, vazoz::bench::Pairs(), true);
}
