// The details of one novel: cover, title, author, source host and synopsis. Everything is
// fetched while the window is made, on the UI thread; the window then waits for "确定".
#pragma once

#include <QDialog>

#include "base/result_table.h"
#include "catalogue/novel_details.h"

class QLabel;
class QPlainTextEdit;

namespace vazoz {

class DetailsWindow : public QDialog {
    Q_OBJECT

  public:
    static constexpr QSize kOuterSize{409, 312};

    explicit DetailsWindow(const ResultRow& row, QWidget* parent = nullptr, StopToken stop = {});

  private:
    void Show(const NovelDetails& details);

    QLabel* picture_;
    QLabel* title_;
    QPlainTextEdit* synopsis_;
    QLabel* author_;
    QLabel* source_;
};

}  // namespace vazoz
