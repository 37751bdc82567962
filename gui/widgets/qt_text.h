// The edge between the GBK core and Qt's UTF-16 strings.
#pragma once

#include <QByteArray>
#include <QString>

#include "net/encoding.h"
#include "text/text.h"

namespace vazoz {

inline QString ToQString(const Text& gbk) {
    return QString::fromStdString(GbkToUtf8(gbk));
}

inline Text FromQString(const QString& text) {
    return Utf8ToWholeText(text.toStdString());
}

inline QByteArray ToQByteArray(const Bytes& bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace vazoz
