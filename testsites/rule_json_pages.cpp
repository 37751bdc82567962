// The JSON API among the rule-only sites: search, book, chapter list and chapter, each wrapped
// in {"code", "msg", "data"} as such services answer.
#include <nlohmann/json.hpp>

#include "testsites/rule_pages.h"

namespace vazoz::testsites {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kIndent = "　　";
constexpr std::string_view kChapterEnd = "（本章完）";

std::string Answer(Json data, bool asciiOnly = false) {
    Json answer = {{"code", 200}, {"msg", "ok"}, {"data", std::move(data)}};
    // A search key that is no UTF-8 comes back with U+FFFD in its place, never as an error.
    return answer.dump(-1, ' ', asciiOnly, Json::error_handler_t::replace);
}

std::string CoverUrl(const RulePageContext& context, const RuleSiteProfile& profile,
                     const NovelData& novel) {
    return novel.cover == CoverKind::None ? std::string() : context.base + profile.CoverPath(novel);
}

}  // namespace

namespace {

// The books of page `page` of `hits`, as the search and the categories answer them.
Json BooksOfPage(const RulePageContext& context, const RuleSiteProfile& profile,
                 const std::vector<const NovelData*>& hits, int page) {
    Json books = Json::array();
    const std::size_t first = static_cast<std::size_t>(std::max(page - 1, 0)) * kRuleSearchPageSize;
    for (std::size_t i = first; i < hits.size() && i < first + kRuleSearchPageSize; ++i) {
        const NovelData& novel = *hits[i];
        books.push_back({{"bookId", novel.index},
                         {"bookName", novel.title},
                         {"author", novel.author},
                         {"category", novel.category},
                         {"intro", IntroText(novel, "")},
                         {"cover", CoverUrl(context, profile, novel)},
                         {"lastChapter", LatestChapterTitle(context.books, novel)},
                         {"wordCount", WordCount(novel)}});
    }
    return books;
}

}  // namespace

std::string RuleApiSearch(const RulePageContext& context, const RuleSiteProfile& profile,
                          std::string_view word, int page) {
    const auto hits = context.books.SearchHits(word);
    return Answer({{"keyword", word},
                   {"page", page},
                   {"total", hits.size()},
                   {"books", BooksOfPage(context, profile, hits, page)}});
}

std::string RuleApiCategory(const RulePageContext& context, const RuleSiteProfile& profile,
                            int category, int page) {
    const auto hits = context.books.CategoryHits(category);
    return Answer({{"category", RuleCatalogue::CategoryName(category)},
                   {"page", page},
                   {"total", hits.size()},
                   {"books", BooksOfPage(context, profile, hits, page)}});
}

std::string RuleApiBook(const RulePageContext& context, const RuleSiteProfile& profile,
                        const NovelData& novel) {
    return Answer({{"bookId", novel.index},
                   {"bookName", novel.title},
                   {"author", novel.author},
                   {"category", novel.category},
                   {"status", "连载"},
                   {"intro", IntroText(novel, "\n")},
                   {"cover", CoverUrl(context, profile, novel)},
                   {"lastChapter", LatestChapterTitle(context.books, novel)},
                   {"wordCount", WordCount(novel)},
                   {"tocUrl", profile.TocPath(novel.index, 1)}});
}

std::string RuleApiToc(const RulePageContext& context, const RuleSiteProfile&,
                       const NovelData& novel) {
    Json chapters = Json::array();
    for (int n = 1; n <= static_cast<int>(novel.listed.size()); ++n) {
        chapters.push_back({{"bookId", novel.index},
                            {"chapterId", context.books.ChapterPage(novel, n)},
                            {"index", n},
                            {"title", context.books.ChapterTitle(novel, n)}});
    }
    return Answer({{"bookId", novel.index}, {"chapters", std::move(chapters)}});
}

std::string RuleApiChapter(const RulePageContext& context, const RuleSiteProfile&,
                           const NovelData& novel, int number) {
    std::string content;
    for (const std::string& line : context.books.ChapterLines(novel, number)) {
        content += std::string(kIndent) + line + "\n";
    }
    content += kChapterEnd;
    return Answer({{"bookId", novel.index},
                   {"chapterId", context.books.ChapterPage(novel, number)},
                   {"title", context.books.ChapterTitle(novel, number)},
                   {"content", std::move(content)}},
                  true);
}

std::string RuleApiError(int code, std::string_view message) {
    return Json{{"code", code}, {"msg", message}, {"data", nullptr}}.dump(
        -1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace vazoz::testsites
