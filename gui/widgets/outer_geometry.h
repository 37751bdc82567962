// Windows are laid out by their outer size, frame included. The frame is known only once the
// window manager has framed the window, so the client size follows it whenever it changes.
#pragma once

#include <QSize>

class QWidget;

namespace vazoz {

// Fixes the size of the top-level `window` so that its frame geometry measures `outer`; where
// the platform draws no frame the client area is `outer` itself.
void KeepOuterSize(QWidget& window, QSize outer);
// The same for the width alone: the window's client area is `clientHeight` tall, for a window
// whose content sets its height.
void KeepOuterWidth(QWidget& window, int outerWidth, int clientHeight);

}  // namespace vazoz
