#pragma once

#include "calculation.h"
#include "report_printing.h"

#include <QStringList>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace zimbro {

class Announcer;

// The name of the program's menu entry and of its icon in the desktop's theme.
inline constexpr char DesktopId[] = "org.example.Zimbro";

// What the form asks of the desktop; an empty member takes the desktop's own.
struct Form1Services {
    zimbro::MessageCallback showMessage;      // a modal box with the form as its owner
    PrinterFactory openPrinter;               // the platform's default printer
    Background background;                    // where a print runs: a thread of its own
    std::shared_ptr<Countdown> printPatience; // the wait for the printer's queue: a precise timer
    QStringList pictureFolders;               // shipped picture files: beside the program, then ../share/zimbro
};

// Zimbro's one window: the mode list, the two inputs, the four results, the side
// picture and the calculate, print and picture buttons.
class Form1 : public QWidget {
    Q_OBJECT

public:
    explicit Form1(Form1Services givenServices = {}, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void NameControls();
    std::vector<std::pair<QLabel*, QLineEdit*>> LabelledBoxes() const;
    void NameAfterCaptions();
    void AnnounceResults();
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
    void ShowMessage(const QString& text, const QString& title) const;
    QPixmap LoadPicture(const QString& fileName) const;

    Form1Services services;
    zimbro::ModuleValues values;
    // The inputs of the last press that calculated, while the results shown are its own: a refused
    // press stores typed values that no result belongs to, and a new mode reads the inputs anew.
    struct PressInputs {
        QString text1, text2;
    };
    std::optional<PressInputs> printable;
    ReportPrinting printing;

    QLabel* Picture1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QListWidget* List1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLineEdit* Text4 = nullptr;
    QLineEdit* Text5 = nullptr;
    QLineEdit* Text6 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    Announcer* announcer = nullptr;
};

} // namespace zimbro
