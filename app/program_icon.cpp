#include "app/program_icon.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace vazoz {

QString DesktopEntryName() {
    return QStringLiteral("vazoz");
}

QIcon ProgramIcon() {
    // Drawn once per size here rather than through Qt's SVG icon plugin, so that the icon
    // depends on a library the program links, not on a plugin being installed.
    QSvgRenderer renderer(QStringLiteral(":/vazoz.svg"));
    QIcon icon;
    if (!renderer.isValid()) {
        return icon;
    }
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QPixmap picture(size, size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(picture);
    }
    return icon;
}

void SetProgramIdentity(QGuiApplication& app) {
    app.setWindowIcon(ProgramIcon());
    app.setDesktopFileName(DesktopEntryName());
}

}  // namespace vazoz
