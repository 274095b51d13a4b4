#include "result_box.h"

namespace zimbro {

ResultBox::ResultBox(QWidget* parent)
    : QLineEdit(parent)
{
    setReadOnly(true);
}

} // namespace zimbro
