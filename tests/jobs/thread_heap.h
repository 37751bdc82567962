// Bytes that the calling thread obtained through operator new and has not returned yet. The
// test program replaces operator new and delete to count them; other threads (the stand-in's
// server) do not disturb the count of the thread that runs a download.
#pragma once

#include <cstdint>

namespace vazoz::test {

std::int64_t ThreadHeapBytes();
// The same for every thread of the process together.
std::int64_t ProcessHeapBytes();

}  // namespace vazoz::test
