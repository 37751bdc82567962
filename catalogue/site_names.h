// The display names of the two novel sites, as the result table's source column holds them.
#pragma once

#include "text/text.h"

namespace vazoz {

const Text& SiteAName();  // "笔趣阁"
const Text& SiteBName();  // "乐文"

}  // namespace vazoz
