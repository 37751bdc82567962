// The hard limits every request of the program runs under, whoever the server is: a hostile or
// broken server can make a request fail, never make it last for ever or fill the memory.
#pragma once

#include <chrono>
#include <cstddef>

namespace vazoz {

// A connection that is not made within this has failed.
inline constexpr std::chrono::seconds kConnectTimeout{60};
// A transfer slower than kLowSpeedBytesPerSecond for kLowSpeedTime has failed: it catches a
// server that has gone silent, but not one that drips a byte now and then.
inline constexpr long kLowSpeedBytesPerSecond = 1;
inline constexpr std::chrono::seconds kLowSpeedTime{60};
// The whole request, connection included, ends within this unless its caller asks for another
// bound: what catches the drip. The slowest real page (a chapter list of thousands of links
// over a poor link) takes a few seconds.
inline constexpr std::chrono::seconds kRequestDeadline{120};

// The body of a page (ranking, search, book page, chapter list, chapter) is at most a few
// hundred KB on the real sites; one past this is refused while it streams, so that the memory a
// request holds never grows beyond this and a small constant.
inline constexpr std::size_t kPageBodyLimit = 16 * 1024 * 1024;
// The same for a cover picture, which the details window decodes and scales down to a thumbnail;
// real covers are tens of KB.
inline constexpr std::size_t kCoverBodyLimit = 8 * 1024 * 1024;
// A response's header block is a few hundred bytes; one past this is refused while it streams
// (only the first HeaderBlock::kKeptLimit characters are ever kept).
inline constexpr std::size_t kHeaderBlockLimit = 64 * 1024;
// Redirects one request follows at most.
inline constexpr long kMaxRedirects = 30;

}  // namespace vazoz
