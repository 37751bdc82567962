#include "testsites/rule_site_table.h"

#include <algorithm>
#include <array>

namespace vazoz::testsites {
namespace {

constexpr std::array<RuleSiteProfile, 8> kProfiles = {{
    {.site = RuleSite::Shuhai,
     .prefix = "/shuhai/",
     .siteName = "书海阁",
     .fileName = "shuhai.json",
     .search = SearchForm::PostForm,
     .searchPath = "search.php",
     .searchKey = "searchkey",
     .searchCharset = "gbk",
     .content = ContentStyle::Paragraphs,
     .listOnBookPage = false,
     .listEnd = ListEnd::Disabled},
    {.site = RuleSite::Yunqi,
     .prefix = "/yunqi/",
     .siteName = "云栖书苑",
     .fileName = "yunqi.json",
     .search = SearchForm::GetQuery,
     .searchPath = "search",
     .searchKey = "q",
     .searchCharset = "utf-8",
     .content = ContentStyle::Paragraphs,
     .listOnBookPage = true,
     .listEnd = ListEnd::LinksItself},
    {.site = RuleSite::Songfeng,
     .prefix = "/songfeng/",
     .siteName = "松风小说网",
     .fileName = "songfeng.json",
     .search = SearchForm::GetQuery,
     .searchPath = "search/",
     .searchKey = "kw",
     .searchCharset = "gb2312",
     .content = ContentStyle::Breaks,
     .listOnBookPage = false,
     .listEnd = ListEnd::Absent},
    {.site = RuleSite::Shiguang,
     .prefix = "/shiguang/",
     .siteName = "拾光书库",
     .fileName = "shiguang.json",
     .search = SearchForm::Json,
     .searchPath = "api/search",
     .searchKey = "keyword",
     .searchCharset = "utf-8",
     .content = ContentStyle::Paragraphs,
     .listOnBookPage = false,
     .listEnd = ListEnd::Absent},
    // The failing two: the pages of 书海阁 whose search answers 500, and those of 云栖书苑 that
    // stall.
    {.site = RuleSite::SearchFails,
     .prefix = "/duanqiao/",
     .siteName = "断桥书屋",
     .fileName = "duanqiao.json",
     .search = SearchForm::PostForm,
     .searchPath = "search.php",
     .searchKey = "searchkey",
     .searchCharset = "gbk",
     .content = ContentStyle::Paragraphs,
     .listOnBookPage = false,
     .listEnd = ListEnd::Disabled,
     .searchFails = true},
    {.site = RuleSite::PagesStall,
     .prefix = "/chilai/",
     .siteName = "迟来书阁",
     .fileName = "chilai.json",
     .search = SearchForm::GetQuery,
     .searchPath = "search",
     .searchKey = "q",
     .searchCharset = "utf-8",
     .content = ContentStyle::Paragraphs,
     .listOnBookPage = true,
     .listEnd = ListEnd::LinksItself,
     .stalls = true},
    // The two whose pages ask for the cookies their search set.
    {.site = RuleSite::CookieGated,
     .prefix = "/suoyue/",
     .siteName = "锁月书院",
     .fileName = "suoyue.json",
     .search = SearchForm::GetQuery,
     .searchPath = "search",
     .searchKey = "q",
     .searchCharset = "utf-8",
     .content = ContentStyle::Paragraphs,
     .listOnBookPage = true,
     .listEnd = ListEnd::LinksItself,
     .gate = CookieGate::Session},
    {.site = RuleSite::CookieDropped,
     .prefix = "/wanxia/",
     .siteName = "晚霞书社",
     .fileName = "wanxia.json",
     .search = SearchForm::GetQuery,
     .searchPath = "search",
     .searchKey = "q",
     .searchCharset = "utf-8",
     .content = ContentStyle::Paragraphs,
     .listOnBookPage = false,
     .listEnd = ListEnd::LinksItself,
     .gate = CookieGate::GuestDropped},
}};

}  // namespace

std::string RuleSiteProfile::BookPath(int index) const {
    const std::string id = std::to_string(index);
    return search == SearchForm::Json ? std::string(prefix) + "api/book?id=" + id
                                      : std::string(prefix) + "book/" + id + "/";
}

std::string RuleSiteProfile::TocPath(int index, int page) const {
    if (search == SearchForm::Json) {
        return std::string(prefix) + "api/toc?id=" + std::to_string(index);
    }
    if (page == 1 && listOnBookPage) {
        return BookPath(index);
    }
    return BookPath(index) + "index_" + std::to_string(page) + ".html";
}

std::string RuleSiteProfile::ChapterPath(int index, int chapterPage, int page) const {
    if (search == SearchForm::Json) {
        return std::string(prefix) + "api/chapter?book=" + std::to_string(index) +
               "&chapter=" + std::to_string(chapterPage);
    }
    return BookPath(index) + std::to_string(chapterPage) +
           (page > 1 ? "_" + std::to_string(page) : std::string()) + ".html";
}

std::string RuleSiteProfile::CoverPath(const NovelData& novel) const {
    return std::string(prefix) + "cover/" + std::to_string(novel.index) +
           (novel.cover == CoverKind::Png ? ".png" : ".jpg");
}

std::span<const RuleSiteProfile> RuleSiteProfiles() {
    return kProfiles;
}

const RuleSiteProfile& ProfileOf(RuleSite site) {
    return *std::find_if(kProfiles.begin(), kProfiles.end(),
                         [site](const RuleSiteProfile& profile) { return profile.site == site; });
}

const RuleSiteProfile* ProfileAt(std::string_view path) {
    for (const RuleSiteProfile& profile : kProfiles) {
        if (path.substr(0, profile.prefix.size()) == profile.prefix) {
            return &profile;
        }
    }
    return nullptr;
}

int TocPageCount(const RuleSiteProfile& profile, int chapters) {
    if (profile.search == SearchForm::Json) {
        return 1;
    }
    return std::max(1, (chapters + kRuleTocPageSize - 1) / kRuleTocPageSize);
}

int ChapterPageCount(const RuleSiteProfile& profile, int number) {
    // Odd chapters over three pages, even ones over two.
    return profile.search == SearchForm::Json ? 1 : 2 + number % 2;
}

std::vector<std::string> LinesOfPage(const std::vector<std::string>& lines, int pages, int page) {
    const std::size_t count = lines.size();
    const std::size_t from =
        count * static_cast<std::size_t>(page - 1) / static_cast<std::size_t>(pages);
    const std::size_t to = count * static_cast<std::size_t>(page) / static_cast<std::size_t>(pages);
    return {lines.begin() + static_cast<std::ptrdiff_t>(from),
            lines.begin() + static_cast<std::ptrdiff_t>(to)};
}

}  // namespace vazoz::testsites
