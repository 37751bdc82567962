// The rule sources of the store as sites of the program (see UseAddedSources).
#pragma once

#include "sites/rules/store/source_store.h"

namespace vazoz::rules {

// Puts every usable source of `store` in use, in the store's order, switched off or not, in
// place of those in use before: a source switched off is left out of searches, but the novels
// on the shelf from it still update and download. Each search is allowed the settings' time-out
// (书源超时秒数).
void UseRuleSources(const SourceStore& store);
// Reads the store of <cache folder>/书源/ and puts its sources in use; the store's lines for
// what it could not read (see SourceStore::Load).
std::vector<std::string> UseStoredRuleSources();

}  // namespace vazoz::rules
