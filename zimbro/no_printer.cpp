// Stands in for a Windows print back end, which is still to be written: there
// is no default printer, so every report is refused before a page is made.
#include "cups_print_job.h"

#include <QPaintDevice>

namespace zimbro {

namespace {

class NoPrinter : public PrintJob {
public:
    PrintAnswer Prepare() override { return {PrintFault::NoDefaultPrinter, {}}; }
    std::unique_ptr<QPaintDevice> OpenPage() override { return nullptr; }
    PrintAnswer Send() override { return {PrintFault::NoDefaultPrinter, {}}; }
    bool Abandon() override { return true; }
};

} // namespace

std::shared_ptr<PrintJob> OpenDefaultPrinter(const QString&)
{
    return std::make_shared<NoPrinter>();
}

} // namespace zimbro
