#pragma once

#include "arch_solver.h"
#include "sketch_plan.h"

#include <QMainWindow>

#include <array>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;

namespace selvan {

class Announcer;
class TAboutBox;

inline constexpr char ApplicationTitle[] = "Trevian SELVAN";
// The name of the program's menu entry and of its icon in the desktop's theme.
inline constexpr char DesktopId[] = "org.example.Selvan";

// One row of the reference list: sheet thickness and its critical bend radius.
struct ThicknessRow {
    int Thickness;      // mm
    int CriticalRadius; // cm
};

// Selvan's fixed-size main window: the arch sketch on top, the two chosen
// quantities with their entries, the thickness reference list, the
// calculate button and the result box.
class TMainFrame : public QMainWindow {
    Q_OBJECT

public:
    // `report` shows the solvers' refusals; it must not return before the
    // user has read the message.
    explicit TMainFrame(MessageReporter report, QWidget* parent = nullptr);

    const ArchState& CurrentArch() const { return Arch; }
    // The arch the sketch and the result box show.
    const ArchState& DisplayedArch() const { return ShownArch; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void CreateMenu();
    void NameControls();
    void FormCreate();
    void FormPaint();
    void btnCalculateClick();
    void cmbParam1Change();
    void cmbParam2Change();
    void About1Click();
    void Exit1Click();
    void AnnounceResult();

    std::optional<double> ReadEntry(QLineEdit& entry);
    void ShowQuantity(const QComboBox& list, QLineEdit& entry) const;

    MessageReporter Report;

    QWidget* ClientArea = nullptr;
    QLabel* cpParams = nullptr;
    QLabel* cpVal = nullptr;
    QComboBox* cmbParam1 = nullptr;
    QLineEdit* edParam1 = nullptr;
    QComboBox* cmbParam2 = nullptr;
    QLineEdit* edParam2 = nullptr;
    QLabel* cpThick = nullptr;
    QComboBox* cmbThickness = nullptr;
    QPushButton* btnCalculate = nullptr;
    QGroupBox* grResult = nullptr;
    QLabel* cpResult = nullptr;
    QWidget* imgSketch = nullptr;
    QMenuBar* SimpleMainMenu = nullptr;
    QMenu* Selvan1 = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* About1 = nullptr;
    TAboutBox* AboutBox = nullptr;
    Announcer* ResultAnnouncer = nullptr;

    // The window's named sketch values: the layout's four, set at creation, and the two each paint records.
    int SketchRadius = 0;
    SketchLayout Layout;
    double SketchAngle = 0;
    ArchState Arch{};
    bool Calculated = false;
    SavedState Saved{};
    // Updated only after creation and after a successful request, so a paint
    // while a refusal's message is open never shows a half-stored request.
    ArchState ShownArch{};
    std::array<ThicknessRow, 6> ThicknessTable{};
};

} // namespace selvan
