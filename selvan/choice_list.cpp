#include "choice_list.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QLayout>

namespace selvan {
namespace {

// Over AT-SPI Qt 6.4 names a drop-down list by its chosen item and gives Orca no way to read
// the item as the list's value: no text, no selection. This list is named by its label, as on
// Windows, and shows its chosen item as its text, selected as an editable list's after an
// arrow key; Orca reads that text as the value on focus and speaks a new one that arrives
// selected.
class AccessibleChoiceList : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessibleChoiceList(QComboBox* list)
        : QAccessibleWidget(list, QAccessible::ComboBox)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                                  : QAccessibleWidget::interface_cast(type);
    }

    // The open list, as Qt's own list has it.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(List()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && child == this->child(0) ? 0 : -1;
    }

    QString text(QAccessible::Text type) const override
    {
        return type == QAccessible::Value ? Item() : QAccessibleWidget::text(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = List()->view()->isVisible();
        return state;
    }

    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << showMenuAction(); }
    void doAction(const QString& action) override
    {
        if (action == showMenuAction())
            List()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

    // The chosen item, read only, selected whole while the list has the focus: a reader that looks
    // for selected text elsewhere (Orca's where-am-I in an entry) would read the lists' items.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = selectionIndex == 0 && selectionCount() == 1 ? characterCount() : 0;
    }
    int selectionCount() const override { return Item().isEmpty() || !List()->hasFocus() ? 0 : 1; }
    void addSelection(int /*startOffset*/, int /*endOffset*/) override {}
    void removeSelection(int /*selectionIndex*/) override {}
    void setSelection(int /*selectionIndex*/, int /*startOffset*/, int /*endOffset*/) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int /*position*/) override {}
    QString text(int startOffset, int endOffset) const override
    {
        return Item().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Item().size()); }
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
    QComboBox* List() const { return static_cast<QComboBox*>(widget()); }
    QString Item() const { return List()->currentText(); }
};

// Where Qt names a list by its chosen item (AT-SPI before Qt 6.8); elsewhere its own list speaks as it
// should, and Orca 48 drops the text events below as coming from a source that is not editable.
#if defined(Q_OS_UNIX) && QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
constexpr bool QtNamesListByItem = true;
#else
constexpr bool QtNamesListByItem = false;
#endif

QAccessibleInterface* AccessibleChoiceListFactory(const QString& /*className*/, QObject* object)
{
    auto* list = qobject_cast<ChoiceList*>(object);
    return list ? new AccessibleChoiceList(list) : nullptr;
}

} // namespace

ChoiceList::ChoiceList(QWidget* parent)
    : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, &ChoiceList::ForgetHiddenCurrent, Qt::QueuedConnection);
    if (!QtNamesListByItem)
        return;
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(AccessibleChoiceListFactory);
        return true;
    }();
    connect(this, &QComboBox::currentTextChanged, this, &ChoiceList::TellChosenItem);
}

void ChoiceList::showPopup()
{
    chosenInOpenList = true;
    // Laid out again as it shows, from the nothing it was made while hidden.
    if (QLayout* layout = view()->parentWidget()->layout())
        layout->invalidate();
    view()->selectionModel()->setCurrentIndex(model()->index(currentIndex(), modelColumn(), rootModelIndex()),
        QItemSelectionModel::ClearAndSelect);
    QComboBox::showPopup();
}

// Later, since Enter in the open list hides it first and then takes the item that is current there.
void ChoiceList::hidePopup()
{
    QComboBox::hidePopup();
    QMetaObject::invokeMethod(this, &ChoiceList::ForgetHiddenCurrent, Qt::QueuedConnection);
}

// Qt keeps the chosen item current in the open list while it is hidden too, and tells assistive technology
// that it is focused beside the control that has the keys. It is made current again as the list opens.
// Qt also reports a hidden list's items as showing wherever they lie within the list's last place on the
// screen; a list of no size shows none of them.
void ChoiceList::ForgetHiddenCurrent()
{
    if (view()->isVisible())
        return;
    view()->resize(0, 0);
    view()->selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    chosenInOpenList = false;
}

// The new item comes before the old one goes, so that the text that arrives is the one selected. An item
// chosen in the open list was said there, and is said again with the list as the focus comes back.
void ChoiceList::TellChosenItem(const QString& item)
{
    if (chosenInOpenList) {
        toldItem = item;
        return;
    }
    QAccessibleTextInsertEvent inserted(this, 0, item);
    QAccessible::updateAccessibility(&inserted);
    QAccessibleTextRemoveEvent removed(this, static_cast<int>(item.size()), toldItem);
    QAccessible::updateAccessibility(&removed);
    toldItem = item;
}

} // namespace selvan
