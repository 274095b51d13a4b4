#pragma once

#include "desktop_fixtures.h"
#include "form1.h"
#include "recording_page.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

// Picture files the tests put in the working folder, and the copies that ship with the program. Made
// absolute while the working folder is the build's: on Windows a path without a drive names one on the
// working folder's drive, which the tests change.
inline const QString testPictures = QFileInfo(QStringLiteral(ZIMBRO_TEST_PICTURES)).absoluteFilePath();
inline const QString shippedPictures = QFileInfo(QStringLiteral(ZIMBRO_SHIPPED_PICTURES)).absoluteFilePath();

// Runs the test in a fresh working folder and returns to the old one afterwards.
class WorkingFolder {
public:
    WorkingFolder()
        : previous(QDir::currentPath())
    {
        QDir::setCurrent(folder.path());
    }
    ~WorkingFolder() { QDir::setCurrent(previous); }
    void Put(const QString& source, const QString& name) const { QVERIFY(QFile::copy(source, folder.filePath(name))); }
    QString Path(const QString& name) const { return folder.filePath(name); }

private:
    QTemporaryDir folder;
    QString previous;
};

// The desktop's services, with the shipped picture files taken from folder.
inline zimbro::Form1Services PicturesFrom(const QString& folder)
{
    zimbro::Form1Services services;
    services.pictureFolders = {folder};
    return services;
}

struct ShownMessage {
    QString text, title;
};

// A shown Form1 whose message boxes are recorded instead of waiting for a click.
class Form1Harness {
public:
    explicit Form1Harness(zimbro::Form1Services services = {})
        : form(WithRecordedMessages(std::move(services), messages))
    {
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }

    template <typename Control = QWidget> Control* Find(const char* name)
    {
        auto* control = form.findChild<Control*>(QLatin1String(name));
        if (!control)
            qFatal("Form1 has no control %s", name);
        return control;
    }
    QLineEdit* Box(const char* name) { return Find<QLineEdit>(name); }
    QString Caption(const char* name) { return Find<QLabel>(name)->text(); }

    void Type(const char* box, const QString& keys) { QTest::keyClicks(Box(box), keys); }
    void Click(const char* button) { QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton); }
    void SelectMode(int index) { Find<QListWidget>("List1")->setCurrentRow(index); }

    // Chooses the mode, types both inputs afresh and presses Command1.
    void Calculate(int mode, const QString& first, const QString& second)
    {
        SelectMode(mode);
        Box("Text1")->clear();
        Box("Text2")->clear();
        Type("Text1", first);
        Type("Text2", second);
        Click("Command1");
    }

    QStringList Results()
    {
        return {Box("Text3")->text(), Box("Text4")->text(), Box("Text5")->text(), Box("Text6")->text()};
    }

    std::vector<ShownMessage> messages;
    zimbro::Form1 form;

private:
    static zimbro::Form1Services WithRecordedMessages(zimbro::Form1Services services,
        std::vector<ShownMessage>& messages)
    {
        services.showMessage = [&messages](const std::string& text, const std::string& title) {
            messages.push_back({QString::fromStdString(text), QString::fromStdString(title)});
        };
#ifdef Q_OS_WIN
        // No test prints on a real printer unless it names one: on Linux no printing module lies
        // beside the tests, but Windows prints through its spooler, so there a form gets no printer.
        if (!services.openPrinter)
            services.openPrinter = [](const QString&) {
                static PageRecord unread;
                return std::make_shared<RecordingJob>(unread, true,
                    zimbro::PrintAnswer{zimbro::PrintFault::NoDefaultPrinter, {}});
            };
#endif
        return services;
    }
};
