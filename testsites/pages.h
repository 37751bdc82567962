// The pages of the sites, built in UTF-8 around the markers the program cuts them with.
// Which of them go out in GBK is the router's business (site B and the ranking site are GBK).
#pragma once

#include <string>
#include <string_view>

#include "testsites/catalogue.h"

namespace vazoz::testsites {

// The server's own address, put in front of the absolute links the pages carry.
struct PageContext {
    const Catalogue& catalogue;
    std::string base;  // "http://127.0.0.1:PORT"
};

std::string RankingPage(const PageContext& context, int page);
// The site-search page of `site` for `word` (UTF-8). A service with no hit lists nothing.
std::string SearchPage(const PageContext& context, Site site, std::string_view word);

std::string SiteABookPage(const PageContext& context, const NovelData& novel);
std::string SiteAChapterPage(const PageContext& context, const NovelData& novel, int number);
std::string SiteBNovelPage(const PageContext& context, const NovelData& novel);
std::string SiteBChapterPage(const PageContext& context, const NovelData& novel, int number);
std::string SiteBBookPage(const PageContext& context, const NovelData& novel);

std::string UpdatePage(std::string_view record);
std::string ConnectCheckPage();
std::string HomePage(const PageContext& context);
std::string NotFoundPage();
std::string MaintenancePage();

// The first lines of every page: "<meta ... charset=...>" comes first, so a UTF-8 page says
// "utf-8" within its first bytes, as the request engine looks for it there.
std::string PageHead(std::string_view charset, std::string_view title, std::string_view more = {});
std::string EscapeHtml(std::string_view text);

}  // namespace vazoz::testsites
