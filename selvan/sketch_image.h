#pragma once

#include <QWidget>

namespace selvan {

// The sketch as assistive technology finds it: an image over the sketch's panel, reached by Tab, named
// and described by the dimensions the sketch shows. It paints only a focus frame while it has the focus,
// and takes no mouse; the window draws the sketch beneath it.
class SketchImage : public QWidget {
    Q_OBJECT

public:
    explicit SketchImage(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace selvan
