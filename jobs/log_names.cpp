#include "jobs/log_names.h"

#include <map>
#include <set>
#include <utility>

#include "jobs/novel_writing.h"

namespace vazoz {

std::vector<NovelName> LogNames(const std::vector<std::optional<JobNovel>>& novels,
                                JobShelf& shelf) {
    // Every novel (source and address) of each title among the job's.
    std::map<Text, std::set<std::pair<Text, Text>>> byTitle;
    for (const std::optional<JobNovel>& novel : novels) {
        if (novel) {
            byTitle[novel->title].insert({novel->source, novel->url});
        }
    }
    if (Bookshelf* shelved = shelf.Peek(); shelved != nullptr && !byTitle.empty()) {
        for (const ShelfEntry& entry : shelf.Value(shelved->All(), {})) {
            if (const auto titled = byTitle.find(entry.novel.title); titled != byTitle.end()) {
                titled->second.insert({entry.novel.source, entry.novel.url});
            }
        }
    }
    std::vector<NovelName> names;
    names.reserve(novels.size());
    for (const std::optional<JobNovel>& novel : novels) {
        if (!novel) {
            names.emplace_back();
        } else if (byTitle[novel->title].size() > 1) {
            names.push_back({novel->title, novel->source});
        } else {
            names.push_back({novel->title, {}});
        }
    }
    return names;
}

}  // namespace vazoz
