/*
 * Makes Qt hand assistive technology an AccessibleEntry for each line edit in place of its stock
 * interface. InstallEntryAccessibility registers a factory, which Qt then calls when it needs an
 * interface for an object that has none cached, so the call belongs before the entries are first
 * queried. AccessibleEntry stores no text or cursor of its own: it reads both from the QLineEdit
 * at each request. Insertions, deletions and a new value all pass through replaceText, which holds
 * the read-only check.
 */
#include "entry_accessibility.h"

#include <QAccessibleWidget>
#include <QLineEdit>

namespace selvan {
namespace {

// An entry's text as a screen reader reads it, with its cursor and selection, and edited as typing would.
class AccessibleEntry : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
public:
    explicit AccessibleEntry(QLineEdit* entry)
        : QAccessibleWidget(entry, QAccessible::EditableText)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Each cast picks the matching base subobject; with several bases their addresses differ,
        // and a plain `this` turned into void* would point at the wrong one.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        // A read-only entry does not offer the editing interface; the request falls through to the
        // base class.
        if (type == QAccessible::EditableTextInterface && !Entry()->isReadOnly())
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override
    {
        return type == QAccessible::Value ? Entry()->text() : QAccessibleWidget::text(type);
    }
    void setText(QAccessible::Text type, const QString& text) override
    {
        // Replacing the range from 0 to the text's length puts a new value under the same
        // read-only check as other edits.
        if (type == QAccessible::Value)
            replaceText(0, characterCount(), text);
        else
            QAccessibleWidget::setText(type, text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // The base class supplies focus, visibility and the rest; only the text flags are set
        // here.
        state.readOnly = Entry()->isReadOnly();
        state.editable = !Entry()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // Without a selection, or for an index other than 0, both offsets stay 0.
        if (selectionIndex != 0 || !Entry()->hasSelectedText())
            return;
        *startOffset = Entry()->selectionStart();
        *endOffset = Entry()->selectionEnd();
    }
    int selectionCount() const override { return Entry()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int /*selectionIndex*/) override { Entry()->deselect(); }
    void setSelection(int /*selectionIndex*/, int startOffset, int endOffset) override
    {
        // QLineEdit wants a start and a length: offsets 2 and 5 select 3 characters.
        Entry()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return Entry()->cursorPosition(); }
    void setCursorPosition(int position) override { Entry()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        return Entry()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Entry()->text().size()); }
    // On the screen, as far as the entry shows its text from the start.
    QRect characterRect(int offset) const override
    {
        const QString text = Entry()->text();
        // The offset just after the last character is a valid cursor position but has no
        // character, so it gives an empty rectangle.
        if (offset < 0 || offset >= text.size())
            return {};
        const QFontMetrics metrics(Entry()->font());
        const QRect area = Entry()->contentsRect().marginsRemoved(Entry()->textMargins());
        // The widths of the characters before the offset add up to its left edge: with the area at
        // 2 and 7 pixels a character, offset 3 starts at 23.
        const int left = area.left() + metrics.horizontalAdvance(text.left(offset));
        const QRect character(left, area.top(), metrics.horizontalAdvance(text.at(offset)), area.height());
        return character.translated(Entry()->mapToGlobal(QPoint()));
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return Entry()->cursorPositionAt(Entry()->mapFromGlobal(point));
    }
    // A line edit scrolls to keep its cursor visible, so moving the cursor brings the substring's
    // end into view.
    void scrollToSubstring(int /*startIndex*/, int endIndex) override { Entry()->setCursorPosition(endIndex); }
    // One run over the whole text, whatever the offset.
    QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, {}); }
    // An empty range removes nothing, so replacing it only inserts.
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        if (Entry()->isReadOnly())
            return;
        // The change is made in a copy and set whole: in 53.1, replacing offsets 2 to 3 with a
        // comma gives 53,1.
        Entry()->setText(Entry()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    // The cast holds because the constructor accepts nothing but a QLineEdit.
    QLineEdit* Entry() const { return static_cast<QLineEdit*>(widget()); }
};

QAccessibleInterface* AccessibleEntryFactory(const QString& /*className*/, QObject* object)
{
    // Subclasses of QLineEdit match too; for other objects the null result lets Qt ask its
    // remaining factories.
    auto* entry = qobject_cast<QLineEdit*>(object);
    return entry ? new AccessibleEntry(entry) : nullptr;
}

} // namespace

void InstallEntryAccessibility()
{
    // The static's initializer runs on the first call only, so repeated calls never register the
    // factory twice.
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(AccessibleEntryFactory);
        return true;
    }();
}

} // namespace selvan
