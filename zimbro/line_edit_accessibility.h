#pragma once

#include <QString>

namespace zimbro {

// Whether a screen reader's edit may put the text in, as typing it would; none lets every text in.
using EditRule = bool (*)(const QString& text);

// How assistive technology reads every line edit of the program: the whole text in one run of attributes,
// read only where the line edit is. Qt 6.4 reports a line edit's attribute runs as empty (from each offset
// to itself), and Orca then leaves out the last character: 600 is said as 60, 53.13 as 53.1. Installed
// once; the last rule given holds.
void InstallLineEditAccessibility(EditRule rule = nullptr);

} // namespace zimbro
