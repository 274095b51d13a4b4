#pragma once

#include "print_job.h"

namespace zimbro {

// A job for the platform's default printer; one back end per platform defines it.
std::shared_ptr<PrintJob> OpenDefaultPrinter(const QString& documentName);

} // namespace zimbro
