// Thousands of random user actions on the main window, from a fixed seed so
// that a failure replays: list choices by key and through the popup, typed and
// pasted entries, the calculate button, the menu, stray clicks and tabbing.
// After every action the window must show the arch it holds, hold no NaN or
// infinity, and a refused calculation must leave everything as it was.
#include "mainframe_harness.h"
#include "number_text.h"
#include "sketch_plan.h"
#include "monkey_input.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLocale>
#include <QMenuBar>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

using namespace selvan;
using namespace monkey;

namespace {

constexpr int ActionsPerLocale = 10000;
constexpr quint32 Seed = 20261222;
constexpr long double HalfPi = 1.5707963267948966193L;
// How often the sketch is rendered and looked at, besides after every accepted calculation.
constexpr int RenderEvery = 200;

// What a user may type or paste: numbers with either separator, exponents, signs,
// letters, magnitudes beyond the double range and nothing at all.
const QStringList Texts{"", " ", "0", "-1", "500", "125", "250", "600,5", "600.5", "90", "90.0001", "1200", "1200.0001",
    "100", "1000", "1e3", "1E-3", "2e308", "1e400", "-1e400", "1e-400", "4.9e-324", "1.7976931348623157e308", "1e-10",
    "1e-300", "1e300", "0.00001", "314.1592", "abc", "1,2,3", "1..2", "e5", "+", "-", ".", ",", " 12 ", "0x10", "inf",
    "nan", "NaN", "\u0661\u0662", QString(400, '9'), "12e", "--5", "5-"};
const QString TypedAlphabet = QStringLiteral("0123456789.,eE+- xa");
const QStringList KindInitials{"п", "в", "д", "р", "у"};

// What a user may expect to be read as a number, judged here on its own: blanks, a sign, digits with
// at most one of the locale's separator, an exponent, blanks, and a value that a double holds, zero
// only when written as zero.
bool Converts(const QString& text, const QString& separator)
{
    const QString pattern = QStringLiteral("^ *[+-]?([0-9]+(%1[0-9]*)?|%1[0-9]+)([eE][+-]?[0-9]+)? *$");
    const QRegularExpression number(pattern.arg(QRegularExpression::escape(separator)));
    if (!number.match(text).hasMatch())
        return false;
    QString plain = text.trimmed().replace(separator, QStringLiteral("."));
    if (plain.startsWith('+'))
        plain.remove(0, 1);
    const std::string digits = plain.toStdString();
    long double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return false;
    const double rounded = static_cast<double>(value);
    return std::isfinite(rounded) && (rounded != 0 || value == 0);
}

// The first limit of a pair's solver that the given values break, in the order the solver checks
// them, written out here from the limits as a user reads them; the angle in degrees.
struct Limit {
    bool (*holds)(double first, double second);
    const char* message;
};
struct PairLimits {
    TArchParam first;
    TArchParam second;
    std::vector<Limit> limits;
};
constexpr double Pi = 3.14159265358979323846;
const char* const SpanPositive = "Пролет арки должен быть больше нуля.";
const char* const HeightPositive = "Высота арки должна быть больше нуля.";
const char* const ArcPositive = "Длина дуги должна быть больше нуля.";
const char* const RadiusPositive = "Радиус изгиба должен быть больше нуля.";
const char* const AngleInLimit = "Угол касательной должен быть >0 и <=90 градусам.";
const char* const ArcInLimit = "Длина дуги должна быть больше нуля и меньше либо равна 1200см.";
const char* const OutOfRange = "Расчет невозможен: значения вне допустимого диапазона.";
const char* const SameKind = "По одному параметру считать нельзя!";
const std::vector<PairLimits> Limits{
    {pkSpan, pkHeight,
        {{[](double s, double) { return s > 0; }, SpanPositive},
            {[](double, double h) { return h > 0; }, HeightPositive},
            {[](double s, double h) { return h <= s / 2; },
                "Высота арки должна быть меньше либо равна 1/2 пролета арки."}}},
    {pkSpan, pkArcLength,
        {{[](double s, double) { return s > 0; }, SpanPositive}, {[](double, double l) { return l > 0; }, ArcPositive},
            {[](double s, double l) { return l > s; }, "Длина дуги должна быть больше пролета арки."}}},
    {pkSpan, pkBendRadius,
        {{[](double s, double) { return s > 0 && s <= 1200; },
             "Пролет должен быть больше нуля и меньше или равен 1200см."},
            {[](double, double r) { return r > 0; }, RadiusPositive},
            {[](double s, double r) { return s / 2 <= r; },
                "Радиус изгиба должен быть больше или равен 1/2 пролета."}}},
    {pkSpan, pkTangentAngle,
        {{[](double, double a) { return a > 0 && a <= 90; }, AngleInLimit},
            {[](double s, double) { return s > 0; }, SpanPositive}}},
    {pkHeight, pkArcLength,
        {{[](double h, double) { return h > 0; }, HeightPositive},
            {[](double, double l) { return l > 0; }, ArcPositive},
            {[](double h, double l) { return h <= l / Pi; },
                "Высота арки должна быть меньше либо равна отношения длины арки к pi."}}},
    {pkHeight, pkBendRadius,
        {{[](double h, double) { return h > 0; }, HeightPositive},
            {[](double, double r) { return r > 0; }, RadiusPositive},
            {[](double h, double r) { return h <= r; }, "Высота дуги должна быть меньше или равна радиусу изгиба."}}},
    {pkHeight, pkTangentAngle,
        {{[](double, double a) { return a > 0 && a <= 90; }, AngleInLimit},
            {[](double h, double) { return h > 0; }, HeightPositive}}},
    {pkArcLength, pkBendRadius,
        {{[](double l, double) { return l > 0 && l <= 1200; }, ArcInLimit},
            {[](double, double r) { return r > 0; }, RadiusPositive},
            {[](double l, double r) { return l <= Pi * r; }, "Длина дуги должна быть меньше или равена R*pi."}}},
    {pkArcLength, pkTangentAngle,
        {{[](double, double a) { return a > 0 && a <= 90; }, AngleInLimit},
            {[](double l, double) { return l > 0 && l <= 1200; }, ArcInLimit}}},
    {pkBendRadius, pkTangentAngle,
        {{[](double, double a) { return a > 0 && a <= 90; }, AngleInLimit},
            {[](double r, double) { return r > 0; }, RadiusPositive}}},
};

// The message a press must show for these kinds and values, or nothing when the values lie within every
// limit: then the arch is solved, or, where the result would leave the double range, OutOfRange is shown.
std::optional<std::string> ExpectedRefusal(TArchParam kind1, double value1, TArchParam kind2, double value2)
{
    if (kind1 == kind2)
        return SameKind;
    if (kind1 > kind2) {
        std::swap(kind1, kind2);
        std::swap(value1, value2);
    }
    for (const PairLimits& pair : Limits) {
        if (pair.first != kind1 || pair.second != kind2)
            continue;
        for (const Limit& limit : pair.limits)
            if (!limit.holds(value1, value2))
                return limit.message;
    }
    return std::nullopt;
}

bool SameBits(const ArchState& a, const ArchState& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A kind's value as its entry shows it, the angle in degrees.
long double QuantityOf(const ArchState& arch, int index)
{
    const auto kind = static_cast<TArchParam>(index);
    const double value = arch.*FieldOf(kind);
    return kind == pkTangentAngle ? InDegrees(value) : value;
}

// Closes the modal dialog that the next action opens, once its own message loop runs.
void CloseModalSoon(int attempts = 100)
{
    QTimer::singleShot(0, [attempts] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
        else if (attempts > 1)
            CloseModalSoon(attempts - 1);
    });
}

class Monkey {
public:
    explicit Monkey(MainFrameHarness& harness)
        : h(harness)
        , random(Seed)
    {
        for (const char* name : {"cmbParam1", "cmbParam2"}) {
            auto* list = h.Child<QComboBox>(name);
            QObject::connect(list, &QComboBox::activated, [this, list] { chosenList = list; });
        }
        QObject::connect(h.Child<QPushButton>("btnCalculate"), &QPushButton::clicked, [this] { ++presses; });
        // A paint while a refusal's message is open shows the arch from before the request.
        h.WhileMessageOpen = [this] {
            QVERIFY2(SameBits(h.Frame.DisplayedArch(), before), "a half-stored request is shown");
            if (Pick(8) == 0)
                h.CheckSketchOf(before);
        };
    }

