// Site A ("笔趣阁"): its host is the setting [sites] biquge, its search runs on the search
// service of [sites] site_search, and its chapter links are paths on its host.
#pragma once

#include "sites/book_source.h"

namespace vazoz {

// Its keys of the settings file's [sites] section: its host, and that of its search service.
inline const SiteKey kBiqugeHostKey{"biquge", "www.biquge.com.tw"};
inline const SiteKey kBiqugeSearchKey{"site_search", "zhannei.baidu.com"};

const BookSource& BiqugeSource();

Text SiteASearchUrl(const SiteSettings& sites, std::string_view word);

}  // namespace vazoz
