#include "gui/main/update_window.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <utility>

#include "gui/widgets/outer_geometry.h"
#include "gui/widgets/placed_widget.h"
#include "gui/widgets/qt_text.h"

namespace vazoz {
namespace {

Text Field(const UpdateRecord& record, UpdateField field) {
    return static_cast<std::size_t>(field) < record.size() ? record[field] : Text();
}

}  // namespace

UpdateWindow::UpdateWindow(const UpdateRecord& record, UpdateHooks hooks, QWidget* parent)
    : QDialog(parent), downloadUrl_(Field(record, kDownloadUrlField)), hooks_(std::move(hooks)) {
    setWindowTitle(QString());
    KeepOuterSize(*this, QSize(391, 307));

    const QString version = ToQString(Field(record, kVersionField));
    auto* versionLabel = Placed(new QLabel(QStringLiteral("最新版本：青禾vazoz") + version, this),
                                "标签1", {0, 0, 384, 36});
    Placed(new QLabel(QStringLiteral("更新内容："), this), "标签2", {2, 38, 96, 16});
    const QString time = ToQString(Field(record, kUpdateTimeField));
    auto* timeLabel =
        Placed(new QLabel(QStringLiteral("更新时间：") + time, this), "标签3", {240, 38, 144, 16});
    // The version and the time come from a web page: shown as they are, never read as markup.
    for (QLabel* label : {versionLabel, timeLabel}) {
        label->setTextFormat(Qt::PlainText);
    }

    auto* notes = Placed(new QPlainTextEdit(this), "编辑框1", {0, 60, 384, 165});
    notes->setPlainText(ToQString(UpdateNotes(Field(record, kChangesField))));

    auto* go =
        Placed(new QPushButton(QStringLiteral("前去更新"), this), "按钮1", {144, 232, 104, 40});
    go->setAutoDefault(false);
    connect(go, &QPushButton::clicked, this, &UpdateWindow::OpenDownloadPage);
}

void UpdateWindow::OpenDownloadPage() {
    // The address comes from a web page: anything but a web address (a local file, a program's
    // URL scheme) is never handed to the desktop.
    if (IsWebAddress(downloadUrl_)) {
        hooks_.openUrl(QUrl(ToQString(downloadUrl_)));
    }
}

void UpdateWindow::done(int result) {
    QDialog::done(result);
    if (!ended_) {
        ended_ = true;
        hooks_.exitProgram(0);
    }
}

void CheckForUpdate(QTimer* clock, QWidget* mainWindow, const SiteSettings& sites,
                    const UpdateHooks& hooks) {
    if (clock != nullptr) {
        clock->stop();
    }
    const UpdateRecord record = FetchUpdateRecord(sites.updatePage);
    if (!AnnouncesUpdate(record)) {
        return;
    }
    UpdateWindow window(record, hooks, mainWindow);
    window.exec();
}

}  // namespace vazoz
