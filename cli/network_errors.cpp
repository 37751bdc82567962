#include "cli/network_errors.h"

#include <iostream>

#include "catalogue/result_rows.h"
#include "cli/terminal_text.h"

namespace vazoz::cli {

void PrintNetworkErrors(std::span<const SiteFailure> failures) {
    for (const SiteFailure& failure : failures) {
        std::cerr << ToTerminal(SiteFailureMessage(failure)) << '\n';
    }
}

void PrintSourceFailure(std::string_view name, std::string_view reason) {
    std::cerr << SourceFailureMessage(OneLineField(name), OneLineField(reason)) << '\n';
}

}  // namespace vazoz::cli
