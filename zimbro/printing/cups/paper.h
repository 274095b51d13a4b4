#pragma once

#include <QPageLayout>

namespace zimbro {

// The page for a printer's default paper as CUPS gives it, in hundredths of a millimetre: the sheet's
// width and height and its unprintable edges. A sheet under 5 cm or over 2 m a side is no sheet of
// reason, and A4 to its edges is used; an edge under 0 or over 25 mm, which would push the report off
// its page, is taken at the nearer bound.
QPageLayout PaperLayout(int width, int height, int left, int top, int right, int bottom);

} // namespace zimbro
