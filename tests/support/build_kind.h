// What the kind of build does to the figures a test measures.
#pragma once

namespace vazoz::test {

// AddressSanitizer keeps freed memory in quarantine, adds its shadow and slows every access, and
// a debug build leaves the code unoptimised: peak memory then says nothing of the program's own,
// and wall-clock bounds need room.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kInstrumentedBuild = true;
#else
inline constexpr bool kInstrumentedBuild = false;
#endif

// The factor a wall-clock bound is stretched by in this build.
inline constexpr double kSlowness = kInstrumentedBuild ? 5.0 : 1.0;

// Whether the process's peak memory measures the program's own use.
inline constexpr bool kPeakMemoryIsMeaningful = !kInstrumentedBuild;

}  // namespace vazoz::test
