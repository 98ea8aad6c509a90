// The reference of the editor's start-up: the smallest Qt Widgets program
// that shows a window, of the editor's window size.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(717, 533);
    window.show();
    return app.exec();
}
