#include "result_box.h"

#include <QAccessibleWidget>

namespace zimbro {
namespace {

// The box's text as a screen reader reads it, with its cursor and selection, and no editing.
class AccessibleResultBox : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessibleResultBox(QLineEdit* box)
        : QAccessibleWidget(box, QAccessible::EditableText)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                                  : QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override
    {
        return type == QAccessible::Value ? Box()->text() : QAccessibleWidget::text(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.selectableText = true;
        return state;
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !Box()->hasSelectedText())
            return;
        *startOffset = Box()->selectionStart();
        *endOffset = Box()->selectionEnd();
    }
    int selectionCount() const override { return Box()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int /*selectionIndex*/) override { Box()->deselect(); }
    void setSelection(int /*selectionIndex*/, int startOffset, int endOffset) override
    {
        Box()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return Box()->cursorPosition(); }
    void setCursorPosition(int position) override { Box()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        return Box()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Box()->text().size()); }
    // On the screen, as far as the box shows its text from the start.
    QRect characterRect(int offset) const override
    {
        const QString text = Box()->text();
        if (offset < 0 || offset >= text.size())
            return {};
        const QFontMetrics metrics(Box()->font());
        const QRect area = Box()->contentsRect().marginsRemoved(Box()->textMargins());
        const int left = area.left() + metrics.horizontalAdvance(text.left(offset));
        const QRect character(left, area.top(), metrics.horizontalAdvance(text.at(offset)), area.height());
        return character.translated(Box()->mapToGlobal(QPoint()));
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return Box()->cursorPositionAt(Box()->mapFromGlobal(point));
    }
    void scrollToSubstring(int /*startIndex*/, int endIndex) override { Box()->setCursorPosition(endIndex); }
    QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    QLineEdit* Box() const { return static_cast<QLineEdit*>(widget()); }
};

QAccessibleInterface* AccessibleResultBoxFactory(const QString& /*className*/, QObject* object)
{
    auto* box = qobject_cast<ResultBox*>(object);
    return box ? new AccessibleResultBox(box) : nullptr;
}

} // namespace

ResultBox::ResultBox(QWidget* parent)
    : QLineEdit(parent)
{
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(AccessibleResultBoxFactory);
        return true;
    }();
    setReadOnly(true);
}

} // namespace zimbro
