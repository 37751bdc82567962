// Site B ("乐文"): its search runs on the search service of [sites] lewen_search, its book
// pages are named by the novel's address, and its chapter links are relative to the novel.
#pragma once

#include "sites/book_source.h"

namespace vazoz {

// Its key of the settings file's [sites] section: the address of its search service.
inline const SiteKey kLewenSearchKey{"lewen_search", "zhannei.baidu.com"};

const BookSource& LewenSource();

Text SiteBSearchUrl(const SiteSettings& sites, std::string_view word);

}  // namespace vazoz
