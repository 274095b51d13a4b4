#include "form1.h"

#include "announcer.h"
#include "default_printer.h"
#include "form1_accessibility.h"
#include "key_emulation.h"
#include "texts.h"
#include "picture_file.h"
#include "result_box.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>

#include <algorithm>
#include <iterator>

namespace zimbro {
namespace {

// The layout is kept in twips (1/1440 inch) and turned into pixels in one place,
// so that every control rounds alike: 15 twips to a pixel at 96 dpi.
struct Twips {
    int left, top, width, height;
};

QRect ToPixels(Twips place)
{
    constexpr int twipsPerPixel = 15;
    return {place.left / twipsPerPixel, place.top / twipsPerPixel, place.width / twipsPerPixel,
        place.height / twipsPerPixel};
}

template <typename Control> Control* Place(Control* control, const char* name, Twips place)
{
    control->setObjectName(QLatin1String(name));
    control->setGeometry(ToPixels(place));
    return control;
}

// A list box in which an item can be chosen but never unchosen: Ctrl+click or
// Ctrl+Space on the chosen item would otherwise leave no mode at all.
class ModeList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override
    {
        const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
        const bool selects = command.testAnyFlags(QItemSelectionModel::Select | QItemSelectionModel::Toggle);
        return command.testFlag(QItemSelectionModel::Deselect) || !selects || !index.isValid()
                   ? QItemSelectionModel::NoUpdate
                   : command;
    }

    // Qt tells assistive technology that the current item is focused whether or not the list has the
    // keys, so a list without them keeps no current item: a screen reader would follow it away from the
    // box the user types in. It takes the chosen item back as current with the focus.
    void focusInEvent(QFocusEvent* event) override
    {
        const QModelIndexList chosen = selectionModel()->selectedRows();
        if (!currentIndex().isValid() && !chosen.isEmpty())
            selectionModel()->setCurrentIndex(chosen.first(), QItemSelectionModel::NoUpdate);
        QListWidget::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QListWidget::focusOutEvent(event);
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    }

    // Above a scale of 1 the frame's line is more than a device pixel wide, and the items' area,
    // drawn after it, covers its inner part: at a fractional scale the whole bottom line. So the
    // area draws the frame once more over itself.
    void paintEvent(QPaintEvent* event) override
    {
        QListWidget::paintEvent(event);
        QPainter painter(viewport());
        painter.translate(-viewport()->pos());
        drawFrame(&painter);
    }
};

// Gives a control's role the colour the desktop uses for another purpose.
void SetSystemColour(QWidget* control, QPalette::ColorRole role, QPalette::ColorRole systemColour)
{
    QPalette palette = control->palette();
    palette.setColor(role, QApplication::palette().color(systemColour));
    control->setPalette(palette);
}

// The list is as tall as its four modes in the form's font. Where a style or a font engine makes the rows
// taller than a quarter of it (the Windows style under some engines), they are kept to that quarter, so
// that every mode shows rather than the last one hidden below the frame.
class RowHeightCap : public QStyledItemDelegate {
public:
    RowHeightCap(QListWidget* list, int rows)
        : QStyledItemDelegate(list)
        , list(list)
        , rows(rows)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::min(size.height(), list->contentsRect().height() / rows));
        return size;
    }

private:
    QListWidget* list;
    int rows;
};

// The captions of Label1, Label2, Label11 and Label12 for each item of List1.
struct ModeCaptions {
    QString label1, label2, label11, label12;
};

const ModeCaptions& CaptionsOfMode(int index)
{
    static const ModeCaptions modes[] = {
        {QStringLiteral("a ="), QStringLiteral("h ="), QStringLiteral(" R = "), QStringLiteral(" b = ")},
        {QStringLiteral("a ="), QStringLiteral("b ="), QStringLiteral(" R = "), QStringLiteral(" h = ")},
        {QStringLiteral("b ="), QStringLiteral("h ="), QStringLiteral(" R = "), QStringLiteral(" a = ")},
        {QStringLiteral("R ="), QStringLiteral("h ="), QStringLiteral(" a = "), QStringLiteral(" b = ")},
    };
    return modes[index];
}
constexpr int modeCount = 4;

