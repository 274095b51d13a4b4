#pragma once

#include <QLineEdit>

namespace zimbro {

// A box that shows a result: read only, and so to assistive technology too (line_edit_accessibility.h),
// which Qt 6.4 tells that every line edit is editable.
class ResultBox : public QLineEdit {
    Q_OBJECT

public:
    explicit ResultBox(QWidget* parent);
};

} // namespace zimbro
