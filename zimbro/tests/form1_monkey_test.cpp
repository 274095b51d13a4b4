// Thousands of random user actions on Form1, from a fixed seed so that a
// failure replays: list clicks, clicks and typing in every box, pasting by key
// and through the context menu, the three buttons, tabbing and stray clicks,
// with printers that work, fail or are missing. Beside the form runs a shadow
// of the calculation fed the same texts: after every action the result boxes
// must show what the shadow computed, hold digits or nothing, all four or none,
// and the captions must match the mode and the picture; a new mode leaves the
// result boxes empty.
#include "form1_harness.h"
#include "recording_page.h"
#include "monkey_input.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QListWidget>
#include <QLocale>
#include <QRandomGenerator>

#include <deque>
#include <memory>

namespace {

using namespace monkey;

constexpr int Actions = 20000;
constexpr quint32 Seed = 20261222;

// What a user may type or paste: whole numbers, the limits of the checks, separators,
// signs, letters, exponents, digits past the box's length and nothing at all.
const QStringList Texts{"", "0", "00", "007", "1", "2", "3", "4", "100", "500", "600", "999", "1000", "1001", "1200",
    "99999999999999999999", "200000000", "12.5", "12,5", "-7", "1e5", "abc", " 12", "\u0661\u0662",
    "1234567890123456789012345", "inf", "nan"};
const QString TypedAlphabet = QStringLiteral("0123456789.,-+eE xa");

// The captions of Label1, Label2, Label11 and Label12: at start, then for each mode.
const QStringList StartCaptions{"a =", "h =", " R =", " b ="};
const QList<QStringList> ModeCaptions{
    {"a =", "h =", " R = ", " b = "},
    {"a =", "b =", " R = ", " h = "},
    {"b =", "h =", " R = ", " a = "},
    {"R =", "h =", " a = ", " b = "},
};
const char* const Boxes[] = {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6"};

bool IsDigits(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text).hasMatch();
}

class Monkey {
public:
    Monkey()
        : random(Seed)
        , harness(Services())
    {
        QObject::connect(harness.Find<QPushButton>("Command1"), &QPushButton::clicked, [this] { ++presses; });
        formulas = Comparable(QImage(shippedPictures + "/formulas.gif"));
        drawing = Comparable(QImage(shippedPictures + "/picture.gif"));
    }

    void Act()
    {
        presses = 0;
        const zimbro::FormTexts before = Read();
        const std::size_t messagesBefore = harness.messages.size();
        const std::size_t pagesBefore = pages.size();
        const QString pictureCaption = harness.Find<QPushButton>("Command3")->text();
        RandomAction();
        CloseAllPopups();
        QVERIFY(presses <= 1);
        if (presses == 1)
            CheckPress(before, messagesBefore);
        else if (Read().ListIndex != before.ListIndex)
            QVERIFY2(Read().Text3.empty() && Read().Text6.empty(), "a new mode kept the results of another");
        if (pages.size() > pagesBefore)
            CheckPage(pages.back());
        if (pictureCaption != harness.Find<QPushButton>("Command3")->text())
            CheckPicture();
        CheckShown();
    }

    int calculated = 0; // presses that wrote new results
    int printed = 0;    // finished pages

private:
    zimbro::Form1Services Services()
    {
        zimbro::Form1Services services;
        services.pictureFolders = {shippedPictures};
        // Mostly a working printer; now and then none, or one that fails at the end of the page.
        services.openPrinter = [this](const QString&) {
            pages.emplace_back();
            const zimbro::PrintAnswer prepared{
                Pick(8) == 0 ? zimbro::PrintFault::NoDefaultPrinter : zimbro::PrintFault::None, {}};
            return std::make_shared<RecordingJob>(pages.back(), Pick(8) != 0, prepared);
        };
        services.background = RunAtOnce;
        return services;
    }

    int Pick(int count) { return static_cast<int>(random.bounded(count)); }
    QLineEdit* AnyBox() { return harness.Box(Pick(3) ? Boxes[Pick(2)] : Boxes[Pick(6)]); }

