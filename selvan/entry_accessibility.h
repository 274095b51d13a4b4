#pragma once

namespace selvan {

// How assistive technology reads the window's entries: the whole text in one run of attributes. Qt 6.4
// reports a line edit's attribute runs as empty (from each offset to itself), and Orca then leaves out
// an entry's last character: 600 is said as 60, 53.13 as 53.1. Installed once.
void InstallEntryAccessibility();

} // namespace selvan
