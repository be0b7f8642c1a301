// SPDX-License-Identifier: GPL-3.0-or-later
// The font faces the window names but a Debian desktop lacks, mapped once to
// installed faces of similar metrics. The controls ask for the named faces by
// pixel height and are handed the installed ones in their place.
#pragma once

#include <QFont>
#include <QString>

// Registers the substitutes with QFont; safe to call more than once.
void InstallFontSubstitutes();

// The font with every face of its own families that the machine lacks replaced
// by the first of its substitutes that is installed; a font that takes its
// family from its parent, or names only installed faces, comes back as it was.
// Qt would find the same face by itself, but only after a slow search for the
// missing one. A font of one installed face also spares Qt the search for
// fallback faces until a character is missing from it.
QFont WithInstalledFaces(const QFont& font);
