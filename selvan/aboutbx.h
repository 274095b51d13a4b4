#pragma once

#include <QDialog>

class QLabel;

namespace selvan {

// The About window: picture, title and version, maker and address. Created
// hidden with the main window and shown modally from its Help menu.
class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();

    QLabel* archIMG = nullptr;
    QLabel* lbAbout = nullptr;
    QLabel* lbURL = nullptr;
};

} // namespace selvan
