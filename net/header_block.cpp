#include "net/header_block.h"

namespace vazoz {

void HeaderBlock::AddLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    if (line.starts_with("HTTP/")) {
        text_.clear();
        length_ = 0;
        complete_ = false;
    } else if (complete_) {
        return;
    }
    // Every line ends in "\r\n", whatever the server used.
    length_ += line.size() + 2;
    if (length_ <= kKeptLimit) {
        text_.append(line).append("\r\n");
    }
    complete_ = line.empty();
}

}  // namespace vazoz
