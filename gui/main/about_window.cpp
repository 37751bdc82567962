#include "gui/main/about_window.h"

#include <QLabel>
#include <QPushButton>

#include "gui/widgets/outer_geometry.h"
#include "gui/widgets/placed_widget.h"
#include "gui/widgets/qt_text.h"
#include "settings/version.h"

namespace vazoz {

AboutWindow::AboutWindow(const Text& contact, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString());
    KeepOuterSize(*this, QSize(393, 292));

    const QString version = QString::fromUtf8(kProgramVersion.data(), kProgramVersion.size());
    Placed(new QLabel(QStringLiteral("软件名称：青禾vazoz"), this), "标签1", {112, 8, 176, 32});
    Placed(new QLabel(QStringLiteral("版本：") + version, this), "标签2", {10, 50, 73, 23});
    Placed(new QLabel(QStringLiteral("邮箱：") + ToQString(contact), this), "标签4",
           {10, 80, 166, 22});
    Placed(new QLabel(QStringLiteral("最新更新时间：2016.8.17"), this), "标签3", {8, 111, 176, 19});
    const QString note =
        QStringLiteral("留言：本软件还有很多的不足的地方，欢迎大家发送邮箱提交宝贵的意见和建议。");
    Placed(new QLabel(note, this), "标签5", {8, 144, 368, 40})->setWordWrap(true);

    auto* ok = Placed(new QPushButton(QStringLiteral("确定"), this), "按钮1", {128, 208, 144, 40});
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace vazoz
