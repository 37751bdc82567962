// Qt's own texts (the buttons of its message boxes, its file dialog) in Chinese, as the rest of
// the program's texts are.
#pragma once

class QCoreApplication;
class QLocale;
class QTranslator;

namespace vazoz {

// Installs Qt's translation for `system` when it is a Chinese locale that Qt translates; for
// another Chinese locale that of its script (Traditional: zh_TW), and for any other locale
// zh_CN. The translator belongs to `app`; null when no translation is installed (the package
// of Qt's translations is missing), and Qt's texts stay in English.
QTranslator* InstallQtTranslations(QCoreApplication& app, const QLocale& system);

}  // namespace vazoz
