#pragma once

#include "calculation.h"
#include "report_printing.h"

#include <QStringList>
#include <QWidget>

#include <chrono>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// What the form asks of the desktop; an empty member takes the desktop's own.
struct Form1Services {
    zimbro::MessageBox showMessage;   // a modal box with the form as its owner
    PrinterFactory openPrinter;       // the default printer: CUPS's default destination
    Background background;            // where the print server is waited for: a thread of its own
    std::chrono::milliseconds printPatience{10000}; // how long the print server may take to take the job
    QStringList pictureFolders;       // shipped picture files: beside the program, then ../share/zimbro
};

// Zimbro's one window: the mode list, the two inputs, the four results, the side
// picture and the calculate, print and picture buttons.
class Form1 : public QWidget {
    Q_OBJECT

public:
    explicit Form1(Form1Services services = {}, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void SetTabOrder();
    void ConnectHandlers();

    void List1Click();
    void TextClick();
    void Text1KeyPress(int& KeyAscii);
    void Text2KeyPress(int& KeyAscii);
    void Command1Click();
    void Command2Click();
    void Command3Click();

    int ListIndex() const;
    void SelectListItem(int index);
    zimbro::FormTexts ReadForm() const;
    void WriteForm(const zimbro::FormTexts& form);
    void ClearResults();
    bool ReportIsCurrent() const;
    void PrintFinished(const PrintAnswer& answer);
    void ShowMessage(const QString& text, const QString& title);
    QPixmap LoadPicture(const QString& fileName) const;

    Form1Services services;
    zimbro::ModuleValues values;
    // The inputs of the last press that calculated, while the results shown are its own: a refused
    // press stores typed values that no result belongs to, and a new mode reads the inputs anew.
    struct PressInputs {
        QString text1, text2;
    };
    std::optional<PressInputs> printable;
    ReportPrinting printing{services.openPrinter, services.background, services.printPatience,
        [this](const PrintAnswer& answer) { PrintFinished(answer); }};

    QLabel* Picture1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label11;
    QLabel* Label12;
    QListWidget* List1;
    QLineEdit* Text1;
    QLineEdit* Text2;
    QLineEdit* Text3;
    QLineEdit* Text4;
    QLineEdit* Text5;
    QLineEdit* Text6;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
};
