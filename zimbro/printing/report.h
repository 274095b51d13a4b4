#pragma once

#include "calculation.h"
#include "printer_layer.h"

#include <QString>

namespace zimbro {

// The one-page report of a calculation: the cut angle as the form shows it
// (whole degrees) and the kept arc length, radius, chord and height, rounded to
// whole millimetres. Ends nothing: the caller ends the document.
void WriteReport(PrinterLayer& Printer, const QString& angle, const zimbro::ModuleValues& values);

} // namespace zimbro