    void Act()
    {
        chosenList = nullptr;
        presses = 0;
        before = h.Frame.CurrentArch();
        const std::size_t messagesBefore = h.Messages.size();
        const QString entries[] = {Entry("edParam1"), Entry("edParam2")};
        const TArchParam kinds[] = {Kind("cmbParam1"), Kind("cmbParam2")};
        RandomAction();
        CloseAllPopups();
        if (!h.Frame.isVisible())
            Reopen();
        QVERIFY(presses <= 1);
        if (presses == 1)
            CheckCalculation(before, messagesBefore, entries, kinds);
        else
            QCOMPARE(h.Messages.size(), messagesBefore);
        CheckChoice();
        CheckShown();
    }

    // The sketch of the arch the window holds.
    void RenderAndCheckSketch() { h.CheckSketchOf(h.Frame.CurrentArch()); }

private:
    int Pick(int count) { return static_cast<int>(random.bounded(count)); }
    QComboBox* AnyList()
    {
        return h.Child<QComboBox>(Pick(3) == 0 ? "cmbThickness" : Pick(2) ? "cmbParam1" : "cmbParam2");
    }
    QLineEdit* AnyEntry() { return h.Child<QLineEdit>(Pick(2) ? "edParam1" : "edParam2"); }
    QString Entry(const char* name) { return h.Child<QLineEdit>(name)->text(); }
    TArchParam Kind(const char* name) { return static_cast<TArchParam>(h.Child<QComboBox>(name)->currentIndex()); }

