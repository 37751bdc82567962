// Windows lay their controls out at fixed places, each named as its window names it, so that
// tests and readers find a control by that name.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

namespace vazoz {

template <class Widget>
Widget* Placed(Widget* widget, const char* name, QRect place) {
    widget->setObjectName(QString::fromUtf8(name));
    widget->setGeometry(place);
    return widget;
}

}  // namespace vazoz
