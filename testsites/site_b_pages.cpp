// Site B ("乐文", sent in GBK): the novel page, which is also the chapter list, chapter
// pages, and the book page with cover and synopsis.
#include "testsites/markers.h"
#include "testsites/pages.h"

namespace vazoz::testsites {
namespace {

std::string SiteHeader() {
    return "<body>\r\n<div class=\"topbar\"><div class=\"logo\"><a href=\"/\">乐文小说网</a></div>"
           "</div>\r\n<div class=\"nav\"><a href=\"/\">首页</a><a href=\"/sort/1/\">玄幻奇幻</a>"
           "<a href=\"/sort/2/\">武侠仙侠</a><a href=\"/sort/3/\">都市言情</a>"
           "<a href=\"/top/\">排行榜</a></div>\r\n";
}

std::string SiteFooter() {
    return "<div class=\"footer\">乐文小说网所有小说均来自网络，版权归原作者所有。</div>\r\n"
           "</body>\r\n</html>\r\n";
}

}  // namespace

std::string SiteBNovelPage(const PageContext& context, const NovelData& novel) {
    using namespace markers;
    const std::string latest = novel.chapterCount > 0 ? novel.chapterTitles.back() : "";
    std::string html =
        PageHead("gbk", novel.title + "最新章节_" + novel.title + "全文阅读_乐文小说网",
                 "<meta name=\"keywords\" content=\"" + novel.title + "," + novel.author +
                     "\" />\r\n<meta property=\"og:novel:latest_chapter_name\" content=\"" +
                     latest + "\" />\r\n") +
        SiteHeader() + "<div class=\"book_info\">\r\n<h1>" + novel.title + "</h1>\r\n<p>" +
        kAuthorLabel + novel.author + "</p>\r\n";
    if (novel.chapterCount > 0) {
        html += "<p>" + kLatestChapterLabel + "<a href=\"" + novel.ChapterLink(novel.chapterCount) +
                "\" target=\"_blank\">" + latest + kLinkEnd + "</p>\r\n";
    }
    html += "<p><a href=\"" + context.base + novel.bookPagePath +
            "\">返回书页</a></p>\r\n</div>\r\n<div class=\"chapterlist_box\">\r\n" +
            kSiteBListStart;
    for (const int n : novel.listed) {
        html += "\n<li><a href=\"" + novel.ChapterLink(n) + "\" target=\"_blank\">" +
                novel.chapterTitles[static_cast<std::size_t>(n - 1)] + "</a></li>\r";
    }
    html += "\n" + kSiteBListEnd + "\r\n</div>\r\n" + SiteFooter();
    return html;
}

std::string SiteBChapterPage(const PageContext& context, const NovelData& novel, int number) {
    using namespace markers;
    const std::string& title = novel.chapterTitles[static_cast<std::size_t>(number - 1)];
    const std::string previous = number > 1 ? novel.ChapterLink(number - 1) : "./";
    const std::string next = number < novel.chapterCount ? novel.ChapterLink(number + 1) : "./";
    return PageHead("gbk", title + "_" + novel.title + "_乐文小说网") + SiteHeader() +
           "<div class=\"read\">\r\n<h1>" + title + "</h1>\r\n<div class=\"link\"><a href=\"" +
           previous + "\">上一章</a> | <a href=\"" + context.base + novel.path +
           "\">返回目录</a> | <a href=\"" + next + "\">下一章</a></div>\r\n<div id=\"content\">" +
           kSiteBTextStart +
           ChapterText(Site::B, context.catalogue.ChapterParagraphs(novel, number)).raw +
           kSiteBTextEnd + "</div>\r\n</div>\r\n" + SiteFooter();
}

std::string SiteBBookPage(const PageContext& context, const NovelData& novel) {
    using namespace markers;
    return PageHead("gbk", novel.title + "_" + novel.author + "_乐文小说网") + SiteHeader() +
           "<div class=\"book\">\r\n\t\t" + kSiteBCoverStart + context.base + novel.coverPath +
           kSiteBCoverEnd + "\"" + novel.title +
           "\" width=\"120\" height=\"150\" />\r\n\t\t</div>\r\n\t\t<div class=\"info\">\r\n"
           "\t\t\t<h1>" +
           novel.title + "</h1>\r\n\t\t\t<p>" + kAuthorLabel + novel.author +
           "</p>\r\n\t\t\t<p>类别：" + novel.category + "</p>\r\n\t\t\t<p><a href=\"" +
           context.base + novel.path + "\">开始阅读</a></p>\r\n\t\t</div>\r\n\t\t" +
           kSiteBSynopsisStart + SynopsisText(novel).raw + kSiteBSynopsisEnd + "\r\n</div>\r\n" +
           SiteFooter();
}

}  // namespace vazoz::testsites
