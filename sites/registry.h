// Every site the program knows, in the order its search results list them.
#pragma once

#include <span>
#include <string_view>

#include "sites/book_source.h"

namespace vazoz {

std::span<const BookSource* const> AllSources();
// The site whose name (GBK, as the result table's source column holds it) is `name`; null for
// any other name.
const BookSource* SourceFor(std::string_view name);

}  // namespace vazoz
