#include "cli/network_errors.h"

#include <iostream>

#include "cli/terminal_text.h"

namespace vazoz::cli {

void PrintNetworkErrors(std::span<const SiteFailure> failures) {
    for (const SiteFailure& failure : failures) {
        std::cerr << ToTerminal(SiteFailureMessage(failure)) << '\n';
    }
}

}  // namespace vazoz::cli
