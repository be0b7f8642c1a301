// SPDX-License-Identifier: GPL-3.0-or-later
// The window's helpers on their own: the fields' Windows-1251 validator with
// the edit's limit, the pixel fonts and their installed faces, a label fitted to
// its text, the OK glyph, and the picture label drawn at a scale.
#include "platform/window/app_icon.h"
#include "platform/window/cp1251_validator.h"
#include "platform/window/picture_label.h"
#include "platform/window/pixel_fonts.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

namespace {

// A registration field as the window description makes it.
struct Field : QLineEdit {
    Field() { setValidator(new Cp1251Validator(this)); }
};

// A font of the face whose character height (em size) is pixels.
QFont PixelFont(const QString& family, int pixels, bool bold = false) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

// Types text key by key, as a keyboard with the right layout would.
void TypeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

class HelpersTest : public QObject {
    Q_OBJECT
private slots:
    void editInsert_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QString>("after");
        QTest::newRow("cyrillic name") << 50 << ""
                                       << "Иванов-Петров"
                                       << "Иванов-Петров";
        QTest::newRow("blanks kept") << 50 << ""
                                     << "  a  "
                                     << "  a  ";
        QTest::newRow("cp1251 extras") << 50 << ""
                                       << "№€«»ё"
                                       << "№€«»ё";
        QTest::newRow("tab refused whole") << 50 << "ab"
                                           << "c\td"
                                           << "ab";
        QTest::newRow("line break refused") << 50 << "ab"
                                            << "c\r\n"
                                            << "ab";
        QTest::newRow("nul refused") << 50 << "" << QString(QChar(0)) << "";
        QTest::newRow("outside cp1251") << 50 << "a"
                                        << "漢"
                                        << "a";
        QTest::newRow("outside BMP") << 50 << "a"
                                     << "😀"
                                     << "a";
        QTest::newRow("class limit 2") << 2 << ""
                                       << "10А"
                                       << "10";
        QTest::newRow("limit counts characters") << 2 << "1"
                                                 << "ЯЯ"
                                                 << "1Я";
        QTest::newRow("full field") << 2 << "11"
                                    << "x"
                                    << "11";
    }
    void editInsert() {
        QFETCH(int, limit);
        QFETCH(QString, before);
        QFETCH(QString, inserted);
        QFETCH(QString, after);
        Field edit;
        edit.setMaxLength(limit);
        edit.setText(before);
        edit.end(false);
        edit.insert(inserted);
        QCOMPARE(edit.text(), after);
    }

    void editTypingAndPasting() {
        Field edit;
        edit.setMaxLength(50);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        TypeText(&edit, QStringLiteral("Ан"));
        QTest::keyClick(&edit, Qt::Key_Tab);
        QTest::keyClick(&edit, Qt::Key_Return);
        TypeText(&edit, QStringLiteral("漢"));
        QCOMPARE(edit.text(), QStringLiteral("Ан"));

        QGuiApplication::clipboard()->setText(QStringLiteral("Петров\n"));
        edit.paste();
        QCOMPARE(edit.text(), QStringLiteral("Ан"));
        QGuiApplication::clipboard()->setText(QString(60, QChar(u'ж')));
        edit.paste();
        QCOMPARE(edit.text().size(), 50);
    }

    void okGlyphIsAGreenCheckMark() {
        const QImage glyph = OkGlyph().pixmap(18, 18).toImage();
        QCOMPARE(glyph.size(), QSize(18, 18));
        QCOMPARE(qAlpha(glyph.pixel(0, 17)), 0);
        QColor centre = glyph.pixelColor(7, 13);
        QVERIFY2(centre.green() > 100 && centre.red() < 60 && centre.blue() < 60,
                 qPrintable(centre.name()));
    }

