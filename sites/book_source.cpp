#include "sites/book_source.h"

namespace vazoz {

Expected<Text, SiteFailure> BookSource::LatestChapter(const SearchHit& hit, StopToken) const {
    return hit.latestChapter;
}

VariableValues BookSource::HitVariables(const Text&) const {
    return {};
}

const Text& BookSource::SourceUrl() const {
    static const Text none;
    return none;
}

}  // namespace vazoz
