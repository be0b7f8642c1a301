// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/pixel_fonts.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QStringList>
#include <QVariant>
#include <QWidget>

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

// The stand-in for each face of kSubstitutes that is missing here, empty where
// the face is installed; the machine's fonts don't change while the program
// runs. Four faces want no hash table, whose first buckets cost more than the
// comparisons.
const std::array<QString, kSubstitutes.size()>& StandIns() {
    static const std::array<QString, kSubstitutes.size()> standIns = [] {
        const QStringList families = InstalledFamilies();
        std::array<QString, kSubstitutes.size()> result;
        for (std::size_t i = 0; i < kSubstitutes.size(); ++i) {
            const Substitute& substitute = kSubstitutes[i];
            if (families.contains(QLatin1String(substitute.face), Qt::CaseInsensitive))
                continue;
            result[i] = QString::fromLatin1(substitute.installed[0]);
            if (!families.contains(result[i], Qt::CaseInsensitive))
                result[i] = QString::fromLatin1(substitute.installed[1]);
        }
        return result;
    }();
    return standIns;
}

// The installed stand-in for the face, or null where the face isn't one of
// kSubstitutes or is installed itself.
const QString* StandInFor(const QString& face) {
    const auto& standIns = StandIns();
    for (std::size_t i = 0; i < kSubstitutes.size(); ++i) {
        if (!standIns[i].isEmpty() &&
            face.compare(QLatin1String(kSubstitutes[i].face), Qt::CaseInsensitive) == 0)
            return &standIns[i];
    }
    return nullptr;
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
    for (const Substitute& substitute : kSubstitutes) {
        QFont::insertSubstitutions(QString::fromLatin1(substitute.face), InstalledList(substitute));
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
    QStringList families;
    bool replaced = false;
    // Qt 5 keeps a face set alone apart from the list.
    const QStringList named =
        font.families().isEmpty() ? QStringList{font.family()} : font.families();
    for (const QString& family : named) {
        const QString* standIn = StandInFor(family);
        replaced = replaced || standIn != nullptr;
        const QString& face = standIn != nullptr ? *standIn : family;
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
