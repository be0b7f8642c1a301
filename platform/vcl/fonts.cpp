#include "platform/vcl/fonts.h"

#include <QStringList>

void InstallFontSubstitutes() {
    // Liberation Sans and Serif share Arial's and Times New Roman's widths. MS Sans
    // Serif is a narrow bitmap face; Liberation Sans comes closest in width. Arial
    // Black has no metric twin, the bold of DejaVu Sans is the nearest heavy face.
    QFont::insertSubstitutions("Arial", {"Liberation Sans", "DejaVu Sans"});
    QFont::insertSubstitutions("MS Sans Serif", {"Liberation Sans", "DejaVu Sans"});
    QFont::insertSubstitutions("Times New Roman", {"Liberation Serif", "DejaVu Serif"});
    QFont::insertSubstitutions("Arial Black", {"DejaVu Sans", "Liberation Sans"});
}

QFont PixelFont(const QString& family, int pixelHeight, bool bold, bool italic) {
    QFont font(family);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}
