#include "form1_harness.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QListWidget>
#include <QStyleFactory>

#include <memory>

// The form is laid out for Arial 8 pt: in a wider font its captions are cut short, the note on the
// allowance loses its last word. Where a system has no Arial, the font standing in for it must have
// Arial's metrics (Liberation Sans, which fontconfig maps on Linux and the font substitutes on Windows).
class Form1FontsTest : public QObject {
    Q_OBJECT

private slots:
    void formFontHasArialMetrics();
    void everyCaptionFits();
    void everyModeShows_data();
    void everyModeShows();
};

void Form1FontsTest::formFontHasArialMetrics()
{
    Form1Harness harness;
    const QString family = QFontInfo(harness.form.font()).family();
    QVERIFY2(family == QStringLiteral("Arial") || family == QStringLiteral("Liberation Sans"), qPrintable(family));
}

void Form1FontsTest::everyCaptionFits()
{
    Form1Harness harness;
    QStringList cut;
    for (const QLabel* label : harness.form.findChildren<QLabel*>()) {
        const QRect room = label->contentsRect();
        const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
        const QRect needed = QFontMetrics(label->font()).boundingRect(room, flags, label->text());
        if (!label->text().isEmpty() && !room.contains(needed))
            cut << QStringLiteral("%1 needs %2x%3").arg(label->objectName()).arg(needed.width()).arg(needed.height());
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
}

void Form1FontsTest::everyModeShows_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<qreal>("fontScale");
    QTest::newRow("the form as it starts") << QString() << 1.0;
    QTest::newRow("the Windows style") << QStringLiteral("Windows") << 1.0;
    QTest::newRow("a font a fifth taller") << QString() << 1.2;
}

// The list is sized for its four modes: rows taller than the style or the font would make them still
// leave none of them below its frame.
void Form1FontsTest::everyModeShows()
{
    QFETCH(QString, style);
    QFETCH(qreal, fontScale);
    // A widget does not own its style, which must outlive it.
    const std::unique_ptr<QStyle> listStyle(style.isEmpty() ? nullptr : QStyleFactory::create(style));
    Form1Harness harness;
    auto* list = harness.Find<QListWidget>("List1");
    if (listStyle)
        list->setStyle(listStyle.get());
    QFont font = list->font();
    font.setPointSizeF(font.pointSizeF() * fontScale);
    list->setFont(font);
    list->doItemsLayout();
    for (int row = 0; row < list->count(); ++row) {
        const QRect item = list->visualItemRect(list->item(row));
        QVERIFY2(list->viewport()->rect().contains(item), qPrintable(list->item(row)->text()));
    }
}

QTEST_MAIN(Form1FontsTest)
#include "form1_fonts_test.moc"
