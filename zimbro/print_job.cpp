/*
 * Words the outcome of a print attempt for the user, and runs blocking print work on a thread of
 * its own. The worker leaves its PrintAnswer in shared storage, and the thread's finished signal
 * carries it back to the receiver's thread.
 */
#include "print_job.h"

#include <QThread>

namespace zimbro {

QString NotPrintedText(const PrintAnswer& answer)
{
    const QString notPrinted = QStringLiteral("Отчет не напечатан: %1");
    switch (answer.fault) {
    case PrintFault::None: break;
    case PrintFault::ServerUnreachable: return notPrinted.arg(QStringLiteral("нет связи с сервером печати."));
    case PrintFault::NoDefaultPrinter:
        return notPrinted.arg(QStringLiteral("в системе не выбран принтер по умолчанию."));
    case PrintFault::PrinterRejecting:
        return notPrinted.arg(QStringLiteral("принтер по умолчанию не принимает задания."));
    case PrintFault::PrinterStopped: return notPrinted.arg(QStringLiteral("принтер по умолчанию остановлен."));
    case PrintFault::JobRefused:
        return answer.reason.isEmpty()
                   ? notPrinted.arg(QStringLiteral("сервер печати отклонил задание."))
                   : notPrinted.arg(QStringLiteral("сервер печати отклонил задание: %1").arg(answer.reason));
    case PrintFault::ServerSilent: return notPrinted.arg(QStringLiteral("сервер печати не отвечает."));
    case PrintFault::PageFailed:
        return notPrinted.arg(QStringLiteral("страницу отчета не удалось подготовить к печати."));
    }
    return {};
}

void RunOnOwnThread(QObject& receiver, std::function<PrintAnswer()> work, std::function<void(const PrintAnswer&)> done)
{
    // Shared by both lambdas and needs no lock: the worker writes it before finished is emitted,
    // and done reads it only afterwards.
    auto answer = std::make_shared<PrintAnswer>();
    QThread* thread = QThread::create([work = std::move(work), answer] { *answer = work(); });
    // Destroying a QThread that still runs is fatal, hence the receiver's duty to wait before it
    // deletes its children.
    thread->setParent(&receiver);
    // Both are queued to the window's thread; the first goes with the receiver if it is gone.
    QObject::connect(thread, &QThread::finished, &receiver, [done = std::move(done), answer] { done(*answer); });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

} // namespace zimbro
