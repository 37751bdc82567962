// The ranking site ([sites] ranking): its all-time list pages, whose rows link novels of the
// program's own sites.
#pragma once

#include <string_view>

#include "settings/site_settings.h"
#include "sites/book_source.h"

namespace vazoz {

// Its key of the settings file's [sites] section.
inline const SiteKey kRankingHostKey{"ranking", "www.quanshuwang.com"};

Text RankingPageUrl(const SiteSettings& sites, int page);
// Site A ("笔趣阁") for a link that contains "biquge" (case-sensitive), else site B ("乐文").
const BookSource& SourceOfLink(std::string_view link);

}  // namespace vazoz
