// Site A ("笔趣阁", UTF-8): the book page, which is also the chapter list, and chapter pages.
#include "testsites/markers.h"
#include "testsites/pages.h"

namespace vazoz::testsites {
namespace {

std::string SiteHeader() {
    return "<body>\r\n<div id=\"wrapper\">\r\n<div class=\"header\"><div class=\"header_logo\">"
           "<a href=\"/\">笔趣阁</a></div></div>\r\n<div class=\"nav\"><ul><li><a "
           "href=\"/\">首页</a>"
           "</li><li><a href=\"/xuanhuanxiaoshuo/\">玄幻小说</a></li><li><a "
           "href=\"/wuxiaxiaoshuo/\">"
           "武侠小说</a></li><li><a href=\"/dushixiaoshuo/\">都市小说</a></li></ul></div>\r\n";
}

std::string SiteFooter() {
    return "<div class=\"footer\"><div class=\"footer_cont\"><p>本站所有小说为转载作品，"
           "所有章节均由网友上传。</p></div></div>\r\n</div>\r\n</body>\r\n</html>\r\n";
}

}  // namespace

std::string SiteABookPage(const PageContext& context, const NovelData& novel) {
    using namespace markers;
    const std::string cover = context.base + novel.coverPath;
    const std::string latest = novel.chapterCount > 0 ? novel.chapterTitles.back() : "";
    const std::string meta =
        "<meta name=\"keywords\" content=\"" + novel.title + "," + novel.author + "\" />\r\n" +
        "<meta property=\"og:type\" content=\"novel\"/>\r\n<meta property=\"og:title\" content=\"" +
        novel.title + "\"/>\r\n" + kSiteASynopsisStart + SynopsisText(novel).raw +
        kSiteASynopsisEnd + "\r\n" + kSiteACoverStart + cover + "\"/>\r\n" +
        "<meta property=\"og:novel:category\" content=\"" + novel.category + "\"/>\r\n" +
        "<meta property=\"og:novel:author\" content=\"" + novel.author + "\"/>\r\n" +
        "<meta property=\"og:novel:book_name\" content=\"" + novel.title + "\"/>\r\n" +
        "<meta property=\"og:novel:read_url\" content=\"" + context.base + novel.path + "\"/>\r\n" +
        "<meta property=\"og:novel:latest_chapter_name\" content=\"" + latest + "\"/>\r\n";

    std::string html = PageHead("utf-8", novel.title + "最新章节列表_笔趣阁", meta) + SiteHeader();
    html += "<div class=\"box_con\">\r\n<div class=\"con_top\"><a href=\"/\">笔趣阁</a> &gt; " +
            novel.title +
            "最新章节列表</div>\r\n<div id=\"maininfo\">\r\n<div id=\"info\">\r\n<h1>" +
            novel.title + "</h1>\r\n<p>作&nbsp;&nbsp;&nbsp;&nbsp;者：" + novel.author + "</p>\r\n";
    if (novel.chapterCount > 0) {
        html += "<p>最新更新：<a href=\"" + novel.ChapterLink(novel.chapterCount) + "\">" + latest +
                "</a></p>\r\n";
    }
    html += "</div>\r\n<div id=\"intro\">\r\n<p>" + SynopsisText(novel).raw +
            "</p>\r\n</div>\r\n</div>\r\n<div id=\"fmimg\"><img alt=\"" + novel.title +
            "\" src=\"" + cover +
            "\" width=\"120\" height=\"150\" /></div>\r\n</div>\r\n<div class=\"dahengfu\">" +
            kSiteAListStart + "<dt>《" + novel.title + "》正文</dt>\r\n";
    for (const int n : novel.listed) {
        html += BlankText(20) + "<dd><a href=\"" + novel.ChapterLink(n) + "\">" +
                novel.chapterTitles[static_cast<std::size_t>(n - 1)] + "</a></dd>\r\n";
    }
    html += kSiteAListEnd + "\n" + SiteFooter();
    return html;
}

std::string SiteAChapterPage(const PageContext& context, const NovelData& novel, int number) {
    using namespace markers;
    const std::string& title = novel.chapterTitles[static_cast<std::size_t>(number - 1)];
    const std::string previous = number > 1 ? novel.ChapterLink(number - 1) : novel.path;
    const std::string next =
        number < novel.chapterCount ? novel.ChapterLink(number + 1) : novel.path;
    const std::string links =
        "<div class=\"bottem1\"><a href=\"" + previous + "\">上一章</a> &larr; <a href=\"" +
        novel.path + "\">章节目录</a> &rarr; <a href=\"" + next + "\">下一章</a></div>\r\n";
    std::string html =
        PageHead("utf-8", title + "_" + novel.title + "_笔趣阁",
                 "<script type=\"text/javascript\" src=\"/js/read.js\"></script>\r\n") +
        SiteHeader() + "<div class=\"content_read\">\r\n<div class=\"box_con\">\r\n" +
        "<div class=\"con_top\"><a href=\"/\">笔趣阁</a> &gt; <a href=\"" + context.base +
        novel.path + "\">" + novel.title + "</a> &gt; " + title +
        "</div>\r\n<div class=\"bookname\">\r\n<h1>" + title + "</h1>\r\n" + links + "</div>\r\n";
    html += kSiteATextStart +
            ChapterText(Site::A, context.catalogue.ChapterParagraphs(novel, number)).raw +
            kSiteATextEnd + "\n</div>\r\n<div class=\"bottem2\">" + links +
            "</div>\r\n</div>\r\n</div>\r\n" + SiteFooter();
    return html;
}

}  // namespace vazoz::testsites
