// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for the program's start-up: an empty Qt Widgets window of the main
// window's size, shown at once, with the same toolkit and nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(649, 601);
    window.setWindowTitle("empty");
    window.show();
    return app.exec();
}
