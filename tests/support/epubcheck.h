// epubcheck's verdict on a book. Debian installs epubcheck as an executable jar, which needs
// binfmt support to start by itself; through java it always starts.
#pragma once

#include <filesystem>
#include <string>

namespace vazoz::test {

struct EpubcheckVerdict {
    bool ran = false;    // false: epubcheck did not start or did not end in time
    bool clean = false;  // exit 0 and "No errors or warnings detected"
    std::string report;  // what it printed
};

// Runs `epubcheck` (through `java` when it is a jar) over `book`, with HOME at `home`.
EpubcheckVerdict CheckEpub(const std::filesystem::path& book, const std::filesystem::path& home,
                           const std::string& epubcheck, const std::string& java);

}  // namespace vazoz::test
