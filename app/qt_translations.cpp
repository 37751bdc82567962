#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>
#include <vector>

namespace vazoz {

QTranslator* InstallQtTranslations(QCoreApplication& app, const QLocale& system) {
    std::vector<QLocale> wanted;
    if (system.language() == QLocale::Chinese) {
        wanted.push_back(system);
        if (system.script() == QLocale::TraditionalHanScript) {
            wanted.emplace_back(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan);
        }
    }
    wanted.emplace_back(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);

    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto translator = std::make_unique<QTranslator>();
    for (const QLocale& locale : wanted) {
        if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            translator->setParent(&app);
            app.installTranslator(translator.get());
            return translator.release();
        }
    }
    return nullptr;
}

}  // namespace vazoz
