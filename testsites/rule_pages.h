// The pages of the rule-only sites: HTML5 with class and id markup for three of them, JSON for
// the API. Built in UTF-8; links are written relative where real sites write them so, so that a
// reader must resolve them against the page.
#pragma once

#include <string>
#include <string_view>

#include "testsites/rule_catalogue.h"
#include "testsites/rule_site_table.h"

namespace vazoz::testsites {

struct RulePageContext {
    const RuleCatalogue& books;
    std::string base;  // "http://127.0.0.1:PORT"
};

// --- HTML ----------------------------------------------------------------------------------
// `charset` is the one the page will go out in (its <meta> says so).
std::string RuleSearchPage(const RulePageContext& context, const RuleSiteProfile& profile,
                           std::string_view word, int page, std::string_view charset);
// Page `page` of a category: its novels in the search page's layout.
std::string RuleCategoryPage(const RulePageContext& context, const RuleSiteProfile& profile,
                             int category, int page);
// A list-on-book-page site shows the list's first page on it.
std::string RuleBookPage(const RulePageContext& context, const RuleSiteProfile& profile,
                         const NovelData& novel);
std::string RuleTocPage(const RulePageContext& context, const RuleSiteProfile& profile,
                        const NovelData& novel, int page);
// Page `page` of the list's chapter `number`.
std::string RuleChapterPage(const RulePageContext& context, const RuleSiteProfile& profile,
                            const NovelData& novel, int number, int page);
std::string RuleErrorPage(const RuleSiteProfile& profile, int status);

// --- JSON ----------------------------------------------------------------------------------
std::string RuleApiSearch(const RulePageContext& context, const RuleSiteProfile& profile,
                          std::string_view word, int page);
std::string RuleApiCategory(const RulePageContext& context, const RuleSiteProfile& profile,
                            int category, int page);
std::string RuleApiBook(const RulePageContext& context, const RuleSiteProfile& profile,
                        const NovelData& novel);
std::string RuleApiToc(const RulePageContext& context, const RuleSiteProfile& profile,
                       const NovelData& novel);
// Every character past ASCII is written as a \u escape (two for one outside the BMP), as many
// servers write JSON.
std::string RuleApiChapter(const RulePageContext& context, const RuleSiteProfile& profile,
                           const NovelData& novel, int number);
std::string RuleApiError(int code, std::string_view message);

// Shared by both: the synopsis as one run of text, and the word count the sites show.
std::string IntroText(const NovelData& novel, std::string_view between);
int WordCount(const NovelData& novel);
std::string LatestChapterTitle(const RuleCatalogue& books, const NovelData& novel);

}  // namespace vazoz::testsites
