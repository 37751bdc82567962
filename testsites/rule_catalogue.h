// The novels of the rule-only sites: every novel of the catalogue (read from it as its pages are
// made, so a novel that grows there grows here too), then a few of their own whose titles,
// authors and texts hold characters that GBK lacks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "testsites/catalogue.h"
#include "testsites/rule_sites.h"

namespace vazoz::testsites {

class RuleCatalogue {
  public:
    RuleCatalogue(const Catalogue& catalogue, const StandInOptions& options);

    // The catalogue's novels in their order, then the sites' own.
    std::vector<const NovelData*> Novels() const;
    // The novel of that index (NovelData::index); nullptr for none.
    const NovelData* ByIndex(int index) const;
    bool IsOwn(const NovelData& novel) const;

    // Chapter `number` of the list (1-based) as the reader keeps its text: one paragraph a line.
    std::vector<std::string> ChapterLines(const NovelData& novel, int number) const;
    // The list's chapter `number` (1-based): its chapter's title and its page number in the
    // sites' addresses.
    const std::string& ChapterTitle(const NovelData& novel, int number) const;
    int ChapterPage(const NovelData& novel, int number) const;

    // The novels whose title holds `word` regardless of ASCII letter case, or whose author holds
    // it, as the sites' searches list them: exact titles first, then titles, then authors.
    std::vector<const NovelData*> SearchHits(std::string_view word) const;

    // The novels of category `category` (1 to kRuleCategoryCount) in their order; none for any
    // other number. CategoryName gives its name ("热门"), empty for none.
    std::vector<const NovelData*> CategoryHits(int category) const;
    static std::string_view CategoryName(int category);

    // One of the sites' own novels gains `count` chapters at the end of its list (the
    // catalogue's novels grow in the catalogue).
    void AddChapters(int index, int count);

  private:
    const Catalogue& catalogue_;
    std::uint64_t seed_;
    std::vector<NovelData> own_;
};

}  // namespace vazoz::testsites
