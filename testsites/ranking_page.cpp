// The ranking site's all-time list, page by page (sent in GBK).
#include "testsites/markers.h"
#include "testsites/pages.h"

namespace vazoz::testsites {
namespace {

std::string PageLink(int page, std::string_view cssClass, std::string_view label) {
    return "<a href=\"/topallvisit/" + std::to_string(page) + ".html\" class=\"" +
           std::string(cssClass) + "\">" + std::string(label) + "</a>";
}

}  // namespace

std::string RankingPage(const PageContext& context, int page) {
    using namespace markers;
    const int pages = context.catalogue.RankingPages();
    std::string html = PageHead("gbk", "总点击榜_第" + std::to_string(page) + "页_小说排行榜",
                                "<link rel=\"stylesheet\" href=\"/css/top.css\" />\r\n");
    html +=
        "<body>\r\n<div class=\"header\"><div class=\"logo\"><a href=\"/\">小说排行榜</a></div>\r\n"
        "<div class=\"nav\"><a href=\"/\">首页</a> | <a href=\"/topallvisit/1.html\">总点击榜</a>"
        " | <a href=\"/topallvote/1.html\">总推荐榜</a></div></div>\r\n"
        "<div class=\"main\">\r\n<div class=\"title\"><h1>总点击榜</h1></div>\r\n"
        "<div class=\"list\"><ul>\r\n";
    for (const NovelData* novel : context.catalogue.RankingPage(page)) {
        const std::string link = context.base + novel->path;
        const int latest = novel->chapterCount;
        const std::string latestTitle = latest > 0 ? novel->chapterTitles.back() : "";
        const std::string latestLink =
            latest > 0 ? context.base + novel->ChapterPath(latest) : link;
        // The author is the first text of the block and the latest chapter its sixth.
        html += "<li>" + kRankingLinkStart + link + "\"><img src=\"" + context.base +
                "/topallvisit/cover/" + std::to_string(novel->id) + "s" + kRankingTitleStart +
                novel->title +
                "\" /></a></div><div class=\"info\"><h2><a target=\"_blank\" href=\"" + link +
                "\">" + novel->title + kRankingBlockStart + ">" + novel->author +
                "</span><br /><span>" + novel->category + "</span><a target=\"_blank\" href=\"" +
                latestLink + "\">" + latestTitle + "<" + kRankingBlockEnd + "\r\n";
    }
    html += "</ul></div>\r\n<div class=\"pagelink\" id=\"pagelink\"><em id=\"pagestats\">" +
            std::to_string(page) + "/" + std::to_string(pages) + "</em>" +
            PageLink(1, "first", "1");
    if (page < pages) {
        html += PageLink(page + 1, "next", "&gt;");
    }
    html += PageLink(pages, "last", std::to_string(pages)) +
            "<kbd><input name=\"page\" class=\"pagetext\" type=\"text\" size=\"4\" /></kbd>"
            "</div>\r\n</div>\r\n<div class=\"footer\">本站所有小说均来自网友上传。</div>\r\n"
            "</body>\r\n</html>\r\n";
    return html;
}

}  // namespace vazoz::testsites
