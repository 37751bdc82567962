// Site A ("笔趣阁"): its host is the setting [sites] biquge, its search runs on the search
// service of [sites] site_search, and its chapter links are paths on its host.
#pragma once

#include "sites/book_source.h"

namespace vazoz {

const BookSource& BiqugeSource();

Text SiteASearchUrl(const SiteSettings& sites, std::string_view word);

}  // namespace vazoz
