// Linked into the window tests on Windows. Qt's offscreen platform there reads its fonts from files and
// knows nothing of the system's font substitutes, by which Windows finds a family it lacks (Arial,
// Tahoma, MS Sans Serif) in another: the tests get the substitutes the system has, as Qt's Windows
// platform gets them through the system.
#include <QFont>
#include <QSettings>
#include <QStringList>

namespace {

[[gnu::constructor]] void TakeSystemFontSubstitutes()
{
    const QSettings substitutes(
        QStringLiteral(R"(HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes)"),
        QSettings::NativeFormat);
    // "Arial CYR,204" and the like name a family in one character set, which Qt does not choose by name.
    for (const QString& family : substitutes.childKeys())
        if (!family.contains(QLatin1Char(',')))
            QFont::insertSubstitution(family, substitutes.value(family).toString());
}

} // namespace
