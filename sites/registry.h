// Every site the program knows: its own two, in the order its search results list them, then
// the rule sources a person keeps, once they are put in use.
#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "sites/book_source.h"

namespace vazoz {

// The program's own sites.
std::span<const BookSource* const> AllSources();

// Puts `sources` in use beside the program's own sites, in place of those put in use before.
// The objects given before stay alive to the end of the process, so that a job that still
// holds one goes on; a person changes their sources a few times a session at most.
void UseAddedSources(std::vector<std::unique_ptr<const BookSource>> sources);
// The program's own sites, then the sources in use, in their order.
std::vector<const BookSource*> SourcesInUse();

// The site of that name (GBK, as the result table's source column holds it), or the source in
// use known by `sourceUrl` (a rule source's bookSourceUrl, which outlives a change of name),
// else by `name`; null for any other.
const BookSource* SourceFor(std::string_view name, std::string_view sourceUrl = {});

}  // namespace vazoz
