// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/qt_start.h"

#include "platform/sysutils/halt.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QList>
#include <QPointer>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Where Qt's own translations are installed; Qt 5 names it location().
QString QtTranslationsPath() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#else
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
}

constexpr char kNoSession[] = "fiztest: нет графического сеанса (DISPLAY/WAYLAND_DISPLAY)";

bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// A message of Qt's held back while its platform starts, with its context.
struct HeldMessage {
    QtMsgType type;
    std::string file, function, category;
    int line;
    QString text;
};

QList<HeldMessage>& HeldMessages() {
    static QList<HeldMessage> held;
    return held;
}

QtMessageHandler previousHandler = nullptr;

// A failed platform start is a fatal message, then Qt's abort: say why first,
// then Qt's own lines.
void HoldDuringStart(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        HeldMessages().append({type, context.file ? context.file : "",
                               context.function ? context.function : "",
                               context.category ? context.category : "", context.line, text});
        return;
    }
    std::fprintf(stderr, "%s: Qt не смог открыть дисплей.\n", kNoSession);
    for (const HeldMessage& held : HeldMessages())
        std::fprintf(stderr, "%s\n", held.text.toLocal8Bit().constData());
    Halt(1);
}

// A screen reader names a control's actions in Qt's words, so Russian ones.
class TranslateForScreenReaders : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override {
        if (active)
            EnsureQtTranslation();
    }
};

} // namespace

int& BeginQtStart(QtCommandLine& line, char* programName) {
    if (!IsSet("QT_QPA_PLATFORM") && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "%s: программа работает только в графическом сеансе.\n", kNoSession);
        Halt(1);
    }
    // Under XWayland the window keeps its place and frame, and Qt tries no
    // Wayland plugin that may be missing.
    if (!IsSet("QT_QPA_PLATFORM")) {
        if (IsSet("DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "xcb");
        else
            qputenv("QT_QPA_PLATFORM", "wayland");
    }
    static char fallbackName[] = "fiztest";
    line.argc = 1;
    line.argv[0] = programName != nullptr ? programName : fallbackName;
    line.argv[1] = nullptr;
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Qt 6 scales to the screen's DPI, fractions included; Qt 5 only when asked.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
#endif
    previousHandler = qInstallMessageHandler(HoldDuringStart);
    return line.argc;
}

void EndQtStart() {
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& held : HeldMessages()) {
        const QMessageLogContext context(held.file.c_str(), held.line, held.function.c_str(),
                                         held.category.c_str());
        qt_message_output(held.type, context, held.text);
    }
    HeldMessages().clear();
    // No text of Qt's shows on the first screen: the translation waits. Qt
    // drops observers with each application object and ignores duplicates.
    static TranslateForScreenReaders observer;
    QAccessible::installActivationObserver(&observer);
    if (QAccessible::isActive())
        EnsureQtTranslation();
}

bool CanActivateWindows() {
    return QGuiApplication::platformName() != QLatin1String("wayland");
}

void EnsureQtTranslation() {
    static QPointer<QCoreApplication> triedFor;
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || triedFor == app)
        return;
    triedFor = app;
    auto* translator = new QTranslator(app);
    if (translator->load(QStringLiteral("qtbase_ru"), QtTranslationsPath()))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}
