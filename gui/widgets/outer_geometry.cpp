#include "gui/widgets/outer_geometry.h"

#include <QEvent>
#include <QWidget>

namespace vazoz {
namespace {

class OuterSizeKeeper : public QObject {
  public:
    OuterSizeKeeper(QWidget& window, QSize outer)
        : QObject(&window), window_(window), outer_(outer) {
        Fit();
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ &&
            (event->type() == QEvent::Show || event->type() == QEvent::Move ||
             event->type() == QEvent::Resize)) {
            Fit();
        }
        return false;
    }

  private:
    void Fit() {
        const QSize frame = window_.frameGeometry().size() - window_.geometry().size();
        const QSize client = outer_ - frame;
        if (window_.size() != client || window_.minimumSize() != client ||
            window_.maximumSize() != client) {
            window_.setFixedSize(client);
        }
    }

    QWidget& window_;
    const QSize outer_;
};

}  // namespace

void KeepOuterSize(QWidget& window, QSize outer) {
    new OuterSizeKeeper(window, outer);
}

}  // namespace vazoz
