// A page of a site (a ranking page, a search page, a book page) that did not arrive: the
// site it was asked of and why, kept typed until the window or the terminal shows it.
#pragma once

#include <optional>
#include <string_view>

#include "net/page_fetcher.h"
#include "text/text.h"

namespace vazoz {

struct SiteFailure {
    Text site;  // the host of the page's address, with its port when the address names one
    PageFailure failure = PageFailure::kConnection;
    long status = 0;  // of the answer, for PageFailure::kStatus

    bool operator==(const SiteFailure&) const = default;
};

// The failure of `page`, asked of `url`; nullopt when it arrived, and when a stop request
// abandoned it (whoever stopped it is not waiting for an answer).
std::optional<SiteFailure> SiteFailureOf(std::string_view url, const PageResult& page);

// GBK: "网络错误：<site>（<reason>）", the reason as a download's log gives it.
Text SiteFailureMessage(const SiteFailure& failure);

}  // namespace vazoz
