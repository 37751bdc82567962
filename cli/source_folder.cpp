#include "cli/source_folder.h"

#include <iostream>

namespace vazoz::cli {

rules::SourceStore OpenSourceStore() {
    rules::SourceStore store(rules::SourceFolder());
    for (const std::string& line : store.Load()) {
        std::cerr << line << '\n';
    }
    return store;
}

}  // namespace vazoz::cli