    QString AnyText()
    {
        if (Pick(2))
            return QString::number(1 + Pick(3000));
        if (Pick(2))
            return Texts[Pick(static_cast<int>(Texts.size()))];
        return RandomText(random, TypedAlphabet, 11);
    }

    void RandomAction()
    {
        switch (Pick(14)) {
        case 0: ClickList(); break;
        case 1: UseListKeys(); break;
        case 2: QTest::mouseClick(AnyBox(), Qt::LeftButton); break;
        case 3:
        case 4: TypeInto(AnyBox()); break;
        case 5: PasteInto(AnyBox()); break;
        case 6: Erase(AnyBox()); break;
        case 7: PressEnter(); break;
        case 8:
        case 9: harness.Click("Command1"); break;
        case 10: harness.Click("Command2"); break;
        case 11: harness.Click("Command3"); break;
        case 12: ClickAnywhere(); break;
        default: QTest::keyClick(&harness.form, Pick(2) ? Qt::Key_Tab : Qt::Key_Backtab);
        }
    }

    void ClickList()
    {
        auto* list = harness.Find<QListWidget>("List1");
        const QRect item = list->visualItemRect(list->item(Pick(list->count())));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    }

    void UseListKeys()
    {
        auto* list = harness.Find<QListWidget>("List1");
        if (Pick(4) == 0)
            TurnWheel(list->viewport(), Pick(2));
        else
            QTest::keyClick(list, Pick(2) ? Qt::Key_Down : Qt::Key_Up);
    }

    void TypeInto(QLineEdit* box)
    {
        box->setFocus();
        if (Pick(2))
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        TypeKeys(box, AnyText());
    }

