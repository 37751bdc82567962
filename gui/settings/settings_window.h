// The settings window: the download folder, whether the log lists every chapter, the retries of
// a page that does not arrive, how many chapters are fetched at once, the output format and the
// proxy every request goes through (nothing is written while it names no proxy); and
// in a group of their own how many book sources are searched at once and for how long. It
// starts from the settings file each time it is created (create one per opening); only "保存"
// writes. Each group below the first form's controls is a list of rows: a setting more is a row
// more, and the window grows by it.
#pragma once

#include <QDialog>
#include <vector>

#include "text/text.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace vazoz {

class SettingsWindow : public QDialog {
    Q_OBJECT

  public:
    explicit SettingsWindow(Text settingsFile, QWidget* parent = nullptr);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Browse();
    void Save();

    Text settingsFile_;
    QLineEdit* folder_;
    QRadioButton* hideChapters_;
    QRadioButton* showChapters_;
    QSpinBox* retries_;
    QSpinBox* retryWait_;
    QSpinBox* parallelChapters_;
    QSpinBox* connectionsPerHost_;  // 每站连接数
    QComboBox* format_;
    QLineEdit* proxy_;           // 代理: blank for a direct connection
    QSpinBox* sourcesInFlight_;  // 同时搜索书源数
    QSpinBox* sourceTimeout_;    // 书源超时秒数
    std::vector<QGroupBox*> groups_;
};

}  // namespace vazoz
