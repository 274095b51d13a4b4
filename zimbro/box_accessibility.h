#pragma once

namespace zimbro {

// How assistive technology reads every text box of the form: its whole text in one run of attributes,
// read only where the box is. Qt 6.4 reports a line edit's attribute runs as empty (from each offset to
// itself), and Orca then leaves out a box's last character: 1000 is said as 100. Installed once.
void InstallBoxAccessibility();

} // namespace zimbro