    // A number the solvers may well accept, written with the locale's separator.
    QString PlausibleNumber()
    {
        QString number = QString::number(1 + Pick(1500));
        if (Pick(2))
            number += QLocale().decimalPoint() + QString::number(Pick(100));
        return number;
    }

    QString AnyText()
    {
        if (Pick(2))
            return PlausibleNumber();
        if (Pick(3) != 0)
            return Texts[Pick(static_cast<int>(Texts.size()))];
        return RandomText(random, TypedAlphabet, 11);
    }

    void RandomAction()
    {
        switch (Pick(12)) {
        case 0: ChooseByKey(); break;
        case 1: ChooseFromPopup(); break;
        case 2:
        case 3: TypeIntoEntry(); break;
        case 4: PasteIntoEntry(); break;
        case 5: EraseInEntry(); break;
        case 6:
        case 7: PressCalculate(); break;
        case 8: UseMenu(); break;
        case 9: ClickAnywhere(); break;
        case 10: QTest::keyClick(&h.Frame, Pick(2) ? Qt::Key_Tab : Qt::Key_Backtab); break;
        default:
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &h.Frame,
                Pick(2) ? Qt::Key_Return : Qt::Key_Space);
        }
    }

    void ChooseByKey()
    {
        QComboBox* list = AnyList();
        list->setFocus();
        static const Qt::Key keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp,
            Qt::Key_PageDown};
        switch (Pick(4)) {
        case 0: TypeKeys(list, KindInitials[Pick(static_cast<int>(KindInitials.size()))]); break;
        case 1: TurnWheel(list, Pick(2)); break;
        default: QTest::keyClick(list, keys[Pick(std::size(keys))]);
        }
    }

    void ChooseFromPopup()
    {
        QComboBox* list = AnyList();
        list->showPopup();
        QAbstractItemView* view = list->view();
        if (Pick(2)) {
            const QModelIndex item = view->model()->index(Pick(list->count()), 0);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
            return;
        }
        for (int steps = Pick(4); steps > 0; --steps)
            QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Pick(3) ? Qt::Key_Return : Qt::Key_Escape);
    }

    void TypeIntoEntry()
    {
        QLineEdit* entry = AnyEntry();
        QTest::mouseClick(entry, Qt::LeftButton);
        if (Pick(3) != 0)
            QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
        TypeKeys(entry, AnyText());
    }

    void PasteIntoEntry()
    {
        QLineEdit* entry = AnyEntry();
        QApplication::clipboard()->setText(AnyText());
        QTest::mouseClick(entry, Qt::LeftButton);
        QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
        switch (Pick(3)) {
        case 0: QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier); break;
        case 1: DropText(entry, QApplication::clipboard()->text()); break;
        default: PasteThroughContextMenu(entry);
        }
    }

    void EraseInEntry()
    {
        QLineEdit* entry = AnyEntry();
        entry->setFocus();
        for (int keys = 1 + Pick(5); keys > 0; --keys)
            QTest::keyClick(entry, Pick(2) ? Qt::Key_Backspace : Qt::Key_Delete);
    }

    void PressCalculate()
    {
        auto* button = h.Child<QPushButton>("btnCalculate");
        if (Pick(4) == 0) {
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Space);
        } else {
            QTest::mouseClick(button, Qt::LeftButton);
        }
    }

    void UseMenu()
    {
        auto* bar = h.Child<QMenuBar>("SimpleMainMenu");
        auto* menu = h.Child<QMenu>(Pick(2) ? "Selvan1" : "Help1");
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        if (!menu->isVisible() || Pick(3) == 0) {
            CloseAllPopups();
            return;
        }
        QAction* item = menu->actions().value(0);
        // Exit only now and then: it closes the window, which the monkey then reopens.
        if (item->objectName() == QLatin1String("Exit1") && Pick(4) != 0) {
            CloseAllPopups();
            return;
        }
        if (item->objectName() == QLatin1String("About1"))
            CloseModalSoon();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    }

    void ClickAnywhere()
    {
        QWidget* area = h.ClientArea();
        ClickAt(area, QPoint(Pick(area->width()), Pick(area->height())));
    }

    void Reopen()
    {
        h.Frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.Frame));
    }

    // An accepted calculation shows a new arch with no message; a refused one shows the message its
    // values call for, or empties an entry that does not convert, and changes nothing else.
    void CheckCalculation(const ArchState& archBefore, std::size_t messagesBefore, const QString (&entries)[2],
        const TArchParam (&kinds)[2])
    {
        const ArchState& after = h.Frame.CurrentArch();
        const std::size_t messages = h.Messages.size() - messagesBefore;
        const QString separator = QLocale().decimalPoint();
        const bool firstReads = Converts(entries[0], separator);
        if (!firstReads || !Converts(entries[1], separator)) {
            // Only the first entry that does not convert is emptied.
            QVERIFY2(SameBits(after, archBefore), "an entry that does not convert changed the arch");
            QCOMPARE(messages, std::size_t{0});
            QCOMPARE(Entry("edParam1"), firstReads ? entries[0] : QString());
            QCOMPARE(Entry("edParam2"), firstReads ? QString() : entries[1]);
            return;
        }
        QCOMPARE(Entry("edParam1"), entries[0]);
        QCOMPARE(Entry("edParam2"), entries[1]);
        const std::optional<std::string> refusal =
            ExpectedRefusal(kinds[0], ValueOf(entries[0]), kinds[1], ValueOf(entries[1]));
        if (refusal) {
            QCOMPARE(messages, std::size_t{1});
            QCOMPARE(QString::fromStdString(h.Messages.back()), QString::fromStdString(*refusal));
        } else if (messages == 1) {
            QCOMPARE(QString::fromStdString(h.Messages.back()), QString::fromUtf8(OutOfRange));
        } else {
            QCOMPARE(messages, std::size_t{0});
            ++accepted;
            RenderAndCheckSketch();
            return;
        }
        QVERIFY2(SameBits(after, archBefore), "a refused calculation changed the arch");
    }

    // An entry's number, read here as Converts judged it.
    static double ValueOf(const QString& entry)
    {
        QString plain = entry.trimmed().replace(QLocale().decimalPoint(), QStringLiteral("."));
        if (plain.startsWith('+'))
            plain.remove(0, 1);
        const std::string digits = plain.toStdString();
        double value = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return value;
    }

    // A chosen kind shows its current value, a number that reads back.
    void CheckChoice()
    {
        if (!chosenList)
            return;
        QLineEdit* entry = h.Child<QLineEdit>(chosenList->objectName() == "cmbParam1" ? "edParam1" : "edParam2");
        const std::string expected =
            FormatValue(QuantityOf(h.Frame.CurrentArch(), chosenList->currentIndex()), Separator());
        QCOMPARE(entry->text(), QString::fromStdString(expected));
        QVERIFY(Converts(QString::fromStdString(expected), QLocale().decimalPoint()));
    }

    void CheckShown()
    {
        const ArchState& arch = h.Frame.CurrentArch();
        QVERIFY2(AllFinite(arch), "the arch holds a NaN or an infinity");
        QVERIFY2(SameBits(h.Frame.DisplayedArch(), arch), "the window shows another arch than it holds");
        QCOMPARE(arch.ComplementAngle, static_cast<double>(HalfPi - arch.TangentAngle));
        const QString expected = QString::fromStdString(ResultText(arch, Separator())).replace('\r', '\n');
        QCOMPARE(h.Result(), expected);
    }

    MainFrameHarness& h;
    QRandomGenerator random;
    QComboBox* chosenList = nullptr;
    int presses = 0;
    ArchState before{}; // the arch when the current action began

