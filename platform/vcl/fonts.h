// The font faces the window names but a Debian desktop lacks, mapped once to
// installed faces of similar metrics. Installed by TApplication at start; the
// controls just ask for the named faces by pixel height.
#pragma once

#include <QFont>
#include <QString>

// Registers the substitutes with QFont; safe to call more than once.
void InstallFontSubstitutes();

// A font of the given face whose character height (em size) is pixelHeight.
QFont PixelFont(const QString& family, int pixelHeight, bool bold = false, bool italic = false);
