// The about window: name, version, date of the last update and the maker's contact address.
#pragma once

#include <QDialog>

#include "text/text.h"

namespace vazoz {

class AboutWindow : public QDialog {
    Q_OBJECT

  public:
    // `contact`: the address after "邮箱：", from the site settings.
    explicit AboutWindow(const Text& contact, QWidget* parent = nullptr);
};

}  // namespace vazoz
