// The raw header block of the final response, gathered line by line as libcurl hands it over.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vazoz {

class HeaderBlock {
  public:
    // Beyond this many characters a block is only counted, never kept: no caller could use it.
    static constexpr std::size_t kKeptLimit = 5000;

    // One line as received, with its line end. A status line starts a new response (after a
    // redirect or an interim 1xx answer), so everything gathered before it is dropped. Lines
    // after the end of the block (trailers of a chunked body) are not part of it.
    void AddLine(std::string_view line);

    // True once the empty line that ends the block has arrived.
    bool complete() const { return complete_; }
    // The status line and header lines, each ended by "\r\n", then the empty line; cut short
    // when longer than kKeptLimit (see length()).
    const std::string& text() const { return text_; }
    // The full length of the block, kept or not.
    std::size_t length() const { return length_; }

  private:
    std::string text_;
    std::size_t length_ = 0;
    bool complete_ = false;
};

}  // namespace vazoz
