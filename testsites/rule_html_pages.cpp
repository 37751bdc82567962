// The HTML sites among the rule-only ones: one markup for all three, as sites built on one
// engine share theirs; they differ in where they live, how they search, how a chapter's text is
// laid out and how a chapter list ends.
#include <algorithm>

#include "testsites/pages.h"
#include "testsites/rule_pages.h"

namespace vazoz::testsites {
namespace {

constexpr std::string_view kUnfinishedNotice = "（本章未完，请翻页继续阅读）";
constexpr int kLatestShown = 3;

std::string Head(const RuleSiteProfile& profile, const std::string& title,
                 std::string_view charset) {
    const std::string prefix(profile.prefix);
    const std::string method = profile.search == SearchForm::PostForm ? "post" : "get";
    std::string html = "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n";
    html += "<meta charset=\"" + std::string(charset) + "\">\n";
    html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    html += "<title>" + title + "</title>\n";
    html += "<link rel=\"stylesheet\" href=\"" + prefix + "static/site.css\">\n</head>\n<body>\n";
    html += "<header class=\"site-header\">\n<a class=\"logo\" href=\"" + prefix + "\">" +
            std::string(profile.siteName) + "</a>\n";
    html += "<form class=\"search-box\" action=\"" + prefix + std::string(profile.searchPath) +
            "\" method=\"" + method + "\">";
    html += "<input type=\"search\" name=\"" + std::string(profile.searchKey) +
            "\" placeholder=\"书名或作者\"><button type=\"submit\">搜索</button></form>\n";
    return html + "</header>\n<main id=\"main\">\n";
}

std::string Foot(const RuleSiteProfile& profile) {
    return "</main>\n<footer class=\"site-footer\"><p>" + std::string(profile.siteName) +
           " 所有作品均由网友上传，仅供交流。</p></footer>\n<script>window.siteStats = "
           "window.siteStats || [];</script>\n</body>\n</html>\n";
}

// The chapter list's page `page` as its neighbours link it: the book page itself is "./".
std::string TocLink(const RuleSiteProfile& profile, int page) {
    return page == 1 && profile.listOnBookPage ? "./" : "index_" + std::to_string(page) + ".html";
}

std::string ChapterLink(const RuleCatalogue& books, const NovelData& novel, int number,
                        int page = 1) {
    return std::to_string(books.ChapterPage(novel, number)) +
           (page > 1 ? "_" + std::to_string(page) : std::string()) + ".html";
}

std::string ChapterItem(const RuleCatalogue& books, const NovelData& novel, int number) {
    return "<li><a href=\"" + ChapterLink(books, novel, number) + "\">" +
           EscapeHtml(books.ChapterTitle(novel, number)) + "</a></li>\n";
}

// Page `page` of the chapter list: the latest chapters on the first page (apart from the list,
// as real sites show them), the list's part, and the links between the pages.
std::string ListSection(const RulePageContext& context, const RuleSiteProfile& profile,
                        const NovelData& novel, int page) {
    const int count = static_cast<int>(novel.listed.size());
    const int pages = TocPageCount(profile, count);
    std::string html;
    if (page == 1 && count > 0) {
        html += "<div class=\"latest-chapters\">\n<h2>最新章节</h2>\n<ul>\n";
        for (int n = count; n > 0 && n > count - kLatestShown; --n) {
            html += ChapterItem(context.books, novel, n);
        }
        html += "</ul>\n</div>\n";
    }
    html += "<div class=\"chapter-list\" id=\"list\">\n<h2>正文</h2>\n<ul>\n";
    const int last = std::min(count, page * kRuleTocPageSize);
    for (int n = (page - 1) * kRuleTocPageSize + 1; n <= last; ++n) {
        html += ChapterItem(context.books, novel, n);
    }
    html += "</ul>\n</div>\n<div class=\"page-links\">";
    html += page > 1 ? "<a class=\"prev\" href=\"" + TocLink(profile, page - 1) + "\">上一页</a>"
                     : "<span class=\"prev disabled\">上一页</span>";
    html +=
        "<span class=\"current\">" + std::to_string(page) + "/" + std::to_string(pages) + "</span>";
    if (page < pages) {
        html += "<a class=\"next\" href=\"" + TocLink(profile, page + 1) + "\">下一页</a>";
    } else if (profile.listEnd == ListEnd::Disabled) {
        html += "<span class=\"next disabled\">下一页</span>";
    } else if (profile.listEnd == ListEnd::LinksItself) {
        html += "<a class=\"next\" href=\"" + TocLink(profile, page) + "\">下一页</a>";
    }
    return html + "</div>\n";
}

std::string Content(const RuleSiteProfile& profile, const std::vector<std::string>& lines,
                    bool unfinished) {
    std::string html = "<div id=\"content\" class=\"content\">";
    if (profile.content == ContentStyle::Paragraphs) {
        html += "\n<script>ReadAd();</script>\n";
        for (const std::string& line : lines) {
            html += "<p>" + EscapeHtml(line) + "</p>\n";
        }
    } else {
        for (const std::string& line : lines) {
            html += "　　" + EscapeHtml(line) + "<br>\n<br>\n";
        }
    }
    if (unfinished) {
        html += "<p class=\"ad\">" + std::string(kUnfinishedNotice) + "</p>\n";
    }
    return html + "</div>\n";
}

}  // namespace

std::string IntroText(const NovelData& novel, std::string_view between) {
    std::string text;
    for (const std::string& sentence : novel.synopsis) {
        text += (text.empty() ? "" : std::string(between)) + sentence;
    }
    return text;
}

int WordCount(const NovelData& novel) {
    return static_cast<int>(novel.listed.size()) * 3000;
}

std::string LatestChapterTitle(const RuleCatalogue& books, const NovelData& novel) {
    return novel.listed.empty() ? std::string()
                                : books.ChapterTitle(novel, static_cast<int>(novel.listed.size()));
}

namespace {

// The rows of page `page` of `hits` under `summary`, as the search and the categories show them.
std::string ResultListPage(const RulePageContext& context, const RuleSiteProfile& profile,
                           const std::string& title, const std::string& summary,
                           const std::vector<const NovelData*>& hits, int page,
                           std::string_view charset) {
    std::string html = Head(profile, title, charset) +
                       "<div class=\"search-result\">\n<h2 class=\"result-summary\">" + summary +
                       "</h2>\n";
    const std::size_t first = static_cast<std::size_t>(std::max(page - 1, 0)) * kRuleSearchPageSize;
    if (first >= hits.size()) {
        return html + "<p class=\"empty\">没有找到相关书籍。</p>\n</div>\n" + Foot(profile);
    }
    html += "<ul class=\"result-list\" id=\"results\">\n";
    for (std::size_t i = first; i < hits.size() && i < first + kRuleSearchPageSize; ++i) {
        const NovelData& novel = *hits[i];
        const std::string book = profile.BookPath(novel.index);
        const std::string title = EscapeHtml(novel.title);
        const std::string latest = LatestChapterTitle(context.books, novel);
        html += "<li class=\"result-item\">\n<a class=\"cover\" href=\"" + book + "\">";
        if (novel.cover != CoverKind::None) {
            html += "<img src=\"" + profile.CoverPath(novel) + "\" alt=\"" + title + "\">";
        }
        html += "</a>\n<div class=\"info\">\n<h3 class=\"book-name\"><a href=\"" + book + "\">" +
                title + "</a></h3>\n<p class=\"author\">作者：" + EscapeHtml(novel.author) +
                "</p>\n<p class=\"kind\">分类：" + novel.category +
                "</p>\n<p class=\"latest\">最新：";
        if (!latest.empty()) {
            const int count = static_cast<int>(novel.listed.size());
            html += "<a href=\"" + book + ChapterLink(context.books, novel, count) + "\">" +
                    EscapeHtml(latest) + "</a>";
        }
        html += "</p>\n<p class=\"intro\">" + EscapeHtml(IntroText(novel, "")) +
                "</p>\n<p class=\"words\">字数：" + std::to_string(WordCount(novel)) +
                "</p>\n</div>\n</li>\n";
    }
    return html + "</ul>\n</div>\n" + Foot(profile);
}

}  // namespace

std::string RuleSearchPage(const RulePageContext& context, const RuleSiteProfile& profile,
                           std::string_view word, int page, std::string_view charset) {
    const auto hits = context.books.SearchHits(word);
    const std::string shown = EscapeHtml(word);
    return ResultListPage(context, profile, shown + "_搜索结果_" + std::string(profile.siteName),
                          "搜索“" + shown + "”，共找到 " + std::to_string(hits.size()) + " 本书",
                          hits, page, charset);
}

std::string RuleCategoryPage(const RulePageContext& context, const RuleSiteProfile& profile,
                             int category, int page) {
    const auto hits = context.books.CategoryHits(category);
    const std::string name(RuleCatalogue::CategoryName(category));
    return ResultListPage(
        context, profile,
        name + "_第" + std::to_string(page) + "页_" + std::string(profile.siteName),
        name + "，共 " + std::to_string(hits.size()) + " 本书", hits, page, "utf-8");
}

std::string RuleBookPage(const RulePageContext& context, const RuleSiteProfile& profile,
                         const NovelData& novel) {
    const std::string title = EscapeHtml(novel.title);
    const std::string latest = LatestChapterTitle(context.books, novel);
    std::string html =
        Head(profile, title + "_" + EscapeHtml(novel.author) + "_" + std::string(profile.siteName),
             "utf-8") +
        "<div class=\"book\" id=\"book-info\">\n<div class=\"book-cover\">";
    if (novel.cover != CoverKind::None) {
        html += "<img class=\"cover\" src=\"" + context.base + profile.CoverPath(novel) +
                "\" alt=\"" + title + "\">";
    }
    html += "</div>\n<div class=\"book-meta\">\n<h1 class=\"book-name\">" + title +
            "</h1>\n<p class=\"author\">作者：" + EscapeHtml(novel.author) +
            "</p>\n<p class=\"kind\">分类：<span>" + novel.category +
            "</span></p>\n<p class=\"words\">字数：" + std::to_string(WordCount(novel)) +
            "</p>\n<p class=\"latest\">最新章节：";
    if (!latest.empty()) {
        const int count = static_cast<int>(novel.listed.size());
        html += "<a href=\"" + ChapterLink(context.books, novel, count) + "\">" +
                EscapeHtml(latest) + "</a>";
    }
    html += "</p>\n</div>\n<div class=\"intro\" id=\"intro\">\n";
    for (const std::string& sentence : novel.synopsis) {
        html += "<p>" + EscapeHtml(sentence) + "</p>\n";
    }
    html += "</div>\n";
    if (profile.listOnBookPage) {
        html += "</div>\n" + ListSection(context, profile, novel, 1);
    } else {
        html += "<p class=\"read\"><a class=\"toc-link\" href=\"" + TocLink(profile, 1) +
                "\">查看目录</a></p>\n</div>\n";
    }
    return html + Foot(profile);
}

std::string RuleTocPage(const RulePageContext& context, const RuleSiteProfile& profile,
                        const NovelData& novel, int page) {
    const std::string title = EscapeHtml(novel.title);
    return Head(profile, title + "章节目录_" + std::string(profile.siteName), "utf-8") +
           "<div class=\"toc\" id=\"toc\">\n<h1 class=\"book-name\"><a href=\"./\">" + title +
           "</a></h1>\n<p class=\"author\">作者：" + EscapeHtml(novel.author) + "</p>\n" +
           ListSection(context, profile, novel, page) + "</div>\n" + Foot(profile);
}

std::string RuleChapterPage(const RulePageContext& context, const RuleSiteProfile& profile,
                            const NovelData& novel, int number, int page) {
    const RuleCatalogue& books = context.books;
    const int count = static_cast<int>(novel.listed.size());
    const int pages = ChapterPageCount(profile, number);
    const std::string chapter = EscapeHtml(books.ChapterTitle(novel, number));
    const std::string heading =
        page > 1 ? chapter + "（" + std::to_string(page) + "/" + std::to_string(pages) + "）"
                 : chapter;
    std::string html =
        Head(profile, heading + "_" + EscapeHtml(novel.title) + "_" + std::string(profile.siteName),
             "utf-8") +
        "<div class=\"reader\" id=\"reader\">\n<div class=\"crumbs\"><a href=\"" +
        std::string(profile.prefix) + "\">" + std::string(profile.siteName) +
        "</a> &gt; <a href=\"./\">" + EscapeHtml(novel.title) + "</a> &gt; " + chapter +
        "</div>\n<h1 class=\"chapter-title\">" + heading + "</h1>\n" +
        Content(profile, LinesOfPage(books.ChapterLines(novel, number), pages, page),
                page < pages) +
        "<div class=\"read-bar\">";
    if (page > 1) {
        html += "<a id=\"prev\" href=\"" + ChapterLink(books, novel, number, page - 1) +
                "\">上一页</a>";
    } else if (number > 1) {
        html += "<a id=\"prev\" href=\"" + ChapterLink(books, novel, number - 1) + "\">上一章</a>";
    } else {
        html += "<span id=\"prev\">没有了</span>";
    }
    html += " <a id=\"toc\" href=\"./\">目录</a> ";
    if (page < pages) {
        html += "<a id=\"next\" href=\"" + ChapterLink(books, novel, number, page + 1) +
                "\">下一页</a>";
    } else if (number < count) {
        html += "<a id=\"next\" href=\"" + ChapterLink(books, novel, number + 1) + "\">下一章</a>";
    } else {
        html += "<span id=\"next\">没有了</span>";
    }
    return html + "</div>\n</div>\n" + Foot(profile);
}

std::string RuleErrorPage(const RuleSiteProfile& profile, int status) {
    return Head(profile, "出错了_" + std::string(profile.siteName), "utf-8") +
           "<div class=\"error\">\n<h1>" + std::to_string(status) +
           "</h1>\n<p>页面出错了，请稍后再试。</p>\n</div>\n" + Foot(profile);
}

}  // namespace vazoz::testsites
