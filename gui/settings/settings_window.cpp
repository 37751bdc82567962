#include "gui/settings/settings_window.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "download/download_tuning.h"
#include "net/proxy.h"
#include "settings/book_format.h"

#include "gui/widgets/outer_geometry.h"
#include "gui/widgets/placed_widget.h"
#include "gui/widgets/qt_text.h"
#include "settings/ini_file.h"
#include "settings/paths.h"

namespace vazoz {
namespace {

const Text& ShowChaptersValue() {
    return Gbk("真");
}

struct NumberSetting {
    const Text& (*key)();
    int minimum;
    int maximum;
    int byDefault;
};
// The download's own ranges and defaults; the wait box stops at a minute, the longest wait a
// user would choose by hand.
constexpr NumberSetting kRetries{RetriesKey, 0, DownloadTuning::kMaxRetries,
                                 DownloadTuning::kDefaultRetries};
constexpr NumberSetting kRetryWait{RetryWaitKey, 0, 60000, DownloadTuning::kDefaultRetryWaitMs};
constexpr NumberSetting kParallelChapters{ParallelChaptersKey, 1, DownloadTuning::kMaxParallel,
                                          DownloadTuning::kDefaultParallel};
constexpr NumberSetting kConnectionsPerHost{ConnectionsPerHostKey, 1,
                                            DownloadTuning::kMaxConnectionsPerHost,
                                            DownloadTuning::kDefaultConnectionsPerHost};

struct FormatChoice {
    BookFormat format;
    const char* shown;  // the setting's own name, and what it means
};
constexpr std::array<FormatChoice, 3> kFormats{{
    {BookFormat::kGbkText, "TXT（GBK 文本）"},
    {BookFormat::kUtf8Text, "UTF8（UTF-8 文本）"},
    {BookFormat::kEpub, "EPUB（电子书）"},
}};

// A stored value that is not a plain decimal number in range shows the default.
int StoredNumber(const Text& settingsFile, const NumberSetting& setting) {
    const Text stored = Trim(ReadSetting(settingsFile, DownloaderSection(), setting.key()));
    if (stored.empty() || stored.size() > 9 ||
        stored.find_first_not_of("0123456789") != Text::npos) {
        return setting.byDefault;
    }
    const int value = ToInteger(stored);
    return value < setting.minimum || value > setting.maximum ? setting.byDefault : value;
}

QSpinBox* NumberBox(const NumberSetting& setting, const Text& settingsFile) {
    auto* box = new QSpinBox;
    box->setRange(setting.minimum, setting.maximum);
    box->setValue(StoredNumber(settingsFile, setting));
    return box;
}

void WriteNumber(const Text& settingsFile, const NumberSetting& setting, const QSpinBox& box) {
    WriteSetting(settingsFile, DownloaderSection(), setting.key(), IntToText(box.value()));
}

}  // namespace

SettingsWindow::SettingsWindow(Text settingsFile, QWidget* parent)
    : QDialog(parent),
      settingsFile_(std::move(settingsFile)),
      folder_(new QLineEdit(this)),
      hideChapters_(new QRadioButton(QStringLiteral("否"), this)),
      showChapters_(new QRadioButton(QStringLiteral("是"), this)),
      retries_(NumberBox(kRetries, settingsFile_)),
      retryWait_(NumberBox(kRetryWait, settingsFile_)),
      parallelChapters_(NumberBox(kParallelChapters, settingsFile_)),
      connectionsPerHost_(NumberBox(kConnectionsPerHost, settingsFile_)),
      format_(new QComboBox),
      proxy_(new QLineEdit) {
    setWindowTitle(QStringLiteral("设置"));
    // Taller than the first form by the group of the download's own settings.
    KeepOuterSize(*this, QSize(361, 441));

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

    // Below the controls of the first form, in a group of their own; the boxes line up with
    // the choices and 保存 above.
    auto* download =
        Placed(new QGroupBox(QStringLiteral("下载选项"), this), "分组框1", {8, 184, 341, 210});
    const auto row = [download](const char* caption, const char* labelName, QWidget* control,
                                const char* controlName, int top, int width) {
        Placed(new QLabel(QString::fromUtf8(caption), download), labelName, {8, top, 104, 26});
        control->setParent(download);
        Placed(control, controlName, {112, top, width, 26});
    };
    row("重试次数：", "标签4", retries_, "调节器1", 24, 120);
    row("重试等待毫秒：", "标签5", retryWait_, "调节器2", 54, 120);
    row("同时下载章节数：", "标签6", parallelChapters_, "调节器3", 84, 120);
    row("每站连接数：", "标签8", connectionsPerHost_, "调节器4", 114, 120);
    row("输出格式：", "标签7", format_, "组合框1", 144, 180);
    row("代理：", "标签9", proxy_, "编辑框2", 174, 221);
    proxy_->setPlaceholderText(QStringLiteral("直接连接（或 host:port）"));
    proxy_->setText(ToQString(ReadSetting(settingsFile_, DownloaderSection(), ProxyKey())));
    for (const FormatChoice& choice : kFormats) {
        format_->addItem(QString::fromUtf8(choice.shown));
    }
    const std::optional<BookFormat> stored =
        BookFormatFromSetting(ReadSetting(settingsFile_, DownloaderSection(), FormatKey()));
    const auto shown = std::find_if(kFormats.begin(), kFormats.end(), [&](const FormatChoice& c) {
        return c.format == stored.value_or(BookFormat::kGbkText);
    });
    format_->setCurrentIndex(static_cast<int>(shown - kFormats.begin()));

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
    // A proxy the program cannot use is said before anything is written.
    const Text proxy = Trim(FromQString(proxy_->text()));
    if (!proxy.empty() && !ProxyUrl(proxy)) {
        QMessageBox::warning(this, QStringLiteral("设置"),
                             QString::fromStdString(InvalidProxyMessage(GbkToUtf8(proxy))));
        return;
    }
    WriteSetting(settingsFile_, DownloaderSection(), FolderKey(), FromQString(folder_->text()));
    WriteSetting(settingsFile_, DownloaderSection(), ShowChaptersKey(),
                 showChapters_->isChecked() ? ShowChaptersValue() : Gbk("假"));
    WriteNumber(settingsFile_, kRetries, *retries_);
    WriteNumber(settingsFile_, kRetryWait, *retryWait_);
    WriteNumber(settingsFile_, kParallelChapters, *parallelChapters_);
    WriteNumber(settingsFile_, kConnectionsPerHost, *connectionsPerHost_);
    const std::string_view format =
        BookFormatSettingName(kFormats[static_cast<std::size_t>(format_->currentIndex())].format);
    WriteSetting(settingsFile_, DownloaderSection(), FormatKey(), Text(format));
    WriteSetting(settingsFile_, DownloaderSection(), ProxyKey(), proxy);
    // Every request from now on goes the new way.
    UseProxyText(proxy);
    accept();
}

}  // namespace vazoz
