#include "heard_events.h"
#include "mainframe_harness.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>

#include <utility>

namespace {

QList<QAccessible::Event> KindsHeard(const QObject* object)
{
    QList<QAccessible::Event> kinds;
    for (const HeardEvent& event : HeardEvents::Heard())
        if (event.object == object)
            kinds << event.type;
    return kinds;
}

// A harness whose window has the keys, as the user's window has.
struct ActiveHarness : selvan::MainFrameHarness {
    ActiveHarness()
    {
        Frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Frame));
    }
};

} // namespace

// What a screen reader hears of the window, event by event, as its bridge gets them: the results and an
// emptied entry said, a list's new item, the focus told before what happens where it is, and every
// entry's text whole under either decimal separator.
class MainFrameHeardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void said_data();
    void said();
    void listTellsNewItem_data();
    void listTellsNewItem();
    void focusToldFirst_data();
    void focusToldFirst();
    void entryLeftSaysNothing();
    void entriesReadWhole_data();
    void entriesReadWhole();
};

void MainFrameHeardTest::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    HeardEvents::Listen();
}

void MainFrameHeardTest::init()
{
    HeardEvents::Clear();
}

void MainFrameHeardTest::said_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("said");
    // Over AT-SPI the object showing is what Orca speaks; over UI Automation the value change is.
    const QString result = QStringLiteral("длина дуги = 678.45см, угол касательной = 48.59 гр.");
    const QString emptied = QStringLiteral("пролет: не число, поле очищено");
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QTest::newRow("a result announced") << int(QAccessible::Announcement) << "600" << result;
    QTest::newRow("an entry emptied, announced") << int(QAccessible::Announcement) << "6x" << emptied;
#else
    QTest::newRow("a result: the announcer shows") << int(QAccessible::ObjectShow) << "600" << result;
    QTest::newRow("a result: its value changes") << int(QAccessible::ValueChanged) << "600" << result;
    QTest::newRow("an entry emptied: the announcer shows") << int(QAccessible::ObjectShow) << "6x" << emptied;
    QTest::newRow("an entry emptied: its value changes") << int(QAccessible::ValueChanged) << "6x" << emptied;
#endif
}

void MainFrameHeardTest::said()
{
    QFETCH(int, kind);
    QFETCH(QString, first);
    QFETCH(QString, said);
    selvan::MainFrameHarness h;
    h.Choose("cmbParam2", selvan::pkBendRadius);
    HeardEvents::Clear();
    h.Calculate(first, "400");
    // Qt's own announcement comes from the window, the stand-in's events from the unseen announcer.
    const auto type = static_cast<QAccessible::Event>(kind);
    const QObject* from = type == QAccessible::ObjectShow || type == QAccessible::ValueChanged
                              ? h.Child<QWidget>("Announcer")
                              : static_cast<QObject*>(&h.Frame);
    QCOMPARE(HeardEvents::Carried(from, type), QStringList{said});
}

void MainFrameHeardTest::listTellsNewItem_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("carried");
    // Orca 43 reads a list's new item from its text: the new one inserted, then the old one removed.
    QTest::newRow("the new item inserted") << int(QAccessible::TextInserted) << "высота";
    QTest::newRow("the old item removed") << int(QAccessible::TextRemoved) << "пролет";
}

void MainFrameHeardTest::listTellsNewItem()
{
#if !defined(Q_OS_UNIX) || QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QSKIP("Qt's own list speaks its item here");
#endif
    QFETCH(int, kind);
    QFETCH(QString, carried);
    ActiveHarness h;
    auto* list = h.Child<QComboBox>("cmbParam1");
    list->setFocus();
    HeardEvents::Clear();
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentText(), QStringLiteral("высота"));
    QCOMPARE(HeardEvents::Carried(list, static_cast<QAccessible::Event>(kind)), QStringList{carried});
    // Chosen in the open list, where the reader said it, the item is not told once more.
    HeardEvents::Clear();
    list->showPopup();
    QTRY_VERIFY(list->view()->isVisible());
    QTest::keyClick(list->view(), Qt::Key_Down);
    QTest::keyClick(list->view(), Qt::Key_Return);
    QCOMPARE(list->currentText(), QStringLiteral("длина дуги"));
    QCOMPARE(HeardEvents::Carried(list, static_cast<QAccessible::Event>(kind)), QStringList());
    QTRY_VERIFY(!list->view()->currentIndex().isValid());
    // Then the closed list tells its changes again.
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(HeardEvents::Carried(list, static_cast<QAccessible::Event>(kind)).size(), 1);
}

void MainFrameHeardTest::focusToldFirst_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("text");
    QTest::newRow("from the thickness list to an entry") << "cmbThickness"
                                                         << "edParam1"
                                                         << "500.00";
    QTest::newRow("to an emptied entry") << "edParam1"
                                         << "edParam2"
                                         << "";
}

// An entry reached by Tab is told focused before its caret or its selection, which a screen reader would
// otherwise read as the entry's words: its value twice, or nothing for an empty entry.
void MainFrameHeardTest::focusToldFirst()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, text);
    ActiveHarness h;
    auto* entry = h.Child<QLineEdit>(qPrintable(to));
    entry->setText(text);
    h.Child<QWidget>(qPrintable(from))->setFocus();
    HeardEvents::Clear();
    QTest::keyClick(h.Child<QWidget>(qPrintable(from)), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), entry);
    const QList<QAccessible::Event> kinds = KindsHeard(entry);
    QVERIFY2(!kinds.isEmpty() && kinds.first() == QAccessible::Focus, qPrintable(QString::number(kinds.size())));
}

// Qt takes the selection from the entry left; the reader, in the next control already, is not told.
void MainFrameHeardTest::entryLeftSaysNothing()
{
    ActiveHarness h;
    auto* entry = h.Child<QLineEdit>("edParam1");
    entry->setFocus();
    entry->selectAll();
    HeardEvents::Clear();
    QTest::keyClick(entry, Qt::Key_Tab);
    QVERIFY(!entry->hasSelectedText());
    QVERIFY(!KindsHeard(entry).contains(QAccessible::TextSelectionChanged));
}

void MainFrameHeardTest::entriesReadWhole_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("text");
    QTest::newRow("600 in the first") << "edParam1"
                                      << "600";
    QTest::newRow("53.13 in the second") << "edParam2"
                                         << "53.13";
    QTest::newRow("600,5 in the first") << "edParam1"
                                        << "600,5";
    QTest::newRow("1e308 in the second") << "edParam2"
                                         << "1e308";
    QTest::newRow("5 in the first") << "edParam1"
                                    << "5";
}

// Every entry tells its text as one run of attributes, from any offset: Orca, told an empty run,
// leaves out the last character.
void MainFrameHeardTest::entriesReadWhole()
{
    QFETCH(QString, entry);
    QFETCH(QString, text);
    selvan::MainFrameHarness h;
    h.Child<QLineEdit>(qPrintable(entry))->setText(text);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(h.Child<QLineEdit>(qPrintable(entry)));
    QAccessibleTextInterface* textInterface = accessible->textInterface();
    QVERIFY(textInterface);
    QCOMPARE(textInterface->characterCount(), text.size());
    QCOMPARE(accessible->text(QAccessible::Value), text);
    for (int offset = 0; offset < text.size(); ++offset) {
        int start = -1, end = -1;
        textInterface->attributes(offset, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(0, int(text.size())));
    }
    QVERIFY(accessible->state().editable);
    QVERIFY(!accessible->state().readOnly);
}

QTEST_MAIN(MainFrameHeardTest)
#include "mainframe_heard_test.moc"
