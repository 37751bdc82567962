// What the kind of build does to the figures a test measures.
#pragma once

namespace vazoz::test {

// AddressSanitizer keeps freed memory in quarantine, adds its shadow and slows every access;
// ThreadSanitizer records every access and every lock, and slows a program more; a debug build
// leaves the code unoptimised: peak memory then says nothing of the program's own, and
// wall-clock bounds need room.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool kThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr bool kThreadSanitizer = true;
#else
inline constexpr bool kThreadSanitizer = false;
#endif
#else
inline constexpr bool kThreadSanitizer = false;
#endif

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kInstrumentedBuild = true;
#else
inline constexpr bool kInstrumentedBuild = kThreadSanitizer;
#endif

// The factor a wall-clock bound is stretched by in this build.
inline constexpr double kSlowness = kThreadSanitizer ? 10.0 : kInstrumentedBuild ? 5.0 : 1.0;

// Whether the process's peak memory measures the program's own use.
inline constexpr bool kPeakMemoryIsMeaningful = !kInstrumentedBuild;

}  // namespace vazoz::test
