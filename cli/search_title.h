// A title typed for a search (search, get): UTF-8, not empty, within the search's cap, and one
// that a source of the call can be asked.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "catalogue/search.h"
#include "text/text.h"

namespace vazoz::cli {

struct SearchTitle {
    std::optional<Text> word;  // the core's text, whole
    std::string problem;       // why the call is wrong, when there is no word
};

SearchTitle ReadSearchTitle(std::string_view utf8, const SearchScope& scope);

}  // namespace vazoz::cli
