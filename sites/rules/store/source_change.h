// A stored source switched on or off, or taken out of the folder: what `source enable`,
// `disable` and `remove` and the sources' window do to a source named by its bookSourceUrl.
#pragma once

#include <string_view>

#include "sites/rules/store/source_store.h"
#include "text/expected.h"

namespace vazoz::rules {

enum class SourceChange { kEnable, kDisable, kRemove };

// A source that is already as asked is left alone and its file is not written: it may be a
// person's own, laid out by hand. kNoSource when no stored source has that bookSourceUrl.
Expected<void, StoreFault> ChangeSource(SourceStore& store, SourceChange change,
                                        std::string_view url);

}  // namespace vazoz::rules
