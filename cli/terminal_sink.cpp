#include "cli/terminal_sink.h"

#include <unistd.h>

#include <iostream>

#include "cli/terminal_text.h"

namespace vazoz::cli {

TerminalSink::TerminalSink() : showsProgress_(::isatty(STDERR_FILENO) == 1) {}

void TerminalSink::AppendLog(const Text& text) {
    ClearProgressLine();
    std::cout << ToTerminal(text) << std::flush;
}

int TerminalSink::StopTimerAndElapsedSeconds() {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(
                                std::chrono::steady_clock::now() - started_)
                                .count());
}

void TerminalSink::ChapterProgress(int done, int total) {
    if (showsProgress_) {
        std::cerr << "\r\033[K章节 / chapters: " << done << "/" << total << std::flush;
        progressShown_ = true;
    }
}

void TerminalSink::ClearProgressLine() {
    if (progressShown_) {
        std::cerr << "\r\033[K" << std::flush;
        progressShown_ = false;
    }
}

}  // namespace vazoz::cli
