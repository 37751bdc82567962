// Cutting one page of the ranking site into rows, without fetching anything.
#pragma once

#include <string_view>
#include <vector>

#include "text/text.h"

namespace vazoz {

struct RankingRow {
    Text title;
    Text link;
    // The row's block held texts between ">" and "<"; only then are author and latest chapter
    // written into the table.
    bool hasTexts = false;
    Text author;
    Text latestChapter;
};

// The number of pages the first page names; 0 when it names none.
int RankingPageCount(std::string_view firstPage);

// One row per title on the page, in page order. The page's lists of links, titles and blocks
// may disagree in length; a value that is not there is empty.
std::vector<RankingRow> RankingRows(std::string_view page);

}  // namespace vazoz
