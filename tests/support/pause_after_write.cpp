#include "tests/support/pause_after_write.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>

namespace vazoz {

PauseAfterWriteHook::PauseAfterWriteHook() {
    const char* value = std::getenv("VAZOZ_TEST_PAUSE_AFTER_WRITE");
    if (value == nullptr || *value == '\0') {
        return;
    }
    int position = 0;
    for (const char digit : std::string_view(value)) {
        if (digit < '0' || digit > '9' || position > 100000) {
            return;
        }
        position = position * 10 + (digit - '0');
    }
    position_ = position;
}

void PauseAfterWriteHook::AfterWrite(int position) const {
    if (position_ >= 0 && position == position_) {
        // Unbuffered, so that the test sees it at once.
        const std::string_view note = kPausedNote;
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, note.data(), note.size());
        std::this_thread::sleep_for(std::chrono::minutes(1));
    }
}

}  // namespace vazoz
