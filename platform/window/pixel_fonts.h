// SPDX-License-Identifier: GPL-3.0-or-later
// Fonts by character height in pixels, as the window descriptions give them
// (the dynamic property fontPixelSize beside a .ui font); the faces they name
// that a Debian desktop lacks, mapped to installed faces of similar metrics;
// and a label's box fitted to its one line of text.
#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLabel;

QStringList InstalledFamilies();

// Registers the substitutes with QFont; safe to call more than once.
void InstallFontSubstitutes();

// The font with each of its own families that the machine lacks replaced by its
// first installed substitute; otherwise the font as it was. Qt would find the
// same face, but only after a slow search for the missing one and for fallbacks.
QFont WithInstalledFaces(const QFont& font);

// While it lives (around Ui::setupUi), a widget's font set to missing faces
// becomes WithInstalledFaces at once, before the widget measures anything, and
// fontPixelSize gives its font that pixel height (a .ui holds point sizes only).
class DesignFontsScope {
public:
    DesignFontsScope();

private:
    std::unique_ptr<QObject> filter_; // the application's event filter
};

// Fits the label's box to one line of its text: its advance and the font's
// full height. Left and top stay.
void FitToText(QLabel& label);