    void labelFitsItsText() {
        QWidget panel;
        QLabel label(QStringLiteral(" ФАМИЛИЯ"), &panel);
        label.move(256, 144);
        label.setFont(WithInstalledFaces(PixelFont("Arial Black", 19, true)));
        FitToText(label);
        const QSize first = label.size();
        QCOMPARE(first, QSize(QFontMetrics(label.font()).horizontalAdvance(label.text()),
                              QFontMetrics(label.font()).height()));
        label.setText(QStringLiteral("ИМЯ"));
        FitToText(label);
        QVERIFY(label.width() < first.width());
        label.setFont(WithInstalledFaces(PixelFont("Arial Black", 30, true)));
        FitToText(label);
        QVERIFY(label.height() > first.height());
        QCOMPARE(label.pos(), QPoint(256, 144));
        qInfo("' ФАМИЛИЯ' in Arial Black 19 px bold: %d x %d (Windows: 127 x 27)", first.width(),
              first.height());
    }

    void fontSubstitutes_data() {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("installed");
        QTest::newRow("Arial") << "Arial"
                               << "Liberation Sans";
        QTest::newRow("Times") << "Times New Roman"
                               << "Liberation Serif";
        QTest::newRow("MS Sans Serif") << "MS Sans Serif"
                                       << "Liberation Sans";
        QTest::newRow("Arial Black") << "Arial Black"
                                     << "DejaVu Sans";
    }
    void fontSubstitutes() {
        QFETCH(QString, face);
        QFETCH(QString, installed);
        QCOMPARE(QFontInfo(PixelFont(face, 19)).family(), installed);
    }

    // The window descriptions name a face and a pixel height, as setupUi sets
    // them; a machine that has the face uses it, else the one installed
    // stand-in is asked for alone, which spares Qt a search for fallbacks. A
    // widget without the height takes its parent's font; outside the scope a
    // font is taken as set.
    void pixelFontsAskForInstalledFaces() {
        QWidget window;
        QLabel label(&window);
        QLineEdit edit(&window);
        QWidget plain(&window);
        QFont font;
        font.setFamilies({"Arial Black"});
        font.setBold(true);
        {
            const DesignFontsScope fonts;
            window.setFont(QFont(QStringLiteral("MS Sans Serif")));
            window.setProperty("fontPixelSize", 11);
            label.setFont(font);
            label.setProperty("fontPixelSize", 19);
            edit.setFont(QFont(QStringLiteral("DejaVu Serif")));
            edit.setProperty("fontPixelSize", 19);
        }
        QLabel outside;
        outside.setFont(font);
        QCOMPARE(outside.font().families(), QStringList{"Arial Black"});

        const QStringList expected = InstalledFamilies().contains("Arial Black")
                                         ? QStringList{"Arial Black"}
                                         : QStringList{"DejaVu Sans"};
        QCOMPARE(label.font().families(), expected);
        QVERIFY(label.font().bold());
        QCOMPARE(label.font().pixelSize(), 19);
        QCOMPARE(QFontInfo(label.font()).family(),
                 QFontInfo(PixelFont("Arial Black", 19, true)).family());
        QCOMPARE(QFontInfo(edit.font()).family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(plain.font().pixelSize(), 11);
        QCOMPARE(QFontInfo(plain.font()).family(), QStringLiteral("Liberation Sans"));
    }

    // The picture stands unscaled at the top-left corner, and at a scale above
    // 100 % it is drawn as QPainter draws the pixmap.
    void pictureLabelDrawsItsPixmapAsThePainterDoes() {
        QImage picture(30, 20, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, (x + y) % 3 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        PictureLabel label;
        label.setPixmap(QPixmap::fromImage(picture));
        label.resize(picture.size());
        for (const qreal scale : {1.0, 1.5, 2.0}) {
            QPixmap shown(picture.size() * scale);
            shown.setDevicePixelRatio(scale);
            label.render(&shown);
            QPixmap painted(picture.size() * scale);
            painted.setDevicePixelRatio(scale);
            QPainter p(&painted);
            p.drawPixmap(0, 0, QPixmap::fromImage(picture));
            p.end();
            QCOMPARE(shown.toImage(), painted.toImage());
        }
    }
};

int RunHelpersTests(int argc, char** argv) {
    HelpersTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "helpers_test.moc"
