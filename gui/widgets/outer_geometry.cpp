#include "gui/widgets/outer_geometry.h"

#include <QEvent>
#include <QWidget>
#include <optional>

namespace vazoz {
namespace {

class OuterSizeKeeper : public QObject {
  public:
    // `clientHeight`: when given, the client area's height, and `outer` tells the width alone.
    OuterSizeKeeper(QWidget& window, QSize outer, std::optional<int> clientHeight = {})
        : QObject(&window), window_(window), outer_(outer), clientHeight_(clientHeight) {
        Fit();
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_) {
            return false;
        }
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::Move:
            case QEvent::Resize:
                Fit();
                break;
            case QEvent::Paint:
            case QEvent::WindowActivate:
                // A window manager may frame the window after it was shown and moved, telling
                // nothing but the frame; the first paint after it sees the frame. The fit
                // waits for the paint to end.
                if (Frame() != fittedFrame_) {
                    QMetaObject::invokeMethod(this, &OuterSizeKeeper::Fit, Qt::QueuedConnection);
                }
                break;
            default:
                break;
        }
        return false;
    }

  private:
    QSize Frame() const { return window_.frameGeometry().size() - window_.geometry().size(); }

    void Fit() {
        const QSize frame = Frame();
        fittedFrame_ = frame;
        QSize client = outer_ - frame;
        if (clientHeight_) {
            client.setHeight(*clientHeight_);
        }
        if (window_.size() != client || window_.minimumSize() != client ||
            window_.maximumSize() != client) {
            window_.setFixedSize(client);
        }
    }

    QWidget& window_;
    const QSize outer_;
    const std::optional<int> clientHeight_;
    QSize fittedFrame_;
};

}  // namespace

void KeepOuterSize(QWidget& window, QSize outer) {
    new OuterSizeKeeper(window, outer);
}

void KeepOuterWidth(QWidget& window, int outerWidth, int clientHeight) {
    new OuterSizeKeeper(window, QSize(outerWidth, 0), clientHeight);
}

}  // namespace vazoz
