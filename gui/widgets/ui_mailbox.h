// The one way a worker thread hands work to the UI thread. Post queues a call to the receiver's
// thread and returns at once; calls run there in the order they were posted. Close, on the UI
// thread, drops every call still pending and every call posted later, at that very moment and
// without waiting for any worker, so a closed window or a stopped run changes nothing more.
//
// Copies share one mailbox: the worker keeps a copy, the window keeps another and closes it
// before the receiver goes.
#pragma once

#include <functional>
#include <memory>

class QObject;

namespace vazoz {

class UiMailbox {
  public:
    // `receiver` lives on the UI thread and must outlive the mailbox's open time.
    explicit UiMailbox(QObject* receiver);

    // Any thread.
    void Post(std::function<void()> call) const;
    // The receiver's thread; closing twice is harmless.
    void Close() const;
    bool IsOpen() const;

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace vazoz
