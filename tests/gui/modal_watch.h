// Acting on a modal window while the code under test waits in its exec().
#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>
#include <utility>

namespace vazoz::test {

// While it lives, runs `act` once on the first modal widget of type Window that shows up.
template <class Window>
class ModalWatch {
  public:
    explicit ModalWatch(std::function<void(Window&)> act) : act_(std::move(act)) {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
            if (window == nullptr || !window->isVisible()) {
                return;
            }
            poll_.stop();
            seen_ = true;
            act_(*window);
        });
        poll_.start(10);
    }

    bool Seen() const { return seen_; }

  private:
    std::function<void(Window&)> act_;
    QTimer poll_;
    bool seen_ = false;
};

}  // namespace vazoz::test
