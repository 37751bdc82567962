#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "tests/support/peak_memory.h"

extern char** environ;

namespace vazoz::test {
namespace {

std::vector<std::string> MergedEnvironment(const std::vector<std::string>& additions) {
    std::map<std::string, std::string> byName;
    auto add = [&byName](const std::string& entry) {
        byName[entry.substr(0, entry.find('='))] = entry;
    };
    for (char** entry = environ; *entry != nullptr; ++entry) {
        add(*entry);
    }
    for (const std::string& entry : additions) {
        add(entry);
    }
    std::vector<std::string> merged;
    for (auto& [name, entry] : byName) {
        merged.push_back(entry);
    }
    return merged;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

int ExitStatus(int waitStatus) {
    if (WIFEXITED(waitStatus)) {
        return WEXITSTATUS(waitStatus);
    }
    return WIFSIGNALED(waitStatus) ? 128 + WTERMSIG(waitStatus) : -1;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<std::string>& environment) {
    int outPipe[2], errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> envp = MergedEnvironment(environment);
    std::vector<char*> argPointers = Pointers(argv);
    std::vector<char*> envPointers = Pointers(envp);
    if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argPointers.data(),
                      envPointers.data()) != 0) {
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    outFd_ = outPipe[0];
    errFd_ = errPipe[0];
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    for (int fd : {outFd_, errFd_}) {
        if (fd != -1) {
            ::close(fd);
        }
    }
}

void ChildProcess::SamplePeak() {
    if (pid_ > 0) {
        peak_ = std::max(peak_, StatusBytes("VmHWM", "/proc/" + std::to_string(pid_) + "/status"));
    }
}

bool ChildProcess::Pump(std::chrono::steady_clock::time_point deadline) {
    std::vector<pollfd> fds;
    for (int fd : {outFd_, errFd_}) {
        if (fd != -1) {
            fds.push_back(pollfd{fd, POLLIN, 0});
        }
    }
    if (fds.empty()) {
        return false;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
        return false;
    }
    const int ready =
        ::poll(fds.data(), fds.size(), static_cast<int>(std::min(left, kPeakSampling).count()));
    if (ready < 0 && errno != EINTR) {
        return false;
    }
    // After the wait, not before: the spawned child runs on its parent's memory until its exec
    // is through, and a sample at once might still read the parent's mark.
    SamplePeak();
    for (const pollfd& p : fds) {
        if (p.revents == 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t got = ::read(p.fd, buffer, sizeof buffer);
        int& fd = p.fd == outFd_ ? outFd_ : errFd_;
        if (got <= 0) {
            ::close(fd);
            fd = -1;
        } else {
            (p.fd == outFd_ ? out_ : err_).append(buffer, static_cast<std::size_t>(got));
        }
    }
    return true;
}

bool ChildProcess::WaitForOutput(const std::function<bool(const std::string&)>& ready,
                                 std::chrono::milliseconds limit, Stream stream) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!ready(stream == Stream::kOut ? out_ : err_)) {
        if (!Pump(deadline)) {
            return false;
        }
    }
    return true;
}

void ChildProcess::Signal(int signal) {
    if (pid_ > 0) {
        ::kill(pid_, signal);
    }
}

std::optional<ChildExit> ChildProcess::Finish(std::chrono::milliseconds limit) {
    if (pid_ <= 0) {
        return std::nullopt;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (outFd_ != -1 || errFd_ != -1) {
        if (!Pump(deadline)) {
            return std::nullopt;
        }
    }
    int waitStatus = 0;
    while (::waitpid(pid_, &waitStatus, WNOHANG) == 0) {
        SamplePeak();
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        ::usleep(10'000);
    }
    pid_ = -1;
    return ChildExit{ExitStatus(waitStatus), out_, err_, peak_};
}

std::optional<ChildExit> RunChild(const std::string& program, const std::vector<std::string>& args,
                                  const std::vector<std::string>& environment,
                                  std::chrono::milliseconds limit) {
    ChildProcess child(program, args, environment);
    return child.Finish(limit);
}

}  // namespace vazoz::test
