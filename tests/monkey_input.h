#pragma once

// What the two programs' monkey tests do to a window the same way: typing any
// text key by key, pasting through a box's context menu, closing popups, and
// keeping the offscreen platform's notices out of the log.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTest>

namespace monkey {

// Characters beyond ASCII arrive as the text of an unnamed key, as an input method delivers them.
inline void TypeKeys(QWidget* widget, const QString& text)
{
    for (const QChar character : text) {
        if (character.unicode() < 0x80)
            QTest::keyClicks(widget, QString(character));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
}

// Pastes the clipboard as a mouse user does, through the box's own context menu, which no key filter sees.
inline void PasteThroughContextMenu(QWidget* box)
{
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, box->rect().center(), box->mapToGlobal(box->rect().center()));
    QApplication::sendEvent(box, &menuEvent);
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        if (auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste")))
            paste->trigger();
}

// Drops text on a box as if dragged there from another program, which no key filter sees either.
inline void DropText(QWidget* box, const QString& text)
{
    QMimeData data;
    data.setText(text);
    const QPoint where = box->rect().center();
    QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &enter);
    QDropEvent drop(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &drop);
}

// Turns the mouse wheel one notch over a widget.
inline void TurnWheel(QWidget* widget, bool up)
{
    const QPointF where = widget->rect().center();
    QWheelEvent wheel(where, widget->mapToGlobal(where), {}, {0, up ? 120 : -120}, Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

// Up to maxLength characters drawn from alphabet.
inline QString RandomText(QRandomGenerator& random, const QString& alphabet, int maxLength)
{
    QString text;
    for (int length = random.bounded(maxLength + 1); length > 0; --length)
        text += alphabet[random.bounded(alphabet.size())];
    return text;
}

inline void CloseAllPopups()
{
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

// A click anywhere in `window`, delivered to the control under it.
inline void ClickAt(QWidget* window, QPoint where)
{
    QWidget* target = window->childAt(where) ? window->childAt(where) : window;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFromGlobal(window->mapToGlobal(where)));
}

// The offscreen platform says each time that it cannot raise a window or grab the keyboard.
inline QtMessageHandler& PreviousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

inline void DropOffscreenNotices(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!message.startsWith(QLatin1String("This plugin does not support")))
        PreviousHandler()(type, context, message);
}

inline void KeepOffscreenNoticesOut()
{
    PreviousHandler() = qInstallMessageHandler(DropOffscreenNotices);
}

} // namespace monkey
