// The peak resident memory of this process, measured from a chosen moment on: the kernel's
// high-water mark, reset on request, counts every page touched, whatever allocated it.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace vazoz::test {

// Starts a new high-water mark at the present resident size; false when the kernel refuses.
inline bool ResetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

// One field of a process's status file in bytes ("VmHWM", "VmRSS"); -1 when missing.
inline std::int64_t StatusBytes(const std::string& field,
                                const std::string& statusFile = "/proc/self/status") {
    std::ifstream status(statusFile);
    std::string name;
    while (status >> name) {
        std::int64_t kilobytes = 0;
        if (name == field + ":" && status >> kilobytes) {
            return kilobytes * 1024;
        }
        status.ignore(1 << 16, '\n');
    }
    return -1;
}

inline std::int64_t PeakMemoryBytes() {
    return StatusBytes("VmHWM");
}
inline std::int64_t ResidentBytes() {
    return StatusBytes("VmRSS");
}

}  // namespace vazoz::test
