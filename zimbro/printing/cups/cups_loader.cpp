#include "default_printer.h"

#include <QCoreApplication>
#include <QLibrary>

namespace zimbro {
namespace {

using OpenJob = PrintJob* (*)(const QString& documentName);

// Where no back end could be loaded: every print says so at once.
class NoPrintSupport final : public PrintJob {
public:
    PrintAnswer Run(const PaintReport& /*paintReport*/) override { return {PrintFault::NoPrintSupport, {}}; }
    bool Abandon() override { return true; }
};

// The CUPS back end: beside the program in a build, else where the package puts it. It stays loaded.
OpenJob LoadCupsBackEnd()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    for (const QString& folder : {programFolder, programFolder + QStringLiteral("/" ZIMBRO_MODULE_FROM_PROGRAM)}) {
        QLibrary module(folder + QStringLiteral("/zimbro_cups.so"));
        if (module.load())
            return reinterpret_cast<OpenJob>(module.resolve("ZimbroOpenCupsJob"));
    }
    return nullptr;
}

} // namespace

// libcups and the libraries it brings are loaded at the first print, not at start.
std::shared_ptr<PrintJob> OpenDefaultPrinter(const QString& documentName)
{
    static const OpenJob openJob = LoadCupsBackEnd();
    if (!openJob)
        return std::make_shared<NoPrintSupport>();
    return std::shared_ptr<PrintJob>(openJob(documentName));
}

} // namespace zimbro
