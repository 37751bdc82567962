// What the details window shows for one novel of the result table.
#pragma once

#include <optional>

#include "base/result_table.h"
#include "net/page_fetcher.h"
#include "net/stop.h"
#include "sites/site_failure.h"

namespace vazoz {

struct NovelDetails {
    Text title;
    Text author;
    Text sourceLabel;           // "来源：" + host; a rule source's row: + the source's name
    Text synopsis;              // line breaks as "\r\n"
    Bytes cover;                // the picture bytes as they arrived (may be empty or not a picture)
    bool coverMissing = false;  // no usable cover arrived: show the placeholder
    // The book page did not arrive: there is no synopsis and no cover to show, and the caller
    // says why instead.
    std::optional<SiteFailure> failure;
};

// Fetches the book page of the row's site, its cover and synopsis; a row of a site the program
// does not know gets neither.
NovelDetails FetchNovelDetails(const ResultRow& row, StopToken stop = {});
// The same over `fetcher`'s connections.
NovelDetails FetchNovelDetails(const ResultRow& row, PageFetcher& fetcher, StopToken stop);

// Whether `bytes` start like a JPEG, PNG, GIF, BMP, icon or cursor file.
bool LooksLikePicture(const Bytes& bytes);

// The built-in 100 x 130 picture saying 此书暂无封面.
const Bytes& PlaceholderCover();

}  // namespace vazoz
