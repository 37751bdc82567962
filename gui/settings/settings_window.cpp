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
#include <QResizeEvent>
#include <QSpinBox>
#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "download/download_tuning.h"
#include "net/proxy.h"
#include "settings/book_format.h"
#include "settings/source_search_settings.h"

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

// The search over rule sources: its own section, read as the search reads it.
const Text& SourcesSection() {
    static const Text section = Gbk("书源");
    return section;
}
const Text& SourcesInFlightKey() {
    static const Text key = Gbk("同时搜索书源数");
    return key;
}
const Text& SourceTimeoutKey() {
    static const Text key = Gbk("书源超时秒数");
    return key;
}
constexpr NumberSetting kSourcesInFlight{SourcesInFlightKey, kMinSourcesInFlight,
                                         kMaxSourcesInFlight, kDefaultSourcesInFlight};
constexpr NumberSetting kSourceTimeout{SourceTimeoutKey, kMinSourceTimeoutSeconds,
                                       kMaxSourceTimeoutSeconds, kDefaultSourceTimeoutSeconds};

// The groups below the controls of the first form: one under the other from kGroupsTop, each
// kMargin from the window's sides and from the next, the last kMargin above the bottom. A
// group's rows are kRowPitch apart, a caption at the left and its control beside it.
constexpr int kWindowWidth = 361;  // outer, as the first form
constexpr int kGroupsTop = 184;
constexpr int kMargin = 8;
constexpr int kFirstRowTop = 24;
constexpr int kRowPitch = 30;
constexpr int kRowHeight = 26;
constexpr int kCaptionWidth = 104;
constexpr int kGroupBottomPadding = 6;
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

QSpinBox* SourcesNumberBox(const NumberSetting& setting, int value) {
    auto* box = new QSpinBox;
    box->setRange(setting.minimum, setting.maximum);
    box->setValue(value);
    return box;
}

void WriteSourcesNumber(const Text& settingsFile, const NumberSetting& setting,
                        const QSpinBox& box) {
    WriteSetting(settingsFile, SourcesSection(), setting.key(), IntToText(box.value()));
}

// A group of rows, each a caption and its control; the group is as tall as its rows.
class SettingsGroup {
  public:
    SettingsGroup(const char* title, const char* name, QWidget* window)
        : box_(new QGroupBox(QString::fromUtf8(title), window)) {
        box_->setObjectName(QString::fromUtf8(name));
    }

    void AddRow(const char* caption, const char* labelName, QWidget* control,
                const char* controlName, int width) {
        const int top = kFirstRowTop + rows_ * kRowPitch;
        Placed(new QLabel(QString::fromUtf8(caption), box_), labelName,
               {kMargin, top, kCaptionWidth, kRowHeight});
        control->setParent(box_);
        Placed(control, controlName, {kMargin + kCaptionWidth, top, width, kRowHeight});
        ++rows_;
    }

    QGroupBox* Box() const { return box_; }
    int Height() const { return kFirstRowTop + rows_ * kRowPitch + kGroupBottomPadding; }

  private:
    QGroupBox* box_;
    int rows_ = 0;
};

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
      proxy_(new QLineEdit),
      sourcesInFlight_(
          SourcesNumberBox(kSourcesInFlight, LoadSourceSearchSettings(settingsFile_).inFlight)),
      sourceTimeout_(SourcesNumberBox(
          kSourceTimeout,
          static_cast<int>(LoadSourceSearchSettings(settingsFile_).timeout.count()))) {
    setWindowTitle(QStringLiteral("设置"));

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

    // Below the controls of the first form, in groups of their own; the boxes line up with
    // the choices and 保存 above.
    SettingsGroup download("下载选项", "分组框1", this);
    download.AddRow("重试次数：", "标签4", retries_, "调节器1", 120);
    download.AddRow("重试等待毫秒：", "标签5", retryWait_, "调节器2", 120);
    download.AddRow("同时下载章节数：", "标签6", parallelChapters_, "调节器3", 120);
    download.AddRow("每站连接数：", "标签8", connectionsPerHost_, "调节器4", 120);
    download.AddRow("输出格式：", "标签7", format_, "组合框1", 180);
    download.AddRow("代理：", "标签11", proxy_, "编辑框2", 221);
    proxy_->setPlaceholderText(QStringLiteral("直接连接（或 host:port）"));
    proxy_->setText(ToQString(ReadSetting(settingsFile_, DownloaderSection(), ProxyKey())));
    SettingsGroup sources("书源", "分组框2", this);
    sources.AddRow("同时搜索书源数：", "标签9", sourcesInFlight_, "调节器5", 120);
    sources.AddRow("书源超时秒数：", "标签10", sourceTimeout_, "调节器6", 120);
    int top = kGroupsTop;
    for (const SettingsGroup* group : {&download, &sources}) {
        groups_.push_back(group->Box());
        group->Box()->setGeometry(kMargin, top, kWindowWidth - 2 * kMargin, group->Height());
        top += group->Height() + kMargin;
    }
    KeepOuterWidth(*this, kWindowWidth, top);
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
    WriteSourcesNumber(settingsFile_, kSourcesInFlight, *sourcesInFlight_);
    WriteSourcesNumber(settingsFile_, kSourceTimeout, *sourceTimeout_);
    accept();
}

void SettingsWindow::resizeEvent(QResizeEvent* event) {
    // The groups keep equal margins at the sides, whatever frame the desktop draws: the client
    // width is the outer width less the frame.
    for (QGroupBox* group : groups_) {
        group->setGeometry(kMargin, group->y(), width() - 2 * kMargin, group->height());
    }
    QDialog::resizeEvent(event);
}

}  // namespace vazoz
