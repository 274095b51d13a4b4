#pragma once

#include "print_job.h"
#include "spooler.h"

#include <memory>

namespace zimbro {

// A job for the spooler's default printer, listed under documentName. No spooler call can be stopped:
// the job talks to the spooler on a thread of its own, on which the page is painted too, and answers at
// the cancel limit after a give-up even while a call has not come back; such a thread goes on alone, sends
// only the cancel once its call returns, and paints nothing more.
std::shared_ptr<PrintJob> OpenSpoolerJob(const QString& documentName, std::shared_ptr<Spooler> spooler);

} // namespace zimbro
