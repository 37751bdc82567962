// A title typed for the search of the two sites (search, get): in GBK, not empty and within
// the search's cap.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/text.h"

namespace vazoz::cli {

struct SearchTitle {
    std::optional<Text> word;
    std::string problem;  // why the call is wrong, when there is no word
};

SearchTitle ReadSearchTitle(std::string_view utf8);

}  // namespace vazoz::cli
