#pragma once

#include <QString>

class QLabel;
class QLineEdit;

namespace zimbro {

// How assistive technology meets the form: the program by the name it shows, the form as a window
// with its title, every box's text whole (line_edit_accessibility.h) and the events in an order a screen
// reader follows (focus_events.h). Installed once, before the form's first control.
void InstallFormAccessibility();

// A screen reader cannot read a picture, so the side picture says in words what it shows: the drawing
// described, the formulas written out as the sheet has them.
void DescribePicture(QLabel& picture, bool formulas);

// What a result box says: its name, its figure and its unit.
QString Spoken(const QLineEdit& box);

} // namespace zimbro
