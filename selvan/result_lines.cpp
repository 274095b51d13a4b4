/*
 * Lets the text of a label be read a line at a time from the keyboard. The number of the line
 * being read is kept in the widget alone: a key press changes it and sends a caret event, and the
 * accessible object works out its caret from the same number whenever it is asked. That object
 * comes from a factory which the first label registers.
 */
#include "result_lines.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace selvan {
namespace {

class AccessibleResultLines : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessibleResultLines(ResultLines* lines)
        : QAccessibleWidget(lines, QAccessible::EditableText)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast comes before the conversion to void*, since the text interface is the second
        // base and its address differs from that of the whole object.
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                                  : QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override
    {
        return type == QAccessible::Value ? Lines()->text() : QAccessibleWidget::text(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    void selection(int /*selectionIndex*/, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int /*startOffset*/, int /*endOffset*/) override {}
    void removeSelection(int /*selectionIndex*/) override {}
    void setSelection(int /*selectionIndex*/, int /*startOffset*/, int /*endOffset*/) override {}
    int cursorPosition() const override { return Lines()->ReadingOffset(); }
    void setCursorPosition(int /*position*/) override {}
    QString text(int startOffset, int endOffset) const override
    {
        // The range is half open, while mid takes a length: offsets 3 and 7 give the four
        // characters 3 to 6.
        return Lines()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Lines()->text().size()); }
    QRect characterRect(int /*offset*/) const override { return {}; }
    int offsetAtPoint(const QPoint& /*point*/) const override { return -1; }
    void scrollToSubstring(int /*startIndex*/, int /*endIndex*/) override {}
    QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    ResultLines* Lines() const { return static_cast<ResultLines*>(widget()); }
};

QAccessibleInterface* AccessibleResultLinesFactory(const QString& /*className*/, QObject* object)
{
    auto* lines = qobject_cast<ResultLines*>(object);
    // Null for any other object lets Qt go on to its remaining factories.
    return lines ? new AccessibleResultLines(lines) : nullptr;
}

} // namespace

ResultLines::ResultLines(QWidget* parent)
    : QLabel(parent)
{
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(AccessibleResultLinesFactory);
        return true;
    }();
    setFocusPolicy(Qt::TabFocus);
}

int ResultLines::ReadingOffset() const
{
    const QStringList lines = text().split(QLatin1Char('\n'));
    int offset = 0;
    for (int line = 0; line < std::min(readingLine, int(lines.size()) - 1); ++line)
        offset += int(lines[line].size()) + 1;
    return offset;
}

void ResultLines::focusInEvent(QFocusEvent* event)
{
    readingLine = 0;
    QLabel::focusInEvent(event);
}

void ResultLines::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}

void ResultLines::keyPressEvent(QKeyEvent* event)
{
    // Counts breaks, not lines, so it is the index of the last line: five lines have four breaks
    // and give 4.
    const int last = int(text().count(QLatin1Char('\n')));
    switch (event->key()) {
    case Qt::Key_Up: ReadLine(std::max(readingLine - 1, 0)); break;
    case Qt::Key_Down: ReadLine(std::min(readingLine + 1, last)); break;
    case Qt::Key_Home:
    case Qt::Key_PageUp: ReadLine(0); break;
    case Qt::Key_End:
    case Qt::Key_PageDown: ReadLine(last); break;
    default: QLabel::keyPressEvent(event); return;
    }
}

void ResultLines::ReadLine(int line)
{
    // Stored first, because both the event's offset and a later cursorPosition() are computed from
    // it.
    readingLine = line;
    QAccessibleTextCursorEvent moved(this, ReadingOffset());
    QAccessible::updateAccessibility(&moved);
}

} // namespace selvan
