#include "app/settings_window.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <utility>

#include "settings/ini_file.h"
#include "settings/paths.h"
#include "ui/outer_geometry.h"
#include "ui/placed_widget.h"
#include "ui/qt_text.h"

namespace vazoz {
namespace {

const Text& ShowChaptersValue() {
    return Gbk("真");
}

}  // namespace

SettingsWindow::SettingsWindow(Text settingsFile, QWidget* parent)
    : QDialog(parent),
      settingsFile_(std::move(settingsFile)),
      folder_(new QLineEdit(this)),
      hideChapters_(new QRadioButton(QStringLiteral("否"), this)),
      showChapters_(new QRadioButton(QStringLiteral("是"), this)) {
    setWindowTitle(QStringLiteral("设置"));
    KeepOuterSize(*this, QSize(361, 237));

    Placed(new QLabel(QStringLiteral("下载路径："), this), "标签1", {27, 4, 63, 26});
    Placed(folder_, "编辑框1", {94, 5, 216, 26});
    auto* browse = Placed(new QPushButton(QStringLiteral("浏览"), this), "按钮1", {310, 4, 40, 28});
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &SettingsWindow::Browse);

    Placed(new QLabel(QStringLiteral("显示下载章节："), this), "标签2", {0, 34, 96, 26});
    Placed(hideChapters_, "单选框1", {120, 36, 88, 24});
    Placed(showChapters_, "单选框2", {199, 36, 80, 24});
    auto* choices = new QButtonGroup(this);
    choices->addButton(hideChapters_);
    choices->addButton(showChapters_);
    Placed(new QLabel(QStringLiteral("建议无需显示"), this), "标签3", {281, 33, 73, 32});

    auto* save =
        Placed(new QPushButton(QStringLiteral("保存"), this), "按钮2", {120, 136, 120, 40});
    save->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &SettingsWindow::Save);

    const Text folder = ReadSetting(settingsFile_, DownloaderSection(), FolderKey());
    folder_->setText(ToQString(folder.empty() ? DefaultDownloadFolder() : folder));
    const bool show =
        ReadSetting(settingsFile_, DownloaderSection(), ShowChaptersKey()) == ShowChaptersValue();
    (show ? showChapters_ : hideChapters_)->setChecked(true);
}

void SettingsWindow::Browse() {
    // A cancelled dialog gives the empty text, which empties the box.
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("选择下载路径"), folder_->text());
    folder_->setText(folder);
}

void SettingsWindow::Save() {
    WriteSetting(settingsFile_, DownloaderSection(), FolderKey(), FromQString(folder_->text()));
    WriteSetting(settingsFile_, DownloaderSection(), ShowChaptersKey(),
                 showChapters_->isChecked() ? ShowChaptersValue() : Gbk("假"));
    accept();
}

}  // namespace vazoz
