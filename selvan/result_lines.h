#pragma once

#include <QLabel>

namespace selvan {

// The result label, which a screen reader can also read line by line: reached by Tab (not by a click),
// framed while it has the focus, Up and Down move a reading line, Home and End go to the first and the
// last, and assistive technology sees a read-only text of lines whose caret is at the start of that line.
class ResultLines : public QLabel {
    Q_OBJECT

public:
    explicit ResultLines(QWidget* parent);

    // Where the reading line starts in the text.
    int ReadingOffset() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ReadLine(int line);

    int readingLine = 0;
};

} // namespace selvan
