#include "sites/ranking/ranking_site.h"

#include "sites/biquge/biquge_source.h"
#include "sites/lewen/lewen_source.h"

namespace vazoz {

Text RankingPageUrl(const SiteSettings& sites, int page) {
    return "http://" + sites.Of(kRankingHostKey) + "/topallvisit/" + IntToText(page) + ".html";
}

const BookSource& SourceOfLink(std::string_view link) {
    return Find(link, "biquge") != -1 ? BiqugeSource() : LewenSource();
}

}  // namespace vazoz
