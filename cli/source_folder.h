// The rule sources of this user as the `source` commands reach them.
#pragma once

#include "sites/rules/store/source_store.h"

namespace vazoz::cli {

// The store of <cache folder>/书源/, read; each file or element that cannot be read is said on
// standard error ("书源文件无法读取：<path>（<reason>）") and left as it is.
rules::SourceStore OpenSourceStore();
// The same store's sources put in use beside the program's own sites (UseRuleSources).
void UseStoredSources();

}  // namespace vazoz::cli
