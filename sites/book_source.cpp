#include "sites/book_source.h"

namespace vazoz {

Expected<Text, SiteFailure> BookSource::LatestChapter(const SearchHit& hit, StopToken) const {
    return hit.latestChapter;
}

}  // namespace vazoz
