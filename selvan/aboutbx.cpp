#include "aboutbx.h"

#include "classic_font.h"
#include "label_caption.h"
#include "mathematics.h"

#include <QLabel>
#include <QPixmap>

namespace selvan {
namespace {

QLabel* PlaceLabel(QWidget* parent, const char* name, QPoint at)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->move(at);
    return label;
}

QLabel* PlaceBoldLabel(QWidget* parent, const char* name, QPoint at)
{
    QLabel* label = PlaceLabel(parent, name, at);
    label->setFont(ClassicFont(true));
    // palette() returns a read-only reference, so a copy is changed and handed back; the colour
    // reaches the label only through setPalette.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("О программе"));
    setFixedSize(288, 111);
    setFont(ClassicFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    archIMG = PlaceLabel(this, "archIMG", {8, 8});
    archIMG->resize(105, 97);
    archIMG->setAccessibleName(QStringLiteral("арочный навес"));
    lbAbout = PlaceBoldLabel(this, "lbAbout", {120, 8});
    lbURL = PlaceBoldLabel(this, "lbURL", {120, 88});
    lbURL->setText(QStringLiteral(ARCH_HOME_HOST));
    // The box has no button: without these stops a screen reader's user reaches its texts and picture
    // only by reviewing the screen.
    archIMG->setFocusPolicy(Qt::TabFocus);
    for (QLabel* label : {lbAbout, lbURL}) {
        label->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
        label->setFocusPolicy(Qt::StrongFocus);
    }
    FormCreate();
}

void TAboutBox::FormCreate()
{
    lbAbout->setText(CaptionText(std::string(ApplicationTitle) + "\rВерсия " ARCH_VERSION "\r\rTrevian, 2026"));
}

void TAboutBox::showEvent(QShowEvent* event)
{
    // Most runs never open this window, so the picture is decoded and the
    // labels measured (which loads the bold font) only when it first shows.
    if (archIMG->pixmap().isNull()) {
        // Once set, the non-null pixmap keeps this block from running again; if the picture fails
        // to load, the next show tries again.
        archIMG->setPixmap(QPixmap(QStringLiteral(":/selvan/arch_canopy.png")));
        for (QLabel* label : {archIMG, lbAbout, lbURL})
            label->adjustSize();
    }
    QDialog::showEvent(event);
}

} // namespace selvan
