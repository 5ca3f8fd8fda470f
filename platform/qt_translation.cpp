/*
 * Loads Qt's own qtbase_zh_CN catalogue from Qt's translations folder and installs it on the
 * application, which becomes the translator's parent.
 */
#include "platform/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool loadQtChineseTranslation(QCoreApplication& app) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
        qWarning("Qt's Chinese translation qtbase_zh_CN.qm was not found in %s", qPrintable(folder));
        // On failure the translator is deleted at once rather than left to live on as a child of
        // app.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