// The program's own icon in every size it ships in: the picture the package installs in the desktop's
// theme, taken from the program so that no icon theme is searched before the window shows.
QIcon BuiltInIcon()
{
    QIcon icon;
    QDirIterator files(QStringLiteral(":/zimbro/icons"), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        icon.addFile(files.next());
    return icon;
}

const QString errorTitle = QString::fromUtf8(texts::ErrorTitle);
const QString formulasCaption = QStringLiteral("Формулы");
const QString drawingCaption = QStringLiteral("Рисунок");

// What the form was given, and the desktop's own for the rest.
Form1Services WithDefaults(Form1Services services, QWidget& form)
{
    if (!services.showMessage)
        services.showMessage = [&form](const std::string& text, const std::string& title) {
            QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title), QString::fromStdString(text),
                QMessageBox::Ok, &form);
            box.exec();
        };
    if (!services.openPrinter)
        services.openPrinter = OpenDefaultPrinter;
    if (!services.background)
        services.background = RunOnOwnThread;
    if (!services.printPatience)
        services.printPatience = PreciseCountdown(form);
    if (services.pictureFolders.isEmpty()) {
        const QString programFolder = QCoreApplication::applicationDirPath();
        services.pictureFolders = {programFolder, programFolder + QStringLiteral("/../share/zimbro")};
    }
    return services;
}

} // namespace

Form1::Form1(Form1Services givenServices, QWidget* parent)
    : QWidget(parent)
    , services(WithDefaults(std::move(givenServices), *this))
    , printing(services.openPrinter, services.background, services.printPatience,
          [this](const PrintAnswer& answer) { PrintFinished(answer); })
{
    InstallFormAccessibility();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Расчет арок"));
    setFont(QFont(QStringLiteral("Arial"), 8));
    setWindowIcon(BuiltInIcon());
    setFixedSize(ToPixels({0, 0, 8520, 6495}).size());
    CreateControls();
    NameControls();
    SetTabOrder();
    ConnectHandlers();
    Picture1->setFocus();
    // Centred by its client area, whose size is known before the desktop adds a frame.
    QRect place(QPoint(), size());
    place.moveCenter(screen()->availableGeometry().center());
    setGeometry(place);
}

void Form1::CreateControls()
{
    const auto label = [this](const char* name, Twips place, const QString& caption) {
        QLabel* control = Place(new QLabel(caption, this), name, place);
        control->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return control;
    };
    const auto textBox = [this](QLineEdit* box, const char* name, Twips place) {
        QLineEdit* control = Place(box, name, place);
        control->setAttribute(Qt::WA_InputMethodEnabled, false);
        control->installEventFilter(this);
        return control;
    };
    // Only the calculation writes the results, so that the report prints what it computed.
    const auto resultBox = [this, &textBox](const char* name, Twips place) {
        QLineEdit* control = textBox(new ResultBox(this), name, place);
        SetSystemColour(control, QPalette::Base, QPalette::Button);
        return control;
    };
    const auto button = [this](const char* name, Twips place, const QString& caption) {
        return Place(new QPushButton(caption, this), name, place);
    };

    Picture1 = Place(new QLabel(this), "Picture1", {0, 0, 4095, 6495});
    Picture1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Picture1->setLineWidth(2);
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture1->setFocusPolicy(Qt::StrongFocus);
    Picture1->setAutoFillBackground(true);
    SetSystemColour(Picture1, QPalette::Window, QPalette::HighlightedText);
    const auto readResource = [](const QString& path) { return QPixmap(path); };
    Picture1->setPixmap(
        FindPicture({QStringLiteral(":/zimbro")}, QStringLiteral("start.gif"), devicePixelRatioF(), readResource));

    label("Label3", {4560, 120, 975, 255}, QStringLiteral("Что задано:"));
    List1 = Place(new ModeList(this), "List1", {5640, 120, 1695, 840});
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->viewport()->setCursor(Qt::ArrowCursor);
    List1->setItemDelegate(new RowHeightCap(List1, modeCount));
    const char* const items[] = {"a, h", "a, b", "b, h", "R, h"};
    const int itemData[] = {1, 2, 3, 0};
    for (int row = 0; row < modeCount; ++row) {
        auto* item = new QListWidgetItem(QLatin1String(items[row]), List1);
        item->setData(Qt::UserRole, itemData[row]);
    }

    Label1 = label("Label1", {5280, 1320, 375, 255}, QStringLiteral("a ="));
    Text1 = textBox(new QLineEdit(this), "Text1", {5640, 1290, 1695, 285});
    Text1->setMaxLength(20);
    label("Label5", {7440, 1320, 375, 255}, QStringLiteral("мм"));
    Label2 = label("Label2", {5280, 1680, 375, 255}, QStringLiteral("h ="));
    Text2 = textBox(new QLineEdit(this), "Text2", {5640, 1680, 1695, 285});
    Text2->setMaxLength(20);
    label("Label6", {7440, 1680, 375, 255}, QStringLiteral("мм"));
    Command1 = button("Command1", {5640, 2040, 1695, 375}, QStringLiteral("Посчитать"));

    label("Label4", {4440, 2520, 1215, 255}, QStringLiteral("Угол запила ="));
    Text3 = resultBox("Text3", {5640, 2520, 1695, 285});
    label("Label7", {7440, 2520, 975, 255}, QStringLiteral("(в градусах)"));
    label("Label10", {5280, 3120, 375, 255}, QStringLiteral(" L ="));
    Text4 = resultBox("Text4", {5640, 3120, 1695, 285});
    label("Label8", {7440, 3120, 375, 255}, QStringLiteral("мм"));
    label("Label14", {5280, 3480, 2775, 615},
        QStringLiteral("При гибке к длине дуги L добавить по 20 см на каждую сторону."))
        ->setWordWrap(true);
    Label11 = label("Label11", {5280, 4200, 375, 255}, QStringLiteral(" R ="));
    Text5 = resultBox("Text5", {5640, 4200, 1695, 285});
    label("Label9", {7440, 4200, 375, 255}, QStringLiteral("мм"));
    Label12 = label("Label12", {5280, 4800, 375, 375}, QStringLiteral(" b ="));
    Text6 = resultBox("Text6", {5640, 4800, 1695, 315});
    label("Label13", {7440, 4800, 375, 255}, QStringLiteral("мм"));
    Command2 = button("Command2", {5640, 5280, 1695, 375}, QStringLiteral("Печать"));
    Command3 = button("Command3", {5640, 5760, 1695, 375}, formulasCaption);
}

