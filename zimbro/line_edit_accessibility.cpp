/*
 * Lets assistive technology read, select and edit the text of a QLineEdit. Installing registers a
 * factory with Qt, which calls it when an object's accessible interface is wanted; the factory
 * wraps line edits and passes over other objects. The wrapper holds no copy of the text, cursor or
 * selection, but asks the widget at each call. Setting the value, inserting and deleting all end
 * in replaceText, where the read-only state and the installed rule are checked before the text
 * changes.
 */
#include "line_edit_accessibility.h"

#include <QAccessibleWidget>
#include <QLineEdit>

namespace zimbro {
namespace {

// Shared by all the wrappers and read at each edit, so a new rule also governs those that already
// exist.
EditRule editRule = nullptr;

// A line edit's text as a screen reader reads it, with its cursor and selection; edited only where the
// line edit is not read only, and then only as the program's rule lets the edit in.
class AccessibleLineEdit : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit AccessibleLineEdit(QLineEdit* lineEdit)
        : QAccessibleWidget(lineEdit, QAccessible::EditableText)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The caller gets a bare void pointer, so each cast must pick the matching base: with
        // several bases their addresses differ, and the wrong one would call the wrong functions.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface && !LineEdit()->isReadOnly())
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override
    {
        return type == QAccessible::Value ? LineEdit()->text() : QAccessibleWidget::text(type);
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
        state.readOnly = LineEdit()->isReadOnly();
        state.editable = !LineEdit()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // A line edit has at most one selection, so an index other than 0 gets the empty range 0
        // to 0.
        if (selectionIndex != 0 || !LineEdit()->hasSelectedText())
            return;
        *startOffset = LineEdit()->selectionStart();
        *endOffset = LineEdit()->selectionEnd();
    }
    int selectionCount() const override { return LineEdit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int /*selectionIndex*/) override { LineEdit()->deselect(); }
    void setSelection(int /*selectionIndex*/, int startOffset, int endOffset) override
    {
        // The interface gives an end offset, the line edit wants a length: 1 to 3 becomes start 1,
        // length 2.
        LineEdit()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return LineEdit()->cursorPosition(); }
    void setCursorPosition(int position) override { LineEdit()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        return LineEdit()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(LineEdit()->text().size()); }
    // On the screen, as far as the line edit shows its text from the start.
    QRect characterRect(int offset) const override
    {
        const QString text = LineEdit()->text();
        if (offset < 0 || offset >= text.size())
            return {};
        const QFontMetrics metrics(LineEdit()->font());
        const QRect area = LineEdit()->contentsRect().marginsRemoved(LineEdit()->textMargins());
        // The characters before the offset give the left edge: for offset 2 in 600 it is the width
        // of 60.
        const int left = area.left() + metrics.horizontalAdvance(text.left(offset));
        const QRect character(left, area.top(), metrics.horizontalAdvance(text.at(offset)), area.height());
        return character.translated(LineEdit()->mapToGlobal(QPoint()));
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return LineEdit()->cursorPositionAt(LineEdit()->mapFromGlobal(point));
    }
    // The line edit keeps its cursor in view, so moving the cursor is what scrolls; the cursor
    // stays at the end of the range.
    void scrollToSubstring(int /*startIndex*/, int endIndex) override { LineEdit()->setCursorPosition(endIndex); }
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
        // The rule judges only the text put in, not the result, and refuses it whole; a deletion
        // passes it an empty string.
        if (LineEdit()->isReadOnly() || (editRule && !editRule(text)))
            return;
        // With 600 in the box, replacing 1 to 2 by 5 gives 650. Because setText is used,
        // textChanged is emitted but textEdited is not, and the undo history is cleared.
        LineEdit()->setText(LineEdit()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    // The cast holds because the constructor accepts nothing but a QLineEdit.
    QLineEdit* LineEdit() const { return static_cast<QLineEdit*>(widget()); }
};

QAccessibleInterface* AccessibleLineEditFactory(const QString& /*className*/, QObject* object)
{
    auto* lineEdit = qobject_cast<QLineEdit*>(object);
    // Null lets Qt go on to other factories. The test is by cast, not class name, so subclasses of
    // QLineEdit are wrapped too.
    return lineEdit ? new AccessibleLineEdit(lineEdit) : nullptr;
}

} // namespace

void InstallLineEditAccessibility(EditRule rule)
{
    // Set outside the static initializer, which runs only on the first call: later calls change
    // the rule without registering the factory again.
    editRule = rule;
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(AccessibleLineEditFactory);
        return true;
    }();
}

} // namespace zimbro
