#include "mathematics.h"

#include "aboutbx.h"
#include "announcer.h"
#include "canvas.h"
#include "choice_list.h"
#include "classic_font.h"
#include "focus_events.h"
#include "label_caption.h"
#include "line_edit_accessibility.h"
#include "number_text.h"
#include "result_lines.h"
#include "sketch_image.h"

#include <QComboBox>
#include <QDirIterator>
#include <QEvent>
#include <QFontInfo>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>

#include <string>
#include <utility>

namespace selvan {
namespace {

constexpr int ClientWidth = 232;
constexpr int ClientHeight = 438;
constexpr int ListItemHeight = 13;

// The user's decimal separator, taken afresh so a changed default locale counts.
std::string Separator()
{
    return QLocale().decimalPoint().toStdString();
}

QString Shown(long double value)
{
    return QString::fromStdString(FormatValue(value, Separator()));
}

template <typename Widget, typename... Arguments>
Widget* Place(QWidget* parent, const char* name, QRect geometry, Arguments&&... arguments)
{
    auto* widget = new Widget(std::forward<Arguments>(arguments)..., parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

// Rows of an open list ListItemHeight high whatever the style, so that the open list has one size everywhere.
class ListRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), ListItemHeight};
    }
};

// Lists that the wheel changes only once they have the focus, so that scrolling
// past one never overwrites the typed value beside it.
ChoiceList* PlaceList(QWidget* parent, const char* name, QRect geometry, const QStringList& items)
{
    auto* list = Place<ChoiceList>(parent, name, geometry);
    list->setItemDelegate(new ListRowDelegate(list));
    list->addItems(items);
    list->setFocusPolicy(Qt::StrongFocus);
    return list;
}

bool IsWheelOverUnfocusedList(QObject* watched, const QEvent& event)
{
    const auto* list = qobject_cast<QComboBox*>(watched);
    return list != nullptr && event.type() == QEvent::Wheel && !list->hasFocus();
}

// Enter and keypad Enter press a focused button as Space does, so that the key
// that confirms elsewhere confirms here too; held down, the key presses it
// once, one calculation per press.
bool PressesButton(const QEvent& event)
{
    if (event.type() != QEvent::KeyPress)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && !key.isAutoRepeat();
}

// The keypad's decimal key, which types the point or the comma of the keyboard
// layout; under a layout of another locale than the user's that text would not
// convert, and the entry would be emptied.
bool IsKeypadDecimal(const QEvent& event)
{
    if (event.type() != QEvent::KeyPress)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    return key.modifiers() == Qt::KeypadModifier && (key.key() == Qt::Key_Period || key.key() == Qt::Key_Comma);
}

// The program's own icon in every size it ships in: the picture the package installs in the desktop's
// theme, taken from the program so that no icon theme is searched before the window shows.
QIcon BuiltInIcon()
{
    QIcon icon;
    QDirIterator files(QStringLiteral(":/selvan/icons"), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        icon.addFile(files.next());
    return icon;
}

// The labels of the sketch, each after the quantity it gives, as the sketch draws them.
QString SketchDimensions(const SketchPlan& plan)
{
    static const char* const quantities[] = {"пролет", "радиус изгиба", "высота", "длина дуги", "угол касательной"};
    QStringList dimensions;
    for (const SketchOp& op : plan.Ops)
        if (op.Kind == SketchOpKind::TextOut && dimensions.size() < int(std::size(quantities)))
            dimensions << QString::fromUtf8(quantities[dimensions.size()]) + QLatin1Char(' ') +
                              QString::fromStdString(op.Text);
    return dimensions.join(QStringLiteral(", "));
}

} // namespace

TMainFrame::TMainFrame(MessageReporter report, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint)
    , Report(std::move(report))
{
    InstallLineEditAccessibility();
    InstallFocusFirst();
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(QLatin1String(ApplicationTitle));
    setWindowIcon(BuiltInIcon());
    setFont(ClassicFont());
    CreateControls();
    CreateMenu();
    NameControls();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    layout()->activate();
    FormCreate();
    AboutBox = new TAboutBox(this);
    move(screen()->availableGeometry().center() - rect().center());
}