// A screen reader names each box after the label beside it, and so follows the
// relabelling, and describes it by the unit beside it; the list, which reads no buddy,
// is named after its fixed label; the buttons speak their captions and the picture
// says what it shows.
void Form1::NameControls()
{
    for (const auto& [label, control] : LabelledBoxes())
        label->setBuddy(control);
    NameAfterCaptions();
    const std::pair<const char*, QWidget*> units[] = {{"Label5", Text1}, {"Label6", Text2}, {"Label7", Text3},
        {"Label8", Text4}, {"Label9", Text5}, {"Label13", Text6}};
    for (const auto& [unit, control] : units)
        control->setAccessibleDescription(
            findChild<QLabel*>(QLatin1String(unit))->text().remove(QLatin1Char('(')).remove(QLatin1Char(')')));
    List1->setAccessibleName(findChild<QLabel*>(QStringLiteral("Label3"))->text());
    DescribePicture(*Picture1, false);
    announcer = new Announcer(this);
}

std::vector<std::pair<QLabel*, QLineEdit*>> Form1::LabelledBoxes() const
{
    const std::pair<const char*, QLineEdit*> labelled[] = {{"Label1", Text1}, {"Label2", Text2}, {"Label4", Text3},
        {"Label10", Text4}, {"Label11", Text5}, {"Label12", Text6}};
    std::vector<std::pair<QLabel*, QLineEdit*>> boxes;
    for (const auto& [label, box] : labelled)
        boxes.emplace_back(findChild<QLabel*>(QLatin1String(label)), box);
    return boxes;
}

// The captions' blanks place them on the form; a screen reader would read them out.
void Form1::NameAfterCaptions()
{
    for (const auto& [label, box] : LabelledBoxes()) {
        label->setAccessibleName(label->text().trimmed());
        box->setAccessibleName(label->accessibleName());
    }
}

// The angle and the arc length, said once after a calculation; the boxes keep all four.
void Form1::AnnounceResults()
{
    announcer->Announce(Spoken(*Text3) + QStringLiteral(", ") + Spoken(*Text4));
}

void Form1::SetTabOrder()
{
    QWidget* const order[] = {Picture1, Text1, Text2, Text3, List1, Command1, Text4, Text5, Text6, Command2, Command3};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void Form1::ConnectHandlers()
{
    connect(List1, &QListWidget::itemSelectionChanged, this, &Form1::List1Click);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2Click);
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3Click);
    for (QPushButton* button : {Command1, Command2, Command3})
        button->installEventFilter(this);
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* button = qobject_cast<QPushButton*>(watched)) {
        if (!PressesButton(*event))
            return QWidget::eventFilter(watched, event);
        button->click();
        return true;
    }
    const bool isInput = watched == Text1 || watched == Text2;
    if (isInput && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        TextClick();
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);

    const auto& key = *static_cast<QKeyEvent*>(event);
    int KeyAscii = TypedCharacter(key);
    if (KeyAscii == 0)
        return false;
    if (watched == Text1)
        Text1KeyPress(KeyAscii);
    else if (watched == Text2)
        Text2KeyPress(KeyAscii);
    else
        KeyAscii = 0; // nothing typed enters a result box
    return KeyAscii == 0 || TypeInto(*static_cast<QLineEdit*>(watched), key, KeyAscii);
}

void Form1::List1Click()
{
    const int index = ListIndex();
    if (index < 0 || index >= modeCount)
        return;
    // The results of another mode would stand under the new labels as if they were calculated from them.
    ClearResults();
    const ModeCaptions& captions = CaptionsOfMode(index);
    Label1->setText(captions.label1);
    Label2->setText(captions.label2);
    Label11->setText(captions.label11);
    Label12->setText(captions.label12);
    NameAfterCaptions();
}

