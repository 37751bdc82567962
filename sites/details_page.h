// A novel's book page, cut into its cover address and synopsis.
#pragma once

#include <string_view>

#include "text/text.h"

namespace vazoz {

struct BookPage {
    Text coverUrl;
    Text synopsis;
};

// The host of a novel's address: between "http://" and the next "/".
Text NovelHost(std::string_view url);

}  // namespace vazoz
