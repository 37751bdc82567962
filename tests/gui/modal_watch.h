// Acting on a modal window while the code under test waits in its exec().
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <utility>

#include "tests/support/build_kind.h"

namespace vazoz::test {

// How long a modal window may stay open after its watch acted on it.
inline constexpr int kModalBoundMs = static_cast<int>(30000 * kSlowness);

// Ends every modal window still open, the topmost first, so that each exec() waiting on one
// returns. QDialog::done itself is called: a window's own override may refuse to close.
inline void CloseEveryModalWindow() {
    for (int left = 16; left > 0; --left) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            return;
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->QDialog::done(QDialog::Rejected);
        } else {
            modal->close();
        }
    }
}

// While it lives, runs `act` once on the first modal widget of type Window that shows up.
// A window that `act` leaves open (or that opens another modal window above itself) for
// kModalBoundMs fails the running test and is closed with everything above it: a test that
// does not close its window ends instead of waiting for ever.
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
            acted_ = window;
            act_(*window);
            deadline_.start(kModalBoundMs);
        });
        deadline_.setSingleShot(true);
        QObject::connect(&deadline_, &QTimer::timeout, [this] {
            if (acted_ == nullptr || !acted_->isVisible()) {
                return;
            }
            const std::string message =
                "the modal window " + std::string(acted_->metaObject()->className()) + " \"" +
                acted_->windowTitle().toStdString() + "\" is still open after the test acted on it";
            QTest::qFail(message.c_str(), __FILE__, __LINE__);
            CloseEveryModalWindow();
        });
        poll_.start(10);
    }

    bool Seen() const { return seen_; }

  private:
    std::function<void(Window&)> act_;
    QTimer poll_;
    QTimer deadline_;
    QPointer<Window> acted_;
    bool seen_ = false;
};

}  // namespace vazoz::test
