#include "cli/interrupt_watcher.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace vazoz::cli {
namespace {

constexpr char kInterrupt = 'i';
constexpr char kQuit = 'q';

// The pipe the handler writes to; one watcher exists at a time.
std::atomic<int> handlerPipe{-1};

void OnInterrupt(int) {
    const int savedErrno = errno;
    const int fd = handlerPipe.load();
    if (fd != -1) {
        [[maybe_unused]] const ssize_t written = ::write(fd, &kInterrupt, 1);
    }
    errno = savedErrno;
}

void SetInterruptHandler(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Restarted system calls keep a transfer in progress from failing with EINTR; the stop
    // request ends it instead.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
}

}  // namespace

InterruptWatcher::InterruptWatcher(std::function<void()> onInterrupt)
    : onInterrupt_(std::move(onInterrupt)) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return;  // without a pipe Ctrl-C keeps its default effect
    }
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
    // The handler must never block, even if the watcher fell behind.
    ::fcntl(writeEnd_, F_SETFL, O_NONBLOCK);
    handlerPipe = writeEnd_;
    watcher_ = std::thread([this] { Watch(); });
    SetInterruptHandler(OnInterrupt);
}

InterruptWatcher::~InterruptWatcher() {
    if (readEnd_ == -1) {
        return;
    }
    SetInterruptHandler(SIG_DFL);
    handlerPipe = -1;
    [[maybe_unused]] const ssize_t written = ::write(writeEnd_, &kQuit, 1);
    watcher_.join();
    ::close(readEnd_);
    ::close(writeEnd_);
}

void InterruptWatcher::Watch() {
    char byte = 0;
    while (true) {
        const ssize_t got = ::read(readEnd_, &byte, 1);
        if (got == -1 && errno == EINTR) {
            continue;
        }
        if (got != 1 || byte == kQuit) {
            return;
        }
        if (!interrupted_.exchange(true) && onInterrupt_) {
            onInterrupt_();
        }
    }
}

}  // namespace vazoz::cli
