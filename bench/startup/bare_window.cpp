// The floor any Qt Widgets program pays at start-up: one empty window, or
// with --text one line of text in it, which adds what every program that
// shows text pays (the font configuration and the first font).
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    if (QApplication::arguments().contains(QLatin1String("--text")))
        new QLabel(QStringLiteral("Trevian"), &window);
    window.resize(232, 456);
    window.show();
    return QApplication::exec();
}
