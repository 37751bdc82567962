// The update check: the maker's update page announces the newest version in its first paragraph,
// as the record version|changes|downloadUrl|updateTime.
#pragma once

#include "net/stop.h"
#include "text/text.h"

namespace vazoz {

// The fields of the last check, in the order above (indices below); fields after the fourth
// are kept but never read.
using UpdateRecord = TextArray;

enum UpdateField {
    kVersionField = 0,
    kChangesField = 1,
    kDownloadUrlField = 2,
    kUpdateTimeField = 3
};

// The page (UTF-8) fetched with the simple fetch, converted to GBK, its first "<p>" ... "</p>"
// split at "|". A page that cannot be fetched or has no paragraph gives no field.
UpdateRecord FetchUpdateRecord(std::string_view updatePageUrl, StopToken stop = {});

// True when the record has all four fields and its version differs from the program's own by
// bytes ("1.00", "1.0 " and "0.9" all differ). A shorter record announces nothing: there would
// be no address or time to show.
bool AnnouncesUpdate(const UpdateRecord& record);

// The change notes with the first ten "#换行符" turned into "\r\n"; later ones stay as text.
Text UpdateNotes(const Text& changes);

// Only web addresses are handed to the browser.
bool IsWebAddress(std::string_view address);

}  // namespace vazoz
