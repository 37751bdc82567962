// Runs a program as a child process with its own environment, reading what it writes to
// standard output and standard error, with time limits so a hanging child fails the test.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vazoz::test {

struct ChildExit {
    int status = -1;  // the exit status, or 128 + signal number when a signal ended it
    std::string out;
    std::string err;
    // The child's peak resident size, from its high-water mark read while it ran (at least every
    // kPeakSampling); -1 when none was read. Not the kernel's count at its end: a spawned child
    // starts out in its parent's memory, and that count keeps the parent's peak.
    std::int64_t peakMemoryBytes = -1;
};

class ChildProcess {
  public:
    static constexpr std::chrono::milliseconds kPeakSampling{10};

    // `environment` entries "NAME=value" are set on top of the test's own environment.
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& environment);
    ~ChildProcess();  // kills a child still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    enum class Stream { kOut, kErr };
    // Reads output until `ready(what the stream holds so far)` holds; false when the time runs
    // out or the child closes its output first.
    bool WaitForOutput(const std::function<bool(const std::string&)>& ready,
                       std::chrono::milliseconds limit, Stream stream = Stream::kOut);
    void Signal(int signal);
    // The child's process id; -1 when it could not be started or has been reaped.
    pid_t Id() const { return pid_; }
    // Reads the rest of the output and reaps the child; nullopt when it outlives `limit`.
    std::optional<ChildExit> Finish(std::chrono::milliseconds limit);

  private:
    // Moves what is available into out_ / err_, waiting at most until `deadline`.
    bool Pump(std::chrono::steady_clock::time_point deadline);

    // Keeps the child's high-water mark as it rises.
    void SamplePeak();

    pid_t pid_ = -1;
    std::int64_t peak_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    std::string out_;
    std::string err_;
};

// Runs the program to its end (at most `limit`) with the given environment additions.
std::optional<ChildExit> RunChild(const std::string& program, const std::vector<std::string>& args,
                                  const std::vector<std::string>& environment,
                                  std::chrono::milliseconds limit = std::chrono::seconds(60));

}  // namespace vazoz::test
