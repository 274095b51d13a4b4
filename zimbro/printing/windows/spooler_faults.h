#pragma once

#include "print_job.h"
#include "spooler.h"

#include <cstdint>

namespace zimbro {

// The Windows error codes and printer states that name a cause, by their values in Windows' headers, so
// that the job's steps build and are tested where those headers are not.
namespace spooler_codes {
inline constexpr SpoolerError AccessDenied = 5;          // ERROR_ACCESS_DENIED
inline constexpr SpoolerError InvalidHandle = 6;         // ERROR_INVALID_HANDLE
inline constexpr SpoolerError NotReady = 21;             // ERROR_NOT_READY
inline constexpr SpoolerError OutOfPaper = 28;           // ERROR_OUT_OF_PAPER
inline constexpr SpoolerError PrintQueueFull = 61;       // ERROR_PRINTQ_FULL
inline constexpr SpoolerError InvalidParameter = 87;     // ERROR_INVALID_PARAMETER
inline constexpr SpoolerError ServiceNotActive = 1062;   // ERROR_SERVICE_NOT_ACTIVE
inline constexpr SpoolerError ServerUnavailable = 1722;  // RPC_S_SERVER_UNAVAILABLE
inline constexpr SpoolerError CallFailed = 1726;         // RPC_S_CALL_FAILED
inline constexpr SpoolerError InvalidPrinterName = 1801; // ERROR_INVALID_PRINTER_NAME
inline constexpr SpoolerError PrinterDeleted = 1905;     // ERROR_PRINTER_DELETED
inline constexpr SpoolerError PrinterNotFound = 3012;    // ERROR_PRINTER_NOT_FOUND

// PRINTER_STATUS_*
inline constexpr std::uint32_t Paused = 0x1, Error = 0x2, PendingDeletion = 0x4, PaperJam = 0x8, PaperOut = 0x10,
                               PaperProblem = 0x40, Offline = 0x80, OutputBinFull = 0x800, NotAvailable = 0x1000,
                               NoToner = 0x40000, PagePunt = 0x80000, UserIntervention = 0x100000,
                               OutOfMemory = 0x200000, DoorOpen = 0x400000, ServerUnknown = 0x800000;
// PRINTER_ATTRIBUTE_WORK_OFFLINE
inline constexpr std::uint32_t WorkOffline = 0x400;
} // namespace spooler_codes

// What a printer's status and attributes, as the spooler keeps them, say against printing now;
// None when they say nothing against it.
PrintFault PrinterStateFault(std::uint32_t status, std::uint32_t attributes);

// The cause a Windows error of the spooler or of a printer's device context names, as the CUPS back end
// names it; JobRefused where it names none of them, with Windows' own words beside it.
PrintFault SpoolerErrorFault(SpoolerError error);

} // namespace zimbro
