#pragma once

#include <QString>

#include <string>

class QLabel;

namespace selvan {

// A caption as a label shows it: a carriage return breaks the line, which
// QLabel does only at a line feed. `caption` is UTF-8.
QString CaptionText(const std::string& caption);

// Sets a label's caption: an unchanged caption is ignored, so that the paint
// that writes it every time causes no further paint, and the label takes the
// size of its text.
void SetCaption(QLabel& label, const std::string& caption);

} // namespace selvan
