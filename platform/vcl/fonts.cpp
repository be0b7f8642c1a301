// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/vcl/fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

#include <array>

namespace {

struct Substitute {
    const char* face;
    std::array<const char*, 2> installed;
};

// Liberation Sans and Serif share Arial's and Times New Roman's widths. MS Sans
// Serif is a narrow bitmap face; Liberation Sans comes closest in width. Arial
// Black has no metric twin, the bold of DejaVu Sans is the nearest heavy face.
constexpr std::array<Substitute, 4> kSubstitutes{{
    {"Arial", {"Liberation Sans", "DejaVu Sans"}},
    {"MS Sans Serif", {"Liberation Sans", "DejaVu Sans"}},
    {"Times New Roman", {"Liberation Serif", "DejaVu Serif"}},
    {"Arial Black", {"DejaVu Sans", "Liberation Sans"}},
}};

QStringList InstalledList(const Substitute& substitute) {
    return {QString::fromLatin1(substitute.installed[0]),
            QString::fromLatin1(substitute.installed[1])};
}

// The face that stands in for each face missing here, keyed by the face in lower
// case: the first of its substitutes the machine has. The fonts of the machine
// don't change while the program runs, so one look at them does.
const QHash<QString, QString>& MissingFaces() {
    static const QHash<QString, QString> missing = [] {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        const QStringList families = QFontDatabase::families();
#else
        const QStringList families = QFontDatabase().families();
#endif
        QHash<QString, QString> result;
        for (const Substitute& substitute : kSubstitutes) {
            const QString face = QString::fromLatin1(substitute.face);
            if (families.contains(face, Qt::CaseInsensitive)) {
                continue;
            }
            QString standIn = QString::fromLatin1(substitute.installed[0]);
            if (!families.contains(standIn, Qt::CaseInsensitive)) {
                standIn = QString::fromLatin1(substitute.installed[1]);
            }
            result.insert(face.toLower(), standIn);
        }
        return result;
    }();
    return missing;
}

} // namespace

void InstallFontSubstitutes() {
    for (const Substitute& substitute : kSubstitutes) {
        QFont::insertSubstitutions(QString::fromLatin1(substitute.face), InstalledList(substitute));
    }
}

QFont WithInstalledFaces(const QFont& font) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const uint resolved = font.resolveMask();
#else
    const uint resolved = font.resolve();
#endif
    if (!(resolved & QFont::FamiliesResolved)) {
        return font;
    }
    const QHash<QString, QString>& missing = MissingFaces();
    QStringList families;
    bool replaced = false;
    for (const QString& family : font.families()) {
        const auto found = missing.constFind(family.toLower());
        replaced = replaced || found != missing.cend();
        const QString& face = found == missing.cend() ? family : *found;
        if (!families.contains(face, Qt::CaseInsensitive)) {
            families += face;
        }
    }
    if (!replaced) {
        return font;
    }
    QFont result = font;
    result.setFamilies(families);
    return result;
}
