#include "form1_harness.h"
#include "heard_events.h"

#include <QAccessible>
#include <QApplication>
#include <QListWidget>

#include <utility>

namespace {

// The events of one object, by kind, in the order they were heard.
QList<QAccessible::Event> KindsHeard(const QObject* object)
{
    QList<QAccessible::Event> kinds;
    for (const HeardEvent& event : HeardEvents::Heard())
        if (event.object == object)
            kinds << event.type;
    return kinds;
}

// The items of a view heard as focused.
QList<int> ItemsFocused(const QObject* view)
{
    QList<int> items;
    for (const HeardEvent& event : HeardEvents::Heard())
        if (event.object == view && event.type == QAccessible::Focus && event.child >= 0)
            items << event.child;
    return items;
}

void Tab(QWidget* from)
{
    QTest::keyClick(from, Qt::Key_Tab);
}

} // namespace

// What a screen reader hears of the form, event by event, as its bridge gets them: the results said, the
// focus told before what happens where it is, and the list followed only where the keys are.
class Form1HeardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void resultsSaid_data();
    void resultsSaid();
    void focusToldFirst_data();
    void focusToldFirst();
    void boxLeftSaysNothing();
    void enterKeepsTheReaderInTheBox();
    void listSaysItsChosenItem();
    void boxesReadWhole_data();
    void boxesReadWhole();
};

void Form1HeardTest::initTestCase()
{
    HeardEvents::Listen();
}

void Form1HeardTest::init()
{
    HeardEvents::Clear();
}

void Form1HeardTest::resultsSaid_data()
{
    QTest::addColumn<int>("kind");
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QTest::newRow("announced") << int(QAccessible::Announcement);
#else
    // Over AT-SPI the object showing is what Orca speaks; over UI Automation the value change is.
    QTest::newRow("the announcer shows") << int(QAccessible::ObjectShow);
    QTest::newRow("the announcer's value changes") << int(QAccessible::ValueChanged);
#endif
}

void Form1HeardTest::resultsSaid()
{
    QFETCH(int, kind);
    Form1Harness harness(PicturesFrom(shippedPictures));
    harness.Calculate(0, "1000", "250");
    harness.Click("Command3");
    const auto type = static_cast<QAccessible::Event>(kind);
    // Qt's own announcement comes from the window, the stand-in's events from the unseen announcer.
    const QObject* from = type == QAccessible::ObjectShow || type == QAccessible::ValueChanged
                              ? harness.Find("Announcer")
                              : static_cast<QObject*>(&harness.form);
    QCOMPARE(HeardEvents::Carried(from, type),
        QStringList({"Угол запила = 72 в градусах, L = 1159 мм", "Формулы расчета"}));
}

void Form1HeardTest::focusToldFirst_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("text"); // in the box reached
    QTest::newRow("an empty input") << "Picture1"
                                    << "Text1"
                                    << "";
    QTest::newRow("an input with a number") << "Picture1"
                                            << "Text1"
                                            << "1000";
    QTest::newRow("an empty result") << "Text2"
                                     << "Text3"
                                     << "";
}

// A box reached by Tab is told focused before its caret or its selection, which a screen reader would
// otherwise read as the box's own words, twice, or not at all for an empty box.
void Form1HeardTest::focusToldFirst()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, text);
    Form1Harness harness;
    QLineEdit* box = harness.Box(qPrintable(to));
    box->setText(text);
    harness.Find(qPrintable(from))->setFocus();
    HeardEvents::Clear();
    Tab(harness.Find(qPrintable(from)));
    QCOMPARE(QApplication::focusWidget(), box);
    const QList<QAccessible::Event> kinds = KindsHeard(box);
    QVERIFY2(!kinds.isEmpty() && kinds.first() == QAccessible::Focus, qPrintable(QString::number(kinds.size())));
}

// The box left behind loses its selection, which is no news to the reader, now in the next box.
void Form1HeardTest::boxLeftSaysNothing()
{
    Form1Harness harness;
    harness.Calculate(0, "1000", "250");
    harness.Box("Text3")->setFocus();
    QVERIFY(harness.Box("Text3")->hasSelectedText() || !harness.Box("Text3")->text().isEmpty());
    harness.Box("Text3")->selectAll();
    HeardEvents::Clear();
    Tab(harness.Box("Text3"));
    QVERIFY(!harness.Box("Text3")->hasSelectedText());
    QVERIFY(!KindsHeard(harness.Box("Text3")).contains(QAccessible::TextSelectionChanged));
}

// On a fresh form Enter in the second input picks the first mode; the reader stays in the box.
void Form1HeardTest::enterKeepsTheReaderInTheBox()
{
    Form1Harness harness;
    harness.Type("Text1", "1000");
    harness.Box("Text2")->setFocus();
    HeardEvents::Clear();
    harness.Type("Text2", "250\r");
    auto* list = harness.Find<QListWidget>("List1");
    QCOMPARE(list->selectionModel()->selectedRows().value(0).row(), 0);
    QCOMPARE(QApplication::focusWidget(), harness.Box("Text2"));
    QVERIFY(!KindsHeard(list).contains(QAccessible::Focus));
    // Nor does the tree show the chosen item focused beside the box.
    QAccessibleInterface* accessibleList = QAccessible::queryAccessibleInterface(list);
    for (int row = 0; row < accessibleList->childCount(); ++row)
        QVERIFY2(!accessibleList->child(row)->state().focused, qPrintable(QString::number(row)));
}

// Reached by Tab, the list is told focused and then its chosen item, so that the reader says the pair.
void Form1HeardTest::listSaysItsChosenItem()
{
    Form1Harness harness;
    harness.SelectMode(2);
    harness.Box("Text3")->setFocus();
    HeardEvents::Clear();
    Tab(harness.Box("Text3"));
    auto* list = harness.Find<QListWidget>("List1");
    QCOMPARE(QApplication::focusWidget(), list);
    QCOMPARE(KindsHeard(list).first(), QAccessible::Focus);
    QCOMPARE(ItemsFocused(list), QList<int>({2}));
    QVERIFY(QAccessible::queryAccessibleInterface(list)->child(2)->state().focused);
    // Left again, the list shows no item focused.
    QTest::keyClick(list, Qt::Key_Tab);
    QVERIFY(!QAccessible::queryAccessibleInterface(list)->child(2)->state().focused);
    QCOMPARE(list->selectionModel()->selectedRows().value(0).row(), 2);
}

void Form1HeardTest::boxesReadWhole_data()
{
    QTest::addColumn<QString>("box");
    for (const char* box : {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6"})
        QTest::newRow(box) << box;
}

// Every box tells its text as one run of attributes, from any offset: a screen reader that is told
// an empty run leaves out the last character.
void Form1HeardTest::boxesReadWhole()
{
    QFETCH(QString, box);
    Form1Harness harness;
    harness.Calculate(0, "1000", "250");
    QLineEdit* edit = harness.Box(qPrintable(box));
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(edit)->textInterface();
    QVERIFY(text);
    const int count = text->characterCount();
    QCOMPARE(count, edit->text().size());
    for (int offset = 0; offset < count; ++offset) {
        int start = -1, end = -1;
        text->attributes(offset, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(0, count));
    }
}

QTEST_MAIN(Form1HeardTest)
#include "form1_heard_test.moc"
