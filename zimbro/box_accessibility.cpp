/*
 * Lets assistive technology read a line edit's text, cursor and selection, and change the text
 * where the box allows it. Once the factory is installed, Qt calls it for an object that needs an
 * accessible interface, and it wraps line edits and turns the rest down. The wrapper stores
 * nothing of its own: each answer is read from the widget at that moment. Every change of text
 * ends in replaceText, which alone decides whether it may happen.
 */
#include "box_accessibility.h"

#include "key_emulation.h"

#include <QAccessibleWidget>
#include <QLineEdit>

#include <algorithm>

namespace zimbro {
namespace {

// A box's text as a screen reader reads it, with its cursor and selection; edited only where the box is
// not read only, and then only as the key filter would let the edit in.
class AccessibleBox : public QAccessibleWidget,
                      public QAccessibleTextInterface,
                      public QAccessibleEditableTextInterface {
public:
    explicit AccessibleBox(QLineEdit* box)
        : QAccessibleWidget(box, QAccessible::EditableText)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The result travels as a void pointer, so each cast must first pick the right base: the
        // bases lie at different addresses within the object.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        // Asked anew at each call, so a box that turns read only stops offering its edit
        // interface.
        if (type == QAccessible::EditableTextInterface && !Box()->isReadOnly())
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override
    {
        return type == QAccessible::Value ? Box()->text() : QAccessibleWidget::text(type);
    }
    void setText(QAccessible::Text type, const QString& text) override
    {
        if (type == QAccessible::Value)
            replaceText(0, characterCount(), text);
        else
            QAccessibleWidget::setText(type, text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = Box()->isReadOnly();
        state.editable = !Box()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // There is at most one selection, index 0. Without one QLineEdit reports -1 as its start,
        // so the zeros set above stand instead.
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
        // QLineEdit takes a start and a length, not two ends: offsets 2 and 5 become start 2,
        // length 3.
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
        // The position after the last character has no character to measure, so it too gets an
        // empty rectangle.
        if (offset < 0 || offset >= text.size())
            return {};
        const QFontMetrics metrics(Box()->font());
        const QRect area = Box()->contentsRect().marginsRemoved(Box()->textMargins());
        // The width of all the text before the character gives its left edge: with the area at 4
        // and 14 pixels of text before it, 18.
        const int left = area.left() + metrics.horizontalAdvance(text.left(offset));
        const QRect character(left, area.top(), metrics.horizontalAdvance(text.at(offset)), area.height());
        return character.translated(Box()->mapToGlobal(QPoint()));
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return Box()->cursorPositionAt(Box()->mapFromGlobal(point));
    }
    // Moving the cursor makes the box scroll to it, but also drops any selection.
    void scrollToSubstring(int /*startIndex*/, int endIndex) override { Box()->setCursorPosition(endIndex); }
    // One run over the whole text, whatever the offset.
    QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        // One refused character refuses the whole text. An empty text passes, which lets
        // deleteText through.
        const bool typeable = std::all_of(text.cbegin(), text.cend(),
            [](QChar character) { return PassesInputFilter(character.unicode()); });
        if (Box()->isReadOnly() || !typeable)
            return;
        // Offsets 1 and 3 with "7" turn "1250" into "170". setText leaves the cursor at the end
        // and clears the undo history.
        Box()->setText(Box()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    QLineEdit* Box() const { return static_cast<QLineEdit*>(widget()); }
};

QAccessibleInterface* AccessibleBoxFactory(const QString& /*className*/, QObject* object)
{
    auto* box = qobject_cast<QLineEdit*>(object);
    // Null tells Qt to try its other factories.
    return box ? new AccessibleBox(box) : nullptr;
}

} // namespace

void InstallBoxAccessibility()
{
    // The static's initialiser runs once, so repeated calls do not install the factory again.
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(AccessibleBoxFactory);
        return true;
    }();
}

} // namespace zimbro
