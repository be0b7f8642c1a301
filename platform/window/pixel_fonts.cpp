// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/pixel_fonts.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QVariant>
#include <QWidget>

namespace {

struct Substitute {
    const char* face;
    const char* installed[2]; // in the order of preference
};

// Liberation Sans and Serif share Arial's and Times New Roman's widths. MS Sans
// Serif is a narrow bitmap face; Liberation Sans comes closest in width. Arial
// Black has no metric twin, the bold of DejaVu Sans is the nearest heavy face.
constexpr Substitute kSubstitutes[] = {
    {"Arial", {"Liberation Sans", "DejaVu Sans"}},
    {"MS Sans Serif", {"Liberation Sans", "DejaVu Sans"}},
    {"Times New Roman", {"Liberation Serif", "DejaVu Serif"}},
    {"Arial Black", {"DejaVu Sans", "Liberation Sans"}},
};

// The stand-in for each face missing here, keyed in lower case; the machine's
// fonts don't change while the program runs.
const QHash<QString, QString>& MissingFaces() {
    static const QHash<QString, QString> missing = [] {
        const QStringList families = InstalledFamilies();
        const auto installed = [&families](const char* face) {
            return families.contains(QLatin1String(face), Qt::CaseInsensitive);
        };
        QHash<QString, QString> result;
        for (const Substitute& s : kSubstitutes) {
            if (!installed(s.face))
                result.insert(QString::fromLatin1(s.face).toLower(),
                              QString::fromLatin1(s.installed[installed(s.installed[0]) ? 0 : 1]));
        }
        return result;
    }();
    return missing;
}

} // namespace

QStringList InstalledFamilies() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QFontDatabase::families();
#else
    return QFontDatabase().families();
#endif
}

void InstallFontSubstitutes() {
    for (const Substitute& s : kSubstitutes) {
        QFont::insertSubstitutions(
            QString::fromLatin1(s.face),
            {QString::fromLatin1(s.installed[0]), QString::fromLatin1(s.installed[1])});
    }
}

QFont WithInstalledFaces(const QFont& font) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const auto resolved = font.resolveMask();
#else
    const auto resolved = font.resolve();
#endif
    if (!(resolved & (QFont::FamiliesResolved | QFont::FamilyResolved)))
        return font;
    const QHash<QString, QString>& missing = MissingFaces();
    QStringList families;
    bool replaced = false;
    // Qt 5 keeps a face set alone apart from the list.
    const QStringList named =
        font.families().isEmpty() ? QStringList{font.family()} : font.families();
    for (const QString& family : named) {
        const auto found = missing.constFind(family.toLower());
        replaced = replaced || found != missing.cend();
        const QString& face = found == missing.cend() ? family : *found;
        if (!families.contains(face, Qt::CaseInsensitive))
            families += face;
    }
    if (!replaced)
        return font;
    QFont result = font;
    result.setFamilies(families);
    return result;
}

namespace {

const char kPixelSize[] = "fontPixelSize";

class DesignFontsFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::FontChange) {
            const QFont installed = WithInstalledFaces(widget->font());
            if (installed.families() != widget->font().families())
                widget->setFont(installed);
        } else if (event->type() == QEvent::DynamicPropertyChange &&
                   static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == kPixelSize) {
            QFont font = widget->font();
            font.setPixelSize(widget->property(kPixelSize).toInt());
            widget->setFont(font);
        }
        return false;
    }
};

} // namespace

DesignFontsScope::DesignFontsScope() : filter_(std::make_unique<DesignFontsFilter>()) {
    QCoreApplication::instance()->installEventFilter(filter_.get());
}

void FitToText(QLabel& label) {
    const QFontMetrics metrics(label.font());
    label.resize(metrics.horizontalAdvance(label.text()), metrics.height());
}
