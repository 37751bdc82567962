// The pages of the catalogue that did not arrive, as the terminal reports them.
#pragma once

#include <span>

#include "sites/site_failure.h"

namespace vazoz::cli {

// One line per failure on standard error: "网络错误：<site>（<reason>）".
void PrintNetworkErrors(std::span<const SiteFailure> failures);

}  // namespace vazoz::cli
