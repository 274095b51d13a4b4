#include "form1_harness.h"

#include <QFontInfo>
#include <QFontMetrics>

// The form is laid out for Arial 8 pt: in a wider font its captions are cut short, the note on the
// allowance loses its last word. Where a system has no Arial, the font standing in for it must have
// Arial's metrics (Liberation Sans, which fontconfig maps on Linux and the font substitutes on Windows).
class Form1FontsTest : public QObject {
    Q_OBJECT

private slots:
    void formFontHasArialMetrics();
    void everyCaptionFits();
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

QTEST_MAIN(Form1FontsTest)
#include "form1_fonts_test.moc"
