// SPDX-License-Identifier: GPL-3.0-or-later
// Fonts by character height in pixels, as the window descriptions give them
// (the dynamic property fontPixelSize beside a .ui font), and the faces they
// name but a Debian desktop lacks, mapped once to installed faces of similar
// metrics; and a label's box fitted to its one line of text.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QLabel;
class QObject;
class QWidget;

// The font families installed here.
QStringList InstalledFamilies();

// Registers the substitutes with QFont; safe to call more than once.
void InstallFontSubstitutes();

// The font with every face of its own families that the machine lacks replaced
// by the first of its substitutes that is installed; a font that takes its
// family from its parent, or names only installed faces, comes back as it was.
// Qt would find the same face by itself, but only after a slow search for the
// missing one. A font of one installed face also spares Qt the search for
// fallback faces until a character is missing from it.
QFont WithInstalledFaces(const QFont& font);

// The window descriptions' fonts, while an object lives (around Ui::setupUi):
// a font set on a widget that names faces the machine lacks is replaced by
// WithInstalledFaces at once, before the widget measures anything in it, which
// spares each control Qt's slow search for the missing face; and the dynamic
// property fontPixelSize, once set on a widget, gives its font that character
// height in pixels (a .ui holds point sizes only). A window's own font is
// final before its controls are made, so that no change reaches them later.
class DesignFontsScope {
public:
    DesignFontsScope();
    ~DesignFontsScope();
    DesignFontsScope(const DesignFontsScope&) = delete;
    DesignFontsScope& operator=(const DesignFontsScope&) = delete;

private:
    QObject* filter_;
};

// Fits the label's box to one line of its text: its advance and the font's
// full height. Left and top stay.
void FitToText(QLabel& label);
