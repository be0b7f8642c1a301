// SPDX-License-Identifier: GPL-3.0-or-later
// The controls on their own: the edit's character filter and limit, clearing a
// radio group, the OK kind of the bitmap button, self-sizing labels and images.
#include "platform/vcl/bit_btn.h"
#include "platform/vcl/edit.h"
#include "platform/vcl/image.h"
#include "platform/vcl/label.h"
#include "platform/vcl/panel.h"
#include "platform/vcl/radio_button.h"
#include "qtest_exceptions.h"

#include <QClipboard>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

#include <exception>
#include <string>

namespace {

// A red bitmap file of the given size in dir.
std::string BmpFile(const QTemporaryDir& dir, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = dir.filePath(QStringLiteral("%1x%2.bmp").arg(width).arg(height));
    image.save(path, "BMP");
    return path.toStdString();
}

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

class ControlsTest : public QObject {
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
        TEdit edit;
        edit.setMaxLength(limit);
        edit.setText(before);
        edit.end(false);
        edit.insert(inserted);
        QCOMPARE(edit.text(), after);
    }

    void editTypingAndPasting() {
        TEdit edit;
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

    void editKeepsHeightWhateverItsFont() {
        TEdit edit;
        edit.setDesignFont(PixelFont("MS Sans Serif", 19));
        edit.setGeometry(224, 176, 190, 20);
        edit.setDesignFont(PixelFont("MS Sans Serif", 40));
        QCOMPARE(edit.height(), 20);
        QVERIFY(!edit.hasFrame());
    }

    void radioClearInExclusiveGroup() {
        QWidget parent;
        TRadioButton r1(&parent), r2(&parent), r3(&parent);
        r2.setChecked(true);
        QVERIFY(r2.isChecked());
        r2.Uncheck();
        QVERIFY(!r1.isChecked() && !r2.isChecked() && !r3.isChecked());
        // The group is still exclusive afterwards.
        r1.setChecked(true);
        r3.setChecked(true);
        QVERIFY(!r1.isChecked() && r3.isChecked());
        QVERIFY(r3.autoExclusive());
    }

    void okKindCaptionAndGlyph() {
        TBitBtn button;
        button.setKind(TBitBtn::bkOK);
        QCOMPARE(button.text(), QStringLiteral("OK"));
        QVERIFY(button.HasDefaultRole());
        QCOMPARE(button.iconSize(), QSize(18, 18));
        const QImage glyph = button.icon().pixmap(18, 18).toImage();
        QCOMPARE(glyph.size(), QSize(18, 18));
        QCOMPARE(qAlpha(glyph.pixel(0, 17)), 0);
        QColor centre = glyph.pixelColor(7, 13);
        QVERIFY2(centre.green() > 100 && centre.red() < 60 && centre.blue() < 60,
                 qPrintable(centre.name()));

        button.setText(QStringLiteral("Выход"));
        QVERIFY(button.HasDefaultRole());
        QVERIFY(!button.icon().isNull());

        TBitBtn captioned;
        captioned.setText(QStringLiteral("Далее"));
        captioned.setKind(TBitBtn::bkOK);
        QCOMPARE(captioned.text(), QStringLiteral("Далее"));
    }

    void labelFitsItsText() {
        QWidget panel;
        TLabel label(&panel);
        label.move(256, 144);
        panel.show(); // a label fits its text while it is on the screen
        QFont font("Arial Black");
        font.setBold(true);
        label.setDesignFont(font);
        label.setFontPixelSize(19);
        label.setCaption(QStringLiteral(" ФАМИЛИЯ"));
        const QSize first = label.size();
        label.setCaption(QStringLiteral("ИМЯ"));
        QVERIFY(label.width() < first.width());
        label.setFontPixelSize(30);
        QVERIFY(label.height() > first.height());
        QCOMPARE(label.pos(), QPoint(256, 144));
        qInfo("' ФАМИЛИЯ' in Arial Black 19 px bold: %d x %d (Windows: 127 x 27)", first.width(),
              first.height());
    }

    void labelInHiddenPanelFitsOnceShown() {
        QWidget window;
        TLabel outside(&window);
        QWidget panel(&window);
        panel.hide();
        TLabel inside(&panel);
        for (TLabel* label : {&outside, &inside}) {
            label->setDesignFont(PixelFont("Arial Black", 19, true));
            label->setCaption(QStringLiteral(" ФАМИЛИЯ"));
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        panel.show();
        QCOMPARE(inside.size(), outside.size());

        panel.hide();
        for (TLabel* label : {&outside, &inside}) {
            label->setCaption(QStringLiteral("ИМЯ"));
        }
        panel.show();
        QCOMPARE(inside.size(), outside.size());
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

    void controlsAskForInstalledFaces() {
        QWidget panel;
        TLabel label(&panel);
        QFont font;
        font.setFamilies({"Arial Black"});
        font.setBold(true);
        label.setDesignFont(font);
        label.setFontPixelSize(19);
        // A machine that has the face uses it; else the one installed stand-in is
        // asked for alone, which spares Qt a search for fallbacks.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        const QStringList installed = QFontDatabase::families();
#else
        const QStringList installed = QFontDatabase().families();
#endif
        const QStringList expected = installed.contains("Arial Black") ? QStringList{"Arial Black"}
                                                                       : QStringList{"DejaVu Sans"};
        QCOMPARE(label.font().families(), expected);
        QVERIFY(label.font().bold());
        QCOMPARE(label.font().pixelSize(), 19);
        QCOMPARE(QFontInfo(label.font()).family(),
                 QFontInfo(PixelFont("Arial Black", 19, true)).family());

        TEdit edit(&panel);
        edit.setDesignFont(PixelFont("DejaVu Serif", 19));
        QCOMPARE(edit.font().families(), QStringList{"DejaVu Serif"});
    }

    void imageResourceTakesItsSizeAtOnce_data() {
        QTest::addColumn<bool>("progressive");
        QTest::newRow("baseline") << false;
        QTest::newRow("progressive") << true;
    }
    void imageResourceTakesItsSizeAtOnce() {
        QFETCH(bool, progressive);
        QTemporaryDir dir;
        const QString path = dir.filePath("picture.jpg");
        QImage source(269, 114, QImage::Format_RGB32);
        source.fill(Qt::blue);
        QImageWriter writer(path);
        writer.setProgressiveScanWrite(progressive);
        writer.setText("Comment", "a segment before the frame");
        QVERIFY2(writer.write(source), qPrintable(writer.errorString()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        TPicture decoded;
        decoded.LoadFromBytes("jpg", std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                               static_cast<std::size_t>(bytes.size())));

        QWidget panel;
        TImage image(&panel);
        image.setGeometry(32, 96, 10, 10);
        image.setPictureResource(path);
        QCOMPARE(image.geometry(), QRect(32, 96, 269, 114));
        QVERIFY_THROWS_EXCEPTION(std::exception, image.LoadFromFile("/nonexistent/pic02.jpg"));
        // What shows is the decoded picture, pixel for pixel, after the failed load too.
        QCOMPARE(image.grab().toImage().convertToFormat(QImage::Format_RGB32),
                 decoded.Image().convertToFormat(QImage::Format_RGB32));

        TImage replaced(&panel);
        replaced.setPictureResource(path);
        replaced.LoadFromFile(BmpFile(dir, 40, 30));
        QCOMPARE(replaced.size(), QSize(40, 30));
        QCOMPARE(replaced.grab().toImage().pixelColor(20, 15), QColor(Qt::red));
    }

    void panelBevels_data() {
        QTest::addColumn<int>("inner");
        // The colour roles of the top-left, top-right, bottom-left and bottom-right
        // pixels of the outer line, then of the inner line, then one inside. The
        // outer bevel is raised.
        QTest::addColumn<QString>("corners");
        QTest::newRow("raised") << int(TPanel::bvNone) << "lddd wwww w";
        QTest::newRow("raised round lowered") << int(TPanel::bvLowered) << "lddd dlll w";
        QTest::newRow("raised twice") << int(TPanel::bvRaised) << "lddd lddd w";
    }
    void panelBevels() {
        QFETCH(int, inner);
        QFETCH(QString, corners);
        TPanel panel;
        panel.resize(12, 8);
        panel.setBevelInner(TPanel::TBevelCut(inner));
        const QImage image = panel.grab().toImage();
        const auto role = [&](int x, int y) {
            // The palette's colours are finer than a pixel's 8 bits a channel.
            const QRgb c = image.pixel(x, y);
            return c == panel.palette().color(QPalette::Light).rgb()    ? u'l'
                   : c == panel.palette().color(QPalette::Dark).rgb()   ? u'd'
                   : c == panel.palette().color(QPalette::Window).rgb() ? u'w'
                                                                        : u'?';
        };
        QString seen;
        for (int line = 0; line < 2; ++line) {
            const int right = 11 - line, bottom = 7 - line;
            for (const QPoint at : {QPoint(line, line), QPoint(right, line), QPoint(line, bottom),
                                    QPoint(right, bottom)})
                seen += role(at.x(), at.y());
            seen += u' ';
        }
        seen += role(5, 4);
        QCOMPARE(seen, corners);
    }

    void imageTakesPictureSize() {
        QWidget panel;
        TImage image(&panel);
        image.setGeometry(32, 96, 269, 114);
        QTemporaryDir dir;
        image.LoadFromFile(BmpFile(dir, 40, 30));
        QCOMPARE(image.geometry(), QRect(32, 96, 40, 30));
        // A failed load keeps the picture and the size.
        QVERIFY_THROWS_EXCEPTION(std::exception, image.LoadFromFile("/nonexistent/pic02.jpg"));
        QCOMPARE(image.geometry(), QRect(32, 96, 40, 30));
        QCOMPARE(image.grab().toImage().pixelColor(39, 29), QColor(Qt::red));
        QVERIFY_THROWS_EXCEPTION(std::exception, image.setPictureResource(":/missing.jpg"));
    }
};

int RunControlsTests(int argc, char** argv) {
    ControlsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "controls_test.moc"
