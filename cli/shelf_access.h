// The shelf as the terminal commands reach it: this user's shelf file, and novels named by
// their titles.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "shelf/bookshelf.h"
#include "text/expected.h"

namespace vazoz::cli {

// Opens the shelf of the cache folder; when it cannot be read, says why on standard error.
std::optional<Bookshelf> OpenShelf();

// Says on standard error why the shelf failed.
void PrintShelfProblem(const Bookshelf& shelf, const ShelfFault& fault);

// Every shelf entry of each title (one per source and URL), in the order of `titles` and
// each once. A title that names no entry is reported ("书架上没有：<title>" on standard
// error), and so is a shelf that fails; after every title was looked at, either gives the exit
// status of the command: kExitFailed when the shelf failed for a title, else kExitWrongCall.
Expected<std::vector<ShelfEntry>, int> EntriesTitled(Bookshelf& shelf,
                                                     std::span<const Text> titles);

}  // namespace vazoz::cli
