#include "form1_harness.h"

#include <QFile>
#include <QLocale>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>

// Prints the report through a real CUPS queue that writes its jobs as PDF into the
// file ZIMBRO_PRINT_PDF names, and reads the page back. Without that variable the
// test is skipped, so that no developer's real printer gets a page on every test run.
class CupsPrintTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void reportComesOutOfTheQueue();

private:
    static QString Run(const QString& program, const QStringList& arguments);
    static QStringList CompletedJobs();

    QString pdfPath;
};

QString CupsPrintTest::Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList CupsPrintTest::CompletedJobs()
{
    return Run("lpstat", {"-W", "completed", "-o"}).split('\n', Qt::SkipEmptyParts);
}

void CupsPrintTest::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    pdfPath = qEnvironmentVariable("ZIMBRO_PRINT_PDF");
    if (pdfPath.isEmpty())
        QSKIP("ZIMBRO_PRINT_PDF is not set: this test prints only to a PDF queue that writes that file "
              "(.ci/cups-print-test sets one up)");
    QVERIFY2(!QPrinterInfo::defaultPrinter().isNull(), "ZIMBRO_PRINT_PDF is set, but CUPS has no default printer");
    for (const char* tool : {"lpstat", "pdftotext", "pdfinfo"})
        QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(), tool);
}

void CupsPrintTest::reportComesOutOfTheQueue()
{
    QFile::remove(pdfPath);
    const qsizetype completedBefore = CompletedJobs().size();
    Form1Harness harness;
    harness.Calculate(0, "1000", "100");
    harness.Click("Command2");
    QVERIFY(harness.messages.empty());

    for (int wait = 0; wait < 600 && CompletedJobs().size() == completedBefore; ++wait)
        QTest::qWait(100);
    QCOMPARE(CompletedJobs().size(), completedBefore + 1);
    QVERIFY2(QFile::exists(pdfPath), qPrintable(pdfPath));

    QVERIFY(Run("pdfinfo", {pdfPath}).contains(QRegularExpression("Pages: +1\\n")));
    QStringList lines;
    for (const QString& line : Run("pdftotext", {"-enc", "UTF-8", "-layout", pdfPath, "-"}).split('\n'))
        if (!line.simplified().isEmpty())
            lines << line.simplified();
    QCOMPARE(lines, QStringList({"Параметры арки", "Угол запила: 56 градусов.", "Длина дуги: 1026 мм.",
                        "При гибке к длине дуги добавить по 20 см на каждую сторону.", "Радиус арки: 1300 мм.",
                        "Длина хорды дуги: 1000 мм.", "Высота арки: 100 мм."}));
}

QTEST_MAIN(CupsPrintTest)
#include "cups_print_test.moc"
