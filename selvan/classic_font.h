#pragma once

#include <QFont>

namespace selvan {

// The windows' font: MS Sans Serif 8 pt (11 pixels high) where it exists,
// otherwise a packaged sans serif with Cyrillic at the same pixel height, so
// that texts fit the fixed layout.
QFont ClassicFont(bool bold = false);

} // namespace selvan
