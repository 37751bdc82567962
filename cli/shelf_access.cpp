#include "cli/shelf_access.h"

#include <algorithm>
#include <iostream>

#include "cli/command.h"
#include "cli/terminal_text.h"

namespace vazoz::cli {

std::optional<Bookshelf> OpenShelf() {
    ShelfResult<Bookshelf> opening = OpenDefaultShelf();
    if (!opening) {
        std::cerr << ToTerminal(ShelfProblemText(DefaultShelfFile(), opening.error())) << '\n';
        return std::nullopt;
    }
    return std::move(opening).value();
}

void PrintShelfProblem(const Bookshelf& shelf, const ShelfFault& fault) {
    std::cerr << ToTerminal(ShelfProblemText(shelf.File(), fault)) << '\n';
}

Expected<std::vector<ShelfEntry>, int> EntriesTitled(Bookshelf& shelf,
                                                     std::span<const Text> titles) {
    std::vector<ShelfEntry> entries;
    int failure = kExitOk;
    for (const Text& title : titles) {
        const ShelfResult<std::vector<ShelfEntry>> titled = shelf.FindByTitle(title);
        if (!titled) {
            PrintShelfProblem(shelf, titled.error());
            failure = kExitFailed;
            continue;
        }
        if (titled->empty()) {
            std::cerr << "书架上没有：" << ToTerminal(title) << '\n';
            if (failure == kExitOk) {
                failure = kExitWrongCall;  // a shelf that failed for another title says more
            }
        }
        for (const ShelfEntry& entry : *titled) {
            const bool known = std::any_of(entries.begin(), entries.end(),
                                           [&](const ShelfEntry& e) { return e.id == entry.id; });
            if (!known) {
                entries.push_back(entry);
            }
        }
    }
    if (failure != kExitOk) {
        return Unexpected(failure);
    }
    return entries;
}

}  // namespace vazoz::cli
