#pragma once

namespace selvan {

// Puts the events that assistive technology hears in the order a screen reader can follow: the focus
// first, then what happens where the focus is. Qt 6.4 tells a box's caret and selection before it tells
// that the box has the focus, and tells that the box left behind lost its selection after another took
// the focus; it tells a list's current item as focused when the list is not. Orca then reads a box twice,
// says nothing of an empty one, says «Text unselected.» of one left, or follows the list away from the
// box that has the keys. So a caret or selection event counts only for the object last told focused, an
// item's focus only for a view that has it, and a list told focused is followed by its current item.
// Installed once, ahead of whatever handled the events before.
void InstallFocusFirst();

} // namespace selvan
