#pragma once

// What the two programs' window tests share: images compared by their pixels
// alone, an icon theme that holds only one icon of the program's, and a look at
// the next message box.
#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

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

// While it lives, the desktop's icon theme is "hicolor" from a folder that holds
// only iconId, a square of colour, or (themeHasIcon false) from an empty one.
class IconThemeInUse {
public:
    IconThemeInUse(bool themeHasIcon, QColor colour, const QString& iconId)
        : theme(colour, iconId)
    {
        QIcon::setThemeSearchPaths({themeHasIcon ? theme.Path() : emptyTheme.path()});
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }
    ~IconThemeInUse() { QIcon::setThemeSearchPaths(searchPaths); }
    IconThemeInUse(const IconThemeInUse&) = delete;
    IconThemeInUse& operator=(const IconThemeInUse&) = delete;

private:
    const QStringList searchPaths = QIcon::themeSearchPaths();
    IconTheme theme;
    QTemporaryDir emptyTheme;
};

// An icon's 48-pixel picture, taken through the same steps for what is shown and what is expected.
inline QImage IconPixels(const QIcon& icon)
{
    return Comparable(icon.pixmap(QSize(48, 48), 1.0).toImage());
}

// The title and button texts of a message box.
struct SeenBox {
    QString title;
    QStringList buttons;
};

// Once the event loop runs, the message box then open is read into seen and closed.
inline void CloseNextMessageBox(SeenBox& seen)
{
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        seen.title = box->windowTitle();
        for (const QAbstractButton* button : box->buttons())
            seen.buttons << button->text();
        box->accept();
    });
}

// The texts of an entry's own context menu, without their shortcuts.
inline QStringList ContextMenuTexts(QLineEdit& entry)
{
    const std::unique_ptr<QMenu> menu(entry.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text().section(QLatin1Char('\t'), 0, 0);
    return texts;
}

// Qt's Russian names of that menu's actions.
inline const QStringList RussianContextMenu{QStringLiteral("&Отменить действие"), QStringLiteral("&Повторить действие"),
    QStringLiteral("&Вырезать"), QStringLiteral("&Копировать"), QStringLiteral("В&ставить"), QStringLiteral("Удалить"),
    QStringLiteral("Выделить всё")};
