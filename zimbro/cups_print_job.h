#pragma once

#include "print_job.h"

namespace zimbro {

// A job for the system's default CUPS destination, found as lp finds it. The
// page is a PDF document in memory, in the destination's default paper size
// and margins at 1200 dots to the inch, sent as one document of one job.
std::shared_ptr<PrintJob> OpenDefaultPrinter(const QString& documentName);

} // namespace zimbro
