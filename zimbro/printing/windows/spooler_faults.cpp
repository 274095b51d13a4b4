/*
 * Translates what the spooler reports, state bits from one side and error codes from the other,
 * into the faults the user is told. Both functions depend on their arguments alone.
 */
#include "spooler_faults.h"

namespace zimbro {

PrintFault PrinterStateFault(std::uint32_t status, std::uint32_t attributes)
{
    using namespace spooler_codes;
    constexpr std::uint32_t inError = Error | PaperJam | PaperOut | PaperProblem | OutputBinFull | NoToner | PagePunt |
                                      UserIntervention | OutOfMemory | DoorOpen;
    constexpr std::uint32_t offline = Offline | NotAvailable | ServerUnknown;
    // Several bits may be set at once and the first match wins: paused and out of paper, 0x1 |
    // 0x10 = 0x11, counts as stopped, not as in error.
    if ((status & Paused) != 0)
        return PrintFault::PrinterStopped;
    if ((status & PendingDeletion) != 0)
        return PrintFault::PrinterRejecting;
    if ((status & offline) != 0 || (attributes & WorkOffline) != 0)
        return PrintFault::PrinterOffline;
    if ((status & inError) != 0)
        return PrintFault::PrinterInError;
    return PrintFault::None;
}

PrintFault SpoolerErrorFault(SpoolerError error)
{
    using namespace spooler_codes;
    switch (error) {
    case InvalidPrinterName:
    case PrinterDeleted:
    case PrinterNotFound: return PrintFault::NoDefaultPrinter;
    case ServerUnavailable:
    case CallFailed:
    case ServiceNotActive: return PrintFault::ServerUnreachable;
    case NotReady: return PrintFault::PrinterOffline;
    case OutOfPaper: return PrintFault::PrinterInError;
    case PrintQueueFull: return PrintFault::PrinterRejecting;
    // SpoolerTalk::Failure takes this value as a sign to look at the printer again.
    default: return PrintFault::JobRefused;
    }
}

} // namespace zimbro