void TMainFrame::CreateControls()
{
    ClientArea = new QWidget(this);
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    ClientArea->setFixedSize(ClientWidth, ClientHeight);
    ClientArea->setBackgroundRole(QPalette::Button);
    ClientArea->setAutoFillBackground(true);
    ClientArea->installEventFilter(this);
    setCentralWidget(ClientArea);

    const QStringList kinds{QStringLiteral("пролет"), QStringLiteral("высота"), QStringLiteral("длина дуги"),
        QStringLiteral("радиус изгиба"), QStringLiteral("угол касательной")};
    cpParams = Place<QLabel>(ClientArea, "cpParams", {16, 160, 47, 13}, QStringLiteral("величина"));
    cpVal = Place<QLabel>(ClientArea, "cpVal", {144, 160, 67, 13}, QStringLiteral("значение, см"));
    cmbParam1 = PlaceList(ClientArea, "cmbParam1", {16, 176, 121, 21}, kinds);
    edParam1 = Place<QLineEdit>(ClientArea, "edParam1", {144, 176, 73, 21});
    cmbParam2 = PlaceList(ClientArea, "cmbParam2", {16, 208, 121, 21}, kinds);
    edParam2 = Place<QLineEdit>(ClientArea, "edParam2", {144, 208, 73, 21});
    cpThick = Place<QLabel>(ClientArea, "cpThick", {16, 240, 157, 13}, QStringLiteral("толщина / критический радиус"));
    cmbThickness = PlaceList(ClientArea, "cmbThickness", {16, 256, 201, 21}, {});
    btnCalculate = Place<QPushButton>(ClientArea, "btnCalculate", {16, 288, 201, 25}, QStringLiteral("Считать!"));
    grResult = Place<QGroupBox>(ClientArea, "grResult", {16, 320, 201, 105}, QStringLiteral(" результат "));
    // Opaque, so that rewriting the result label repaints the box and not the sketch.
    grResult->setBackgroundRole(QPalette::Button);
    grResult->setAutoFillBackground(true);
    cpResult = Place<ResultLines>(grResult, "cpResult", {8, 24, 0, 0});
    cpResult->setFont(ClassicFont(true));

    setTabOrder(cmbParam1, cmbParam2);
    setTabOrder(cmbParam2, btnCalculate);
    setTabOrder(btnCalculate, cmbThickness);
    setTabOrder(cmbThickness, edParam1);
    setTabOrder(edParam1, edParam2);
    // The result box's lines come next, where the box stands in the order, and the sketch last, for a
    // screen reader.
    imgSketch = Place<SketchImage>(ClientArea, "imgSketch", {0, 0, ClientWidth, 146});
    setTabOrder(edParam2, cpResult);
    setTabOrder(cpResult, imgSketch);

    // `activated` comes only from the user's choice, never from setCurrentIndex.
    connect(cmbParam1, &QComboBox::activated, this, &TMainFrame::cmbParam1Change);
    connect(cmbParam2, &QComboBox::activated, this, &TMainFrame::cmbParam2Change);
    connect(btnCalculate, &QPushButton::clicked, this, &TMainFrame::btnCalculateClick);
    for (QObject* watched :
        std::initializer_list<QObject*>{cmbParam1, cmbParam2, cmbThickness, btnCalculate, edParam1, edParam2})
        watched->installEventFilter(this);
}

// What a screen reader says for each control: a list by the heading above it
// and its row, an entry by the quantity chosen in the list beside it and its
// unit; the button speaks its caption, the result box its caption without
// blanks. Where Qt names a list by its chosen item (Linux), a label reaches it
// instead: the heading right above the first list and the thickness list, and,
// since a label stands for one control only, an unseen label with its name for
// the second list. The result box reads line by line, and the sketch is an image
// described by its dimensions.
void TMainFrame::NameControls()
{
    cmbParam1->setAccessibleName(cpParams->text() + QStringLiteral(" 1"));
    cmbParam2->setAccessibleName(cpParams->text() + QStringLiteral(" 2"));
    cmbThickness->setAccessibleName(cpThick->text());
    cpParams->setBuddy(cmbParam1);
    cpThick->setBuddy(cmbThickness);
    auto* secondListLabel = Place<QLabel>(ClientArea, "cpParams2", {}, cmbParam2->accessibleName());
    secondListLabel->hide();
    secondListLabel->setBuddy(cmbParam2);
    imgSketch->setAccessibleName(QStringLiteral("эскиз арки"));
    grResult->setAccessibleName(grResult->title().trimmed());
    cpResult->setAccessibleName(grResult->accessibleName());
    const std::pair<QComboBox*, QLineEdit*> pairs[] = {{cmbParam1, edParam1}, {cmbParam2, edParam2}};
    for (const auto& pair : pairs) {
        const auto nameEntry = [list = pair.first, entry = pair.second] {
            entry->setAccessibleName(list->currentText());
            entry->setAccessibleDescription(list->currentIndex() == pkTangentAngle ? QStringLiteral("в градусах")
                                                                                   : QStringLiteral("в сантиметрах"));
        };
        connect(pair.first, &QComboBox::currentIndexChanged, pair.second, nameEntry);
        nameEntry();
    }
    ResultAnnouncer = new Announcer(grResult);
}

// The first result line and the angle, said once after each calculation; the box keeps the rest.
void TMainFrame::AnnounceResult()
{
    const QStringList lines = CaptionText(ResultText(ShownArch, Separator())).split(QLatin1Char('\n'));
    ResultAnnouncer->Announce(lines.first() + QStringLiteral(", ") + lines.last());
}

