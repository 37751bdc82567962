// The pages of the catalogue that did not arrive and the sources that failed, as the terminal
// reports them.
#pragma once

#include <span>
#include <string_view>

#include "sites/site_failure.h"

namespace vazoz::cli {

// One line per failure on standard error: "网络错误：<site>（<reason>）".
void PrintNetworkErrors(std::span<const SiteFailure> failures);
// A rule source whose search gave nothing, on standard error: "书源失败：<name>（<reason>）"
// (both UTF-8).
void PrintSourceFailure(std::string_view name, std::string_view reason);

}  // namespace vazoz::cli
