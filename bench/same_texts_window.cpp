// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for the program's start-up and memory: a plain Qt Widgets window
// with the registration screen's title, texts, faces, sizes and controls, and
// nothing else. It asks for the installed faces by name, as the program ends up
// doing for the faces it names and Debian lacks.
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QWidget>

namespace {

QFont Face(const char* family, int pixels, bool bold = false) {
    QFont font;
    font.setFamilies({QString::fromLatin1(family)});
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The OK button's glyph drawn as the program draws it (a green check mark on a
// transparent 18 x 18 square), with code of its own: the floor shares none.
QIcon CheckMark() {
    QPixmap pixmap(18, 18);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath mark;
    mark.moveTo(2, 9);
    mark.lineTo(7, 14);
    mark.lineTo(16, 4);
    p.setPen(QPen(QColor(0, 128, 0), 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(mark);
    return QIcon(pixmap);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(649, 601);
    window.setWindowTitle(QString::fromUtf8("Физика: Контрольный тест 0.8"));
    window.setFont(Face("Liberation Sans", 11));

    QFrame panel(&window);
    panel.setGeometry(0, 0, 649, 601);
    panel.setFrameShape(QFrame::Box);
    panel.setFrameShadow(QFrame::Raised);

    const QFont heading = Face("DejaVu Sans", 19, true);
    const QFont field = Face("Liberation Sans", 19);
    struct Row {
        const char* caption;
        QRect label;
        QRect edit;
        int maxLength;
    };
    const Row rows[] = {{" ФАМИЛИЯ", {256, 144, 127, 27}, {224, 176, 190, 20}, 50},
                        {"ИМЯ", {288, 216, 52, 27}, {224, 248, 190, 20}, 50},
                        {"КЛАСС", {283, 288, 79, 27}, {272, 320, 100, 20}, 2}};
    for (const Row& row : rows) {
        auto* label = new QLabel(QString::fromUtf8(row.caption), &panel);
        label->setFont(heading);
        label->setGeometry(row.label);
        auto* edit = new QLineEdit(&panel);
        edit->setFont(field);
        edit->setFrame(false);
        edit->setMaxLength(row.maxLength);
        edit->setGeometry(row.edit);
        if (row.label.y() == rows[0].label.y())
            edit->setFocus(); // the surname field takes the typing, as on the screen
    }
    QPushButton ok(QStringLiteral("OK"), &panel);
    ok.setIcon(CheckMark());
    ok.setIconSize(QSize(18, 18));
    ok.setGeometry(287, 376, 75, 25);

    window.show();
    return app.exec();
}
