#pragma once

#include <QComboBox>

namespace selvan {

// A drop-down list that a screen reader reads by its label and its chosen item, on focus and
// whenever another item is chosen.
class ChoiceList : public QComboBox {
    Q_OBJECT

public:
    explicit ChoiceList(QWidget* parent);

    void showPopup() override;
    void hidePopup() override;

private:
    void TellChosenItem(const QString& item);
    void ForgetHiddenCurrent();

    QString toldItem;
    bool chosenInOpenList = false; // from the list's opening until the item chosen there is taken
};

} // namespace selvan
