// The floor of the start-up benchmark: a Qt Widgets window of the main window's
// size and nothing else, started the same way as the program.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setLayoutDirection(Qt::RightToLeft);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.setFixedSize(638, 613);
    window.show();
    return app.exec();
}
