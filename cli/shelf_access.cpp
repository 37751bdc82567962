#include "cli/shelf_access.h"

#include <algorithm>
#include <iostream>

#include "cli/terminal_text.h"

namespace vazoz::cli {

std::optional<Bookshelf> OpenShelf() {
    ShelfOpening opening = OpenDefaultShelf();
    if (!opening.shelf) {
        std::cerr << ToTerminal(opening.problem) << '\n';
    }
    return std::move(opening.shelf);
}

std::optional<std::vector<ShelfEntry>> EntriesTitled(Bookshelf& shelf,
                                                     std::span<const Text> titles) {
    std::vector<ShelfEntry> entries;
    bool everyTitleFound = true;
    for (const Text& title : titles) {
        const std::vector<ShelfEntry> titled = shelf.FindByTitle(title);
        if (titled.empty()) {
            if (!shelf.Problem().empty()) {
                std::cerr << ToTerminal(shelf.Problem()) << '\n';
            } else {
                std::cerr << "书架上没有：" << ToTerminal(title) << '\n';
            }
            everyTitleFound = false;
        }
        for (const ShelfEntry& entry : titled) {
            const bool known = std::any_of(entries.begin(), entries.end(),
                                           [&](const ShelfEntry& e) { return e.id == entry.id; });
            if (!known) {
                entries.push_back(entry);
            }
        }
    }
    if (!everyTitleFound) {
        return std::nullopt;
    }
    return entries;
}

}  // namespace vazoz::cli