public:
    int accepted = 0; // calculations that gave a new arch
};

} // namespace

class MainFrameMonkeyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { KeepOffscreenNoticesOut(); }

    // The monkey's own rule of what converts, on the texts that show it.
    void ownRuleOfWhatConverts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<bool>("converts");
        QTest::newRow("a point number under a point locale") << "12.5"
                                                             << "." << true;
        QTest::newRow("a point number under a comma locale") << "12.5"
                                                             << "," << false;
        QTest::newRow("a comma number under a comma locale") << "1,5"
                                                             << "," << true;
        QTest::newRow("a comma number under a point locale") << "1,5"
                                                             << "." << false;
        QTest::newRow("an exponent") << "1e3"
                                     << "." << true;
        QTest::newRow("a sign and blanks around") << " +12 "
                                                  << "." << true;
        QTest::newRow("letters") << "abc"
                                 << "." << false;
        QTest::newRow("nothing") << ""
                                 << "." << false;
        QTest::newRow("blanks only") << "   "
                                     << "." << false;
        QTest::newRow("a blank inside") << "1 000"
                                        << "." << false;
        QTest::newRow("two signs") << "--5"
                                   << "." << false;
        QTest::newRow("other digits") << "\u0661\u0662"
                                      << "." << false;
        QTest::newRow("beyond the double range") << "1e400"
                                                 << "." << false;
        QTest::newRow("below the smallest subnormal") << "1e-400"
                                                      << "." << false;
        QTest::newRow("the smallest subnormal") << "4.9e-324"
                                                << "." << true;
        QTest::newRow("zero with a large exponent") << "0e999"
                                                    << "." << true;
    }

    void ownRuleOfWhatConverts()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(bool, converts);
        QCOMPARE(Converts(text, separator), converts);
    }

    void randomUse_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("point locale") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("comma locale") << QLocale(QLocale::Russian, QLocale::Russia);
    }

    void randomUse()
    {
        QFETCH(QLocale, locale);
        QLocale::setDefault(locale);
        // Exit closes the window now and then; the monkey reopens it and goes on.
        QApplication::setQuitOnLastWindowClosed(false);
        MainFrameHarness h;
        Monkey monkey(h);
        QElapsedTimer clock;
        clock.start();
        for (int action = 1; action <= ActionsPerLocale; ++action) {
            monkey.Act();
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("after action %1 of seed %2").arg(action).arg(Seed)));
            if (action % RenderEvery == 0)
                monkey.RenderAndCheckSketch();
        }
        qInfo("%d actions in %lld ms: %d accepted calculations, %zu messages", ActionsPerLocale, clock.elapsed(),
            monkey.accepted, h.Messages.size());
    }
};

QTEST_MAIN(MainFrameMonkeyTest)
#include "mainframe_monkey_test.moc"
