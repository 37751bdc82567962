// Every site the program knows: its own two, in the order its search results list them, then
// the rule sources a person keeps, once they are put in use.
//
// The sources in use are one snapshot, replaced whole when the person's sources change and
// never added to: whoever asks for it holds the sources as they were then (a search, a job),
// and the snapshot goes when its last holder lets it go.
#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "sites/book_source.h"
#include "text/expected.h"

namespace vazoz {

// The program's own sites.
std::span<const BookSource* const> AllSources();

// The sources in use at one moment: the program's own sites, then the added ones in order.
class SourceSet {
  public:
    explicit SourceSet(std::vector<std::unique_ptr<const BookSource>> added = {});
    SourceSet(const SourceSet&) = delete;
    SourceSet& operator=(const SourceSet&) = delete;

    // The program's own sites first, then the added sources.
    std::span<const BookSource* const> Sources() const { return all_; }
    // How many of Sources() are the program's own sites, at their front.
    std::size_t BuiltInCount() const { return AllSources().size(); }

  private:
    std::vector<std::unique_ptr<const BookSource>> added_;
    std::vector<const BookSource*> all_;
};

using SourceSnapshot = std::shared_ptr<const SourceSet>;
// A source of a snapshot, holding that snapshot for as long as it lives.
using SourceRef = std::shared_ptr<const BookSource>;

// Puts `sources` in use beside the program's own sites, in place of those put in use before.
// A search or job that holds the snapshot before goes on with it.
void UseAddedSources(std::vector<std::unique_ptr<const BookSource>> sources);
// The snapshot in use now.
SourceSnapshot SourcesInUse();

// A name that several sources of a snapshot carry: which sources carry it (their addresses).
struct AmbiguousName {
    Text name;
    std::vector<Text> urls;
    bool operator==(const AmbiguousName&) const = default;
};

// The one rule that finds a source: the source whose bookSourceUrl is `key` or `sourceUrl`
// (an address outlives a change of name), else the one source named `key` (the program's own
// sites by their GBK name, as the result table's source column holds it). Null when none is;
// refused when several sources carry that name and no address told them apart.
Expected<SourceRef, AmbiguousName> FindSource(const SourceSnapshot& snapshot, std::string_view key,
                                              std::string_view sourceUrl = {});
// The same in the snapshot in use now.
Expected<SourceRef, AmbiguousName> FindSource(std::string_view key,
                                              std::string_view sourceUrl = {});
// FindSource's source, null for a name it refused too.
SourceRef SourceFor(std::string_view key, std::string_view sourceUrl = {});

// GBK: "书源名称不唯一：<name>（<url>，<url>）", how a refused name is told.
Text AmbiguousNameMessage(const AmbiguousName& name);

}  // namespace vazoz
