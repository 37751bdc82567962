#include "catalogue/details_window.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ui/outer_geometry.h"
#include "ui/placed_widget.h"
#include "ui/qt_text.h"

namespace vazoz {
namespace {

// The cover as it arrived, or the placeholder when none usable did (also when the bytes do
// not decode as a picture, for instance an error page).
QImage CoverPicture(const NovelDetails& details) {
    QImage picture;
    if (details.coverMissing || !picture.loadFromData(ToQByteArray(details.cover))) {
        picture.loadFromData(ToQByteArray(PlaceholderCover()));
    }
    return picture;
}

}  // namespace

DetailsWindow::DetailsWindow(const ResultRow& row, QWidget* parent, StopToken stop)
    : QDialog(parent),
      picture_(Placed(new QLabel(this), "图片框1", {32, 12, 120, 150})),
      title_(Placed(new QLabel(this), "书名", {160, 8, 240, 40})),
      synopsis_(Placed(new QPlainTextEdit(this), "简介", {160, 47, 240, 115})),
      author_(Placed(new QLabel(this), "作者", {97, 176, 159, 24})),
      source_(Placed(new QLabel(this), "来源", {264, 176, 137, 24})) {
    setWindowTitle(QString());
    setModal(true);
    KeepOuterSize(*this, kOuterSize);
    picture_->setAlignment(Qt::AlignCenter);
    // Texts cut from web pages are shown as they are, never read as markup.
    for (QLabel* label : {title_, author_, source_}) {
        label->setTextFormat(Qt::PlainText);
    }
    title_->setWordWrap(true);
    synopsis_->setReadOnly(true);
    auto* ok = Placed(new QPushButton(this), "按钮1", {136, 224, 144, 40});
    ok->setText(QStringLiteral("确定"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    Show(FetchNovelDetails(row, std::move(stop)));
}

void DetailsWindow::Show(const NovelDetails& details) {
    const QImage cover = CoverPicture(details);
    picture_->setPixmap(QPixmap::fromImage(
        cover.width() > picture_->width() || cover.height() > picture_->height()
            ? cover.scaled(picture_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : cover));
    title_->setText(ToQString(details.title));
    author_->setText(ToQString(details.author));
    source_->setText(ToQString(details.sourceLabel));
    // The synopsis keeps "\r\n" line breaks; the edit box breaks lines at "\n" alone. A book page
    // that did not arrive has no synopsis: the box says why.
    const Text& synopsis =
        details.failure ? SiteFailureMessage(*details.failure) : details.synopsis;
    synopsis_->setPlainText(
        ToQString(synopsis).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

}  // namespace vazoz
