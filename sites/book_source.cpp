#include "sites/book_source.h"

#include "net/encoding.h"

namespace vazoz {

Expected<Text, SiteFailure> BookSource::LatestChapter(const SearchHit& hit, StopToken) const {
    return hit.latestChapter;
}

bool BookSource::Searches(std::string_view word) const {
    return GbkOnly(word) == word;
}

VariableValues BookSource::HitVariables(const Text&) const {
    return {};
}

const Text& BookSource::SourceUrl() const {
    static const Text none;
    return none;
}

}  // namespace vazoz
