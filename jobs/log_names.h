// The names a job's log gives its novels (see NovelName): novels of one title are told apart
// by their sources, whether both are in the job or one of them is only on the shelf.
#pragma once

#include <optional>
#include <vector>

#include "jobs/novel_end.h"
#include "text/text.h"

namespace vazoz {

class JobShelf;

// A novel as a job finds it: its title, and the source and address that say which it is.
struct JobNovel {
    Text title;
    Text source;
    Text url;
};

// The name of each of `novels`, in their order (an empty one for a novel the job does not
// have): with its source when another novel of the job, or of the shelf as the job starts,
// has its title. A fault of the shelf is left to its next Use.
std::vector<NovelName> LogNames(const std::vector<std::optional<JobNovel>>& novels,
                                JobShelf& shelf);

}  // namespace vazoz
