#pragma once

// What the two programs' window tests share: images compared by their pixels
// alone, and an icon theme that holds only the program's own icon.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

// The pixels alone; the device pixel ratio is checked on its own.
inline QImage Comparable(const QImage& image)
{
    QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    pixels.setDevicePixelRatio(1);
    return pixels;
}

// An icon theme of one icon, iconId in a single colour, in a folder of its own.
class IconTheme {
public:
    IconTheme(QColor colour, const QString& iconId)
    {
        QDir(folder.path()).mkpath(QStringLiteral("hicolor/48x48/apps"));
        QFile index(folder.filePath(QStringLiteral("hicolor/index.theme")));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=hicolor\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n");
        index.close();
        QImage icon(48, 48, QImage::Format_ARGB32);
        icon.fill(colour);
        QVERIFY(icon.save(folder.filePath(QStringLiteral("hicolor/48x48/apps/") + iconId + QStringLiteral(".png"))));
    }
    QString Path() const { return folder.path(); }

private:
    QTemporaryDir folder;
};
