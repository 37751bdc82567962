// The settings window: the download folder and whether the log lists every chapter. It starts
// from the settings file each time it is created (create one per opening); only "保存" writes.
#pragma once

#include <QDialog>

#include "text/text.h"

class QLineEdit;
class QRadioButton;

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
};

}  // namespace vazoz
