// The site-search pages of both sites: one service layout, told apart by its "s=" id. Every
// result is a block of which the program cuts the title attribute, the link, the author's
// span and the latest chapter, with their line breaks and runs of spaces as the service
// writes them.
#include "testsites/markers.h"
#include "testsites/pages.h"

namespace vazoz::testsites {
namespace {

using markers::BlankText;

std::string ResultItem(const PageContext& context, const NovelData& novel) {
    using namespace markers;
    const std::string link = context.base + novel.searchPath;
    const std::string latestTitle = novel.chapterCount > 0 ? novel.chapterTitles.back() : "";
    const std::string latestLink =
        novel.chapterCount > 0 ? context.base + novel.ChapterPath(novel.chapterCount) : link;
    std::string description;
    for (const std::string& sentence : novel.synopsis) {
        description += sentence;
    }
    return "<div class=\"result-item result-game-item\">\r\n" + BlankText(4) +
           "<div class=\"result-game-item-pic\">\r\n" + BlankText(8) + "<a cpos=\"img\" href=\"" +
           link + "\" class=\"result-game-item-pic-link\" target=\"_blank\">\r\n" + BlankText(12) +
           "<img src=\"" + context.base + novel.coverPath + "\" alt=\"" + novel.title +
           "\" class=\"result-game-item-pic-link-img\">\r\n" + BlankText(8) + "</a>\r\n" +
           BlankText(4) + "</div>\r\n" + BlankText(4) +
           "<div class=\"result-game-item-detail\">\r\n" + BlankText(8) +
           "<h3 class=\"result-item-title result-game-item-title\">\r\n" + BlankText(12) +
           kLinkStart + link + kLinkEndBeforeWord + novel.title +
           "\" class=\"result-game-item-title-link\" target=\"_blank\">\r\n" + BlankText(16) +
           "<span>" + novel.title + "</span>\r\n" + BlankText(12) + "</a>\r\n" + BlankText(8) +
           "</h3>\r\n" + BlankText(8) + "<p class=\"result-game-item-desc\">" + description +
           "</p>\r\n" + BlankText(8) + "<div class=\"result-game-item-info\">\r\n" + BlankText(12) +
           "<p class=\"result-game-item-info-tag\">\r\n" + BlankText(16) + kSiteBAuthorStart +
           kAuthorLabel + kAuthorFiller + novel.author + kSiteAAuthorEnd + "\r\n" + BlankText(12) +
           "<p class=\"result-game-item-info-tag\">\r\n" + BlankText(16) +
           "<span class=\"result-game-item-info-tag-title\">类型：</span>\r\n" + BlankText(16) +
           "<span>" + novel.category + "</span>\r\n" + BlankText(12) + "</p>\r\n" + BlankText(12) +
           "<p class=\"result-game-item-info-tag\">\r\n" + BlankText(16) +
           "<span class=\"result-game-item-info-tag-title\">" + kLatestChapterLabel +
           "</span>\r\n" + BlankText(16) + "<a cpos=\"newchapter\" href=\"" + latestLink + "\" " +
           kSiteALatestStart + latestTitle + kLinkEnd + kSiteABlockEnd + "\r\n";
}

}  // namespace

std::string SearchPage(const PageContext& context, Site site, std::string_view word) {
    const std::string siteName = site == Site::A ? "笔趣阁" : "乐文小说网";
    const std::string shownWord = EscapeHtml(word);
    const auto hits = context.catalogue.SearchHits(site, word);
    std::string html =
        PageHead("utf-8", shownWord + "_" + siteName + "站内搜索",
                 "<link rel=\"stylesheet\" href=\"/static/css/search.css\" />\r\n") +
        "<body>\r\n<div id=\"header\">\r\n<div class=\"logo\">" + siteName +
        "</div>\r\n<form class=\"search-form\" action=\"/cse/search\" method=\"get\">"
        "<input type=\"text\" name=\"q\" value=\"" +
        shownWord +
        "\" /><input type=\"submit\" value=\"搜索\" /></form>\r\n</div>\r\n"
        "<div id=\"results\">\r\n";
    if (hits.empty()) {
        html +=
            "<div class=\"search-info\">抱歉，没有找到与“" + shownWord + "”相关的结果。</div>\r\n";
    } else {
        html += "<div class=\"search-info\">为您找到相关结果约" + std::to_string(hits.size()) +
                "个</div>\r\n<div class=\"result-list\">\r\n";
        for (const NovelData* novel : hits) {
            html += ResultItem(context, *novel);
        }
        html += "</div>\r\n";
    }
    html += "</div>\r\n<div id=\"footer\">站内搜索由搜索服务提供</div>\r\n</body>\r\n</html>\r\n";
    return html;
}

}  // namespace vazoz::testsites
