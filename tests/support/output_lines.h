// A program's output as the lines it printed, without their line ends.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace vazoz::test {

inline std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace vazoz::test
