#include "gui/widgets/ui_mailbox.h"

#include <QMetaObject>
#include <QObject>
#include <atomic>
#include <mutex>
#include <utility>

namespace vazoz {

// The mutex makes "still open" and "queued to the receiver" one step, so a post can never reach
// a receiver that closed the mailbox and went away in between. Queuing never waits for the UI
// thread, and the UI thread holds the mutex only to close: neither side waits on the other.
struct UiMailbox::State {
    explicit State(QObject* r) : receiver(r) {}

    QObject* const receiver;
    std::mutex mutex;
    std::atomic<bool> open{true};
};

UiMailbox::UiMailbox(QObject* receiver) : state_(std::make_shared<State>(receiver)) {}

void UiMailbox::Post(std::function<void()> call) const {
    std::lock_guard lock(state_->mutex);
    if (!state_->open) {
        return;
    }
    QMetaObject::invokeMethod(
        state_->receiver,
        [state = state_, call = std::move(call)] {
            // Queued before the close, run after it: dropped.
            if (state->open) {
                call();
            }
        },
        Qt::QueuedConnection);
}

void UiMailbox::Close() const {
    std::lock_guard lock(state_->mutex);
    state_->open = false;
}

bool UiMailbox::IsOpen() const {
    return state_->open;
}

}  // namespace vazoz