void Form1::TextClick()
{
    if (ListIndex() == -1)
        SelectListItem(0);
}

void Form1::Text1KeyPress(int& KeyAscii)
{
    if (KeyAscii == enterCode)
        Text2->setFocus();
    if (!PassesInputFilter(KeyAscii))
        KeyAscii = 0;
}

void Form1::Text2KeyPress(int& KeyAscii)
{
    if (KeyAscii == enterCode)
        Command1Click();
    if (!PassesInputFilter(KeyAscii))
        KeyAscii = 0;
}

void Form1::Command1Click()
{
    TextClick(); // the press picks the first mode when none is chosen
    zimbro::FormTexts form = ReadForm();
    const zimbro::PressOutcome outcome = zimbro::RunPress(form, values, services.showMessage);
    WriteForm(form);
    if (outcome == zimbro::PressOutcome::Refused)
        printable.reset();
    else if (outcome == zimbro::PressOutcome::Calculated) {
        printable = PressInputs{Text1->text(), Text2->text()};
        AnnounceResults();
    }
}

void Form1::Command2Click()
{
    if (printing.IsBusy())
        return; // the report is on its way already
    if (Text3->text().isEmpty() && (Text1->text().isEmpty() || Text2->text().isEmpty())) {
        ShowMessage(QString::fromUtf8(texts::NoInput), QString::fromUtf8(texts::NoInputTitle));
        return;
    }
    if (!ReportIsCurrent()) {
        ShowMessage(QString::fromUtf8(texts::CalculateFirst), errorTitle);
        return;
    }
    setCursor(Qt::BusyCursor);
    printing.Start(Text3->text(), values);
}

void Form1::Command3Click()
{
    const bool showFormulas = Command3->text() == formulasCaption;
    const QString fileName = showFormulas ? QStringLiteral("formulas.gif") : QStringLiteral("picture.gif");
    const QPixmap picture = LoadPicture(fileName);
    if (picture.isNull()) {
        ShowMessage(QString::fromUtf8(texts::PictureNotLoaded).arg(fileName), errorTitle);
        return;
    }
    Picture1->setPixmap(picture);
    DescribePicture(*Picture1, showFormulas);
    Command3->setText(showFormulas ? drawingCaption : formulasCaption);
    announcer->Announce(Picture1->accessibleName());
}

int Form1::ListIndex() const
{
    const QModelIndexList selected = List1->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void Form1::SelectListItem(int index)
{
    if (List1->hasFocus())
        List1->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    else
        List1->selectionModel()->select(List1->model()->index(index, 0), QItemSelectionModel::ClearAndSelect);
}

zimbro::FormTexts Form1::ReadForm() const
{
    return {ListIndex(), Text1->text().toStdString(), Text2->text().toStdString(), Text3->text().toStdString(),
        Text4->text().toStdString(), Text5->text().toStdString(), Text6->text().toStdString()};
}

void Form1::WriteForm(const zimbro::FormTexts& form)
{
    if (form.ListIndex >= 0 && form.ListIndex != ListIndex())
        SelectListItem(form.ListIndex);
    const std::pair<QLineEdit*, const std::string&> boxes[] = {{Text1, form.Text1}, {Text2, form.Text2},
        {Text3, form.Text3}, {Text4, form.Text4}, {Text5, form.Text5}, {Text6, form.Text6}};
    for (const auto& [box, text] : boxes) {
        const QString newText = QString::fromStdString(text);
        if (box->text() != newText)
            box->setText(newText);
    }
}

void Form1::ClearResults()
{
    for (QLineEdit* box : {Text3, Text4, Text5, Text6})
        box->clear();
    printable.reset();
}

bool Form1::ReportIsCurrent() const
{
    const auto isSet = [](const std::optional<double>& value) { return value.value_or(0) != 0; };
    const bool inputsOfPress = printable && printable->text1 == Text1->text() && printable->text2 == Text2->text();
    return inputsOfPress && !Text3->text().isEmpty() && isSet(values.R) && isSet(values.L) && isSet(values.a) &&
           isSet(values.h);
}

void Form1::PrintFinished(const PrintAnswer& answer)
{
    unsetCursor();
    if (answer.fault != PrintFault::None)
        ShowMessage(NotPrintedText(answer), errorTitle);
}

void Form1::ShowMessage(const QString& text, const QString& title) const
{
    services.showMessage(text.toStdString(), title.toStdString());
}

QPixmap Form1::LoadPicture(const QString& fileName) const
{
    // The working folder first; a missing or broken file there falls back to the copy that ships with the program.
    return FindPicture(QStringList{QStringLiteral(".")} + services.pictureFolders, fileName, devicePixelRatioF(),
        LoadPictureFile);
}

} // namespace zimbro