    // By Ctrl+V, Shift+Insert, the box's context menu or a drop: the keys are filtered, the others are not.
    void PasteInto(QLineEdit* box)
    {
        QApplication::clipboard()->setText(AnyText());
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        switch (Pick(4)) {
        case 0: QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier); break;
        case 1: QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier); break;
        case 2: DropText(box, QApplication::clipboard()->text()); break;
        default: PasteThroughContextMenu(box);
        }
    }

    void Erase(QLineEdit* box)
    {
        box->setFocus();
        for (int keys = 1 + Pick(4); keys > 0; --keys)
            QTest::keyClick(box, Pick(2) ? Qt::Key_Backspace : Qt::Key_Delete);
    }

    // Enter in Text2 presses the calculate button; in Text1 it moves on to Text2.
    void PressEnter()
    {
        QLineEdit* box = harness.Box(Pick(2) ? "Text1" : "Text2");
        box->setFocus();
        if (box->objectName() == QLatin1String("Text2"))
            ++presses;
        QTest::keyClick(box, Pick(2) ? Qt::Key_Return : Qt::Key_Enter);
    }

    void ClickAnywhere() { ClickAt(&harness.form, QPoint(Pick(harness.form.width()), Pick(harness.form.height()))); }

    zimbro::FormTexts Read()
    {
        const auto text = [this](int box) { return harness.Box(Boxes[box])->text().toStdString(); };
        auto* list = harness.Find<QListWidget>("List1");
        const QList<QListWidgetItem*> selected = list->selectedItems();
        return {selected.isEmpty() ? -1 : list->row(selected.first()), text(0), text(1), text(2), text(3), text(4),
            text(5)};
    }

    // The form must show what the calculation makes of the same texts and history.
    void CheckPress(zimbro::FormTexts shadow, std::size_t messagesBefore)
    {
        std::vector<ShownMessage> shadowMessages;
        const zimbro::PressOutcome outcome =
            zimbro::RunPress(shadow, values, [&](const std::string& text, const std::string& title) {
                shadowMessages.push_back({QString::fromStdString(text), QString::fromStdString(title)});
            });
        const zimbro::FormTexts shown = Read();
        QCOMPARE(shown.Text3, shadow.Text3);
        QCOMPARE(shown.Text4, shadow.Text4);
        QCOMPARE(shown.Text5, shadow.Text5);
        QCOMPARE(shown.Text6, shadow.Text6);
        QCOMPARE(harness.messages.size() - messagesBefore, shadowMessages.size());
        if (!shadowMessages.empty()) {
            QCOMPARE(harness.messages.back().text, shadowMessages.back().text);
            QCOMPARE(harness.messages.back().title, shadowMessages.back().title);
        }
        if (outcome == zimbro::PressOutcome::Calculated)
            ++calculated;
    }

    // A page prints the angle as the form shows it and the kept quantities as whole numbers.
    void CheckPage(const PageRecord& page)
    {
        if (!page.ended)
            return;
        ++printed;
        QVERIFY(!harness.Box("Text3")->text().isEmpty());
        QStringList lines;
        for (const PrintedText& text : page.texts)
            lines << text.text;
        QVERIFY(lines.contains("Угол запила:      " + harness.Box("Text3")->text() + " градусов."));
        const QString arcLength = QString::fromStdString(zimbro::WholeNumberText(values.L.value_or(0)));
        QVERIFY(lines.contains(QStringLiteral("Длина дуги:       %1 мм.").arg(arcLength)));
        for (const QString& line : lines)
            QVERIFY2(!line.contains("nan") && !line.contains("inf"), qPrintable(line));
    }

    // The caption names what the next press shows, so the picture is the other one.
    void CheckPicture()
    {
        const QImage shown = Comparable(harness.Find<QLabel>("Picture1")->pixmap().toImage());
        const bool formulasShown = harness.Find<QPushButton>("Command3")->text() == QStringLiteral("Рисунок");
        QVERIFY2(shown == (formulasShown ? formulas : drawing), "the picture does not match the button");
    }

    void CheckShown()
    {
        const zimbro::FormTexts form = Read();
        for (const std::string* input : {&form.Text1, &form.Text2})
            QVERIFY(QString::fromStdString(*input).size() <= 20);
        const std::string* results[] = {&form.Text3, &form.Text4, &form.Text5, &form.Text6};
        const bool written = !results[0]->empty();
        for (const std::string* result : results) {
            const QString text = QString::fromStdString(*result);
            QVERIFY2(written ? IsDigits(text) : text.isEmpty(), "a result box is half written or not a number");
        }
        // Once a mode is chosen the list keeps one, however it is clicked.
        if (form.ListIndex != -1)
            modeChosen = true;
        QVERIFY2(form.ListIndex != -1 || !modeChosen, "the list lost its mode");
        const QStringList captions{harness.Caption("Label1"), harness.Caption("Label2"), harness.Caption("Label11"),
            harness.Caption("Label12")};
        QCOMPARE(captions, form.ListIndex == -1 ? StartCaptions : ModeCaptions[form.ListIndex]);
        const QString pictureCaption = harness.Find<QPushButton>("Command3")->text();
        QVERIFY(pictureCaption == QStringLiteral("Формулы") || pictureCaption == QStringLiteral("Рисунок"));
    }

    QRandomGenerator random;
    std::deque<PageRecord> pages; // stable addresses for the pages still being written
    zimbro::ModuleValues values;  // the shadow's
    int presses = 0;
    bool modeChosen = false;
    QImage formulas, drawing;

public:
    Form1Harness harness;
};

} // namespace

class Form1MonkeyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        KeepOffscreenNoticesOut();
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    }

    void randomUse()
    {
        Monkey monkey;
        QElapsedTimer clock;
        clock.start();
        for (int action = 1; action <= Actions; ++action) {
            monkey.Act();
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("after action %1 of seed %2").arg(action).arg(Seed)));
        }
        qInfo("%d actions in %lld ms: %d calculations, %d pages, %zu messages", Actions, clock.elapsed(),
            monkey.calculated, monkey.printed, monkey.harness.messages.size());
    }
};

QTEST_MAIN(Form1MonkeyTest)
#include "form1_monkey_test.moc"
