#pragma once

#include <string>

class QLabel;

namespace selvan {

// Sets a label's caption the classic way: a carriage return breaks the line,
// an unchanged caption is ignored (so no repaint), and the label takes the
// size of its text. `caption` is UTF-8.
void SetCaption(QLabel& label, const std::string& caption);

} // namespace selvan