void TMainFrame::CreateMenu()
{
    SimpleMainMenu = menuBar();
    SimpleMainMenu->setObjectName(QStringLiteral("SimpleMainMenu"));
    // Always inside the window, also under a desktop's global menu bar, so
    // the fixed layout below it is the same everywhere.
    SimpleMainMenu->setNativeMenuBar(false);
    Selvan1 = SimpleMainMenu->addMenu(QStringLiteral("Программа"));
    Selvan1->setObjectName(QStringLiteral("Selvan1"));
    Exit1 = Selvan1->addAction(QStringLiteral("Выход"), this, &TMainFrame::Exit1Click);
    Exit1->setObjectName(QStringLiteral("Exit1"));
    Help1 = SimpleMainMenu->addMenu(QStringLiteral("Справка"));
    Help1->setObjectName(QStringLiteral("Help1"));
    About1 = Help1->addAction(QStringLiteral("О программе"), this, &TMainFrame::About1Click);
    About1->setObjectName(QStringLiteral("About1"));
}

void TMainFrame::FormCreate()
{
    cmbParam1->setCurrentIndex(pkSpan);
    cmbParam2->setCurrentIndex(pkHeight);
    Arch.Span = 500;
    Arch.Height = 125;
    Layout = SketchLayout{};
    SketchAngle = static_cast<double>(Pi);
    ThicknessTable = {{{4, 70}, {6, 105}, {8, 140}, {10, 175}, {16, 280}, {25, 437}}};
    for (const ThicknessRow& row : ThicknessTable)
        cmbThickness->addItem(QStringLiteral("%1мм / %2см").arg(row.Thickness).arg(row.CriticalRadius));
    cmbThickness->setCurrentIndex(0);
    SolveSpanHeight(Arch, Calculated, Report);
    ShownArch = Arch;
    edParam1->setText(Shown(Arch.Span));
    edParam2->setText(Shown(Arch.Height));
}

// The window's own paint draws on the client area; filtering that area's paint spares it a widget class.
bool TMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (IsWheelOverUnfocusedList(watched, *event))
        return true;
    if (watched == btnCalculate && PressesButton(*event)) {
        btnCalculate->click();
        return true;
    }
    if ((watched == edParam1 || watched == edParam2) && IsKeypadDecimal(*event)) {
        static_cast<QLineEdit*>(watched)->insert(QString::fromStdString(Separator()));
        return true;
    }
    if (watched != ClientArea || event->type() != QEvent::Paint)
        return QMainWindow::eventFilter(watched, event);
    FormPaint();
    return true;
}

void TMainFrame::FormPaint()
{
    const SketchPlan plan = PlanSketch(ShownArch, Layout,
        {.ClientWidth = ClientArea->width(), .FontHeight = QFontInfo(ClientArea->font()).pixelSize()}, Separator());
    SketchRadius = plan.SketchRadius;
    SketchAngle = plan.SketchAngle;
    QPainter painter(ClientArea);
    ReplaySketch(painter, plan.Ops);
    SetCaption(*cpResult, plan.ResultText);
    const QString dimensions = SketchDimensions(plan);
    if (imgSketch->accessibleDescription() != dimensions)
        imgSketch->setAccessibleDescription(dimensions);
}

// A sighted user sees the entry go blank; a screen reader is told, with no message box.
std::optional<double> TMainFrame::ReadEntry(QLineEdit& entry)
{
    const std::optional<double> value = StrToFloat(entry.text().toStdString(), Separator());
    if (!value) {
        entry.clear();
        ResultAnnouncer->Announce(entry.accessibleName() + QStringLiteral(": не число, поле очищено"));
    }
    return value;
}

void TMainFrame::btnCalculateClick()
{
    const std::optional<double> first = ReadEntry(*edParam1);
    if (!first)
        return;
    const std::optional<double> second = ReadEntry(*edParam2);
    if (!second)
        return;
    const auto firstKind = static_cast<TArchParam>(cmbParam1->currentIndex());
    const auto secondKind = static_cast<TArchParam>(cmbParam2->currentIndex());
    if (!CalculateFromPair(Arch, Saved, Calculated, firstKind, *first, secondKind, *second, Report))
        return;
    ShownArch = Arch;
    ClientArea->repaint();
    AnnounceResult();
}

void TMainFrame::ShowQuantity(const QComboBox& list, QLineEdit& entry) const
{
    const auto kind = static_cast<TArchParam>(list.currentIndex());
    const double value = Arch.*FieldOf(kind);
    entry.setText(Shown(kind == pkTangentAngle ? InDegrees(value) : value));
}

void TMainFrame::cmbParam1Change()
{
    ShowQuantity(*cmbParam1, *edParam1);
}

void TMainFrame::cmbParam2Change()
{
    ShowQuantity(*cmbParam2, *edParam2);
}

void TMainFrame::About1Click()
{
    // Placed by its client area over the window's, never by a frame that the
    // desktop reports only once the box has been shown.
    QRect place(QPoint(), AboutBox->size());
    place.moveCenter(geometry().center());
    AboutBox->setGeometry(place);
    AboutBox->exec();
}

void TMainFrame::Exit1Click()
{
    close();
}

} // namespace selvan
