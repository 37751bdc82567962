#include "gui/main/explore_chooser.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QStandardItemModel>

namespace vazoz {
namespace {

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

ExploreChooser::ExploreChooser(std::vector<ExplorableSource> sources, QWidget* parent)
    : QDialog(parent),
      sources_(std::move(sources)),
      sourceBox_(new QComboBox(this)),
      categoryBox_(new QComboBox(this)) {
    setWindowTitle(QStringLiteral("发现"));
    sourceBox_->setObjectName(QStringLiteral("书源"));
    categoryBox_->setObjectName(QStringLiteral("分类"));
    for (const ExplorableSource& source : sources_) {
        sourceBox_->addItem(FromUtf8(source.name), FromUtf8(source.url));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("书源："), sourceBox_);
    form->addRow(QStringLiteral("分类："), categoryBox_);
    form->addRow(buttons);
    form->setSizeConstraint(QLayout::SetFixedSize);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(sourceBox_, &QComboBox::currentIndexChanged, this, &ExploreChooser::ShowCategories);
    connect(categoryBox_, &QComboBox::currentIndexChanged, this, [this, buttons] {
        buttons->button(QDialogButtonBox::Ok)->setEnabled(categoryBox_->currentData().isValid());
    });
    ShowCategories(sourceBox_->currentIndex());
}

void ExploreChooser::ShowCategories(int source) {
    categoryBox_->clear();
    if (source < 0 || static_cast<size_t>(source) >= sources_.size()) {
        return;
    }
    const std::vector<rules::ExploreEntry>& entries = sources_[static_cast<size_t>(source)].entries;
    auto* model = qobject_cast<QStandardItemModel*>(categoryBox_->model());
    int first = -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].IsHeading()) {
            // A heading groups the categories after it; it is no category itself.
            categoryBox_->addItem(QStringLiteral("— %1 —").arg(FromUtf8(entries[i].title)));
            if (model != nullptr) {
                model->item(categoryBox_->count() - 1)->setEnabled(false);
            }
            continue;
        }
        categoryBox_->addItem(FromUtf8(entries[i].title), static_cast<qulonglong>(i));
        if (first < 0) {
            first = categoryBox_->count() - 1;
        }
    }
    categoryBox_->setCurrentIndex(first);
}

std::optional<ExploreChoice> ExploreChooser::Choice() const {
    const int source = sourceBox_->currentIndex();
    const QVariant entry = categoryBox_->currentData();
    if (result() != QDialog::Accepted || source < 0 || !entry.isValid()) {
        return std::nullopt;
    }
    const ExplorableSource& chosen = sources_[static_cast<size_t>(source)];
    return ExploreChoice{static_cast<size_t>(source),
                         chosen.entries[static_cast<size_t>(entry.toULongLong())]};
}

}  // namespace vazoz
