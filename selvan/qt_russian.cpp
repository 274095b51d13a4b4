/*
 * Loads the qtbase_ru catalogue and installs it without taking ownership, so the caller must keep
 * the translator alive.
 */
#include "qt_russian.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace selvan {

bool InstallQtRussian(QTranslator& translator)
{
    return translator.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
           QCoreApplication::installTranslator(&translator);
}

} // namespace selvan
