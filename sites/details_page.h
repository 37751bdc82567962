// A novel's book page, cut into its cover address and synopsis.
#pragma once

#include <string_view>

#include "net/stop.h"
#include "text/text.h"

namespace vazoz {

struct BookPage {
    Text coverUrl;
    Text synopsis;
};

// The host of a novel's address: between "http://" and the next "/".
Text NovelHost(std::string_view url);

}  // namespace vazoz

namespace vazoz {

// A cover picture's bytes, up to the cover size limit; empty when none arrived.
Bytes FetchCover(std::string_view url, const StopToken& stop);

}  // namespace vazoz
