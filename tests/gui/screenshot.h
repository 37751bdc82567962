// Window tests grab what they show; with VAZOZ_SCREENSHOTS set the pictures are kept there as
// PNG files, for a person to look at.
#pragma once

#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace vazoz::test {

inline QPixmap Screenshot(QWidget& window, const QString& name) {
    const QPixmap picture = window.grab();
    const QString folder = qEnvironmentVariable("VAZOZ_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        picture.save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
    return picture;
}

}  // namespace vazoz::test
