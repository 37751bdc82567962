// The settings window: the download folder, whether the log lists every chapter, the retries of
// a page that does not arrive, how many chapters are fetched at once, the output format and the
// proxy every request goes through. It starts from the settings file each time it is created
// (create one per opening); only "保存" writes, and nothing when the proxy names none.
#pragma once

#include <QDialog>

#include "text/text.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace vazoz {

class SettingsWindow : public QDialog {
    Q_OBJECT

  public:
    explicit SettingsWindow(Text settingsFile, QWidget* parent = nullptr);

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
    QLineEdit* proxy_;  // 代理: blank for a direct connection
};

}  // namespace vazoz
