// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/application.h"

#include "platform/sysutils/halt.h"
#include "platform/window/accessibility.h"
#include "platform/window/app_icon.h"
#include "platform/window/blocking_call.h"
#include "platform/window/pixel_fonts.h"
#include "platform/window/session_end.h"

#include <QAccessible>
#include <QEvent>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QList>
#include <QPointer>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

constexpr char kNoSession[] = "fiztest: нет графического сеанса (DISPLAY/WAYLAND_DISPLAY)";

// Qt and X11 window managers show the application's name for an empty title.
const QString kBlankCaption = QStringLiteral(" ");

// What Qt is given as the command line, for the application object's life.
int qtArgc = 1;
char* qtArgv[2] = {nullptr, nullptr};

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

// Ends the process without a graphical session; else sets Qt's platform and
// command line, and has a failed platform start end the same way.
int& BeginQtStart(char* programName) {
    if (!IsSet("QT_QPA_PLATFORM") && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "%s: программа работает только в графическом сеансе.\n", kNoSession);
        Halt(1);
    }
    // Under XWayland the window keeps its place and frame, and Qt tries no
    // Wayland plugin that may be missing.
    if (!IsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", IsSet("DISPLAY") ? "xcb" : "wayland");
    static char fallbackName[] = "fiztest";
    qtArgc = 1;
    qtArgv[0] = programName != nullptr ? programName : fallbackName;
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Qt 6 scales to the screen's DPI, fractions included; Qt 5 only when asked.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
#endif
    previousHandler = qInstallMessageHandler(HoldDuringStart);
    return qtArgc;
}

// A screen reader names a control's actions in Qt's words, so Russian ones.
class TranslateForScreenReaders : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override {
        if (active)
            EnsureQtTranslation();
    }
};

// Once the application object exists: Qt's held messages go out, and Qt's
// translation waits for EnsureQtTranslation or for a screen reader.
void EndQtStart() {
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& held : HeldMessages()) {
        const QMessageLogContext context(held.file.c_str(), held.line, held.function.c_str(),
                                         held.category.c_str());
        qt_message_output(held.type, context, held.text);
    }
    HeldMessages().clear();
    // Qt drops observers with each application object and ignores duplicates.
    static TranslateForScreenReaders observer;
    QAccessible::installActivationObserver(&observer);
    if (QAccessible::isActive())
        EnsureQtTranslation();
}

QString TitleFromPath(const QString& executablePath) {
    const QString name = QFileInfo(executablePath).fileName().section(u'.', 0, 0);
    return name.left(1) + name.mid(1).toLower();
}

QString ErrorReportText(const QString& message) {
    if (!message.isEmpty() && message.toUcs4().back() > U'.')
        return message + u'.';
    return message;
}

// The default error report, or standard error when there is no application.
void Report(const std::exception& error) {
    if (FiztestApplication* app = FiztestApplication::instance())
        app->ReportError(error);
    else
        std::fprintf(stderr, "%s\n", error.what());
}

} // namespace

FiztestApplication::FiztestApplication(int argc, char** argv)
    : QApplication(BeginQtStart(argc > 0 ? argv[0] : nullptr), qtArgv) {
    EndQtStart();
    QString path = applicationFilePath();
    if (path.isEmpty())
        path = QString::fromLocal8Bit(qtArgv[0]);
    title_ = TitleFromPath(path);
    InstallFontSubstitutes();
    InstallAccessibleRoles();
    InstallBusyLockWait();
    setWindowIcon(ApplicationIcon());
    sessionEnd_ = new SessionEnd(this);
    connect(sessionEnd_, &SessionEnd::Ending, this, &FiztestApplication::EndSession);
}

FiztestApplication* FiztestApplication::instance() {
    return qobject_cast<FiztestApplication*>(QCoreApplication::instance());
}

void FiztestApplication::ShowMessage(const QString& text, const QString& caption,
                                     QMessageBox::Icon icon) {
    EnsureQtTranslation();
    QPointer<QWidget> window = activeWindow();
    QPointer<QWidget> focus = window ? window->focusWidget() : nullptr;

    QMessageBox box(icon, caption.isEmpty() ? kBlankCaption : caption, text, QMessageBox::Ok,
                    window);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();

    if (window && window->isVisible()) {
        if (CanActivateWindows())
            window->activateWindow();
        if (focus && focus->isVisible() && focus->isEnabled())
            focus->setFocus(Qt::ActiveWindowFocusReason);
    }
}

void FiztestApplication::ReportError(const std::exception& error) {
    const QString text = ErrorReportText(QString::fromUtf8(error.what()));
    if (!endingSession_ && !isSavingSession()) {
        ShowMessage(text, title_, QMessageBox::Critical);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", title_.toLocal8Bit().constData(),
                 text.toLocal8Bit().constData());
    std::fflush(stderr);
}

void FiztestApplication::ScaleBy(double factor) {
    bool set = false;
    const double scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&set);
    qputenv("QT_SCALE_FACTOR", QByteArray::number((set && scale > 0 ? scale : 1.0) * factor));
}

void FiztestApplication::ReportStartupError(const QString& text) {
    EnsureQtTranslation();
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Application Error"), text,
                    QMessageBox::Ok);
    box.exec();
    // Qt isn't torn down under the half-built window.
    ::Halt(1);
}

void FiztestApplication::Halt() {
    ::Halt();
}

void FiztestApplication::EndSession() {
    endingSession_ = true;
    emit SessionEnding();
    sessionEnd_->Finish();
}

bool FiztestApplication::event(QEvent* event) {
    if (event->type() == QEvent::Quit)
        EndSession();
    return QApplication::event(event);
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
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#else
    const QString translations = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
    if (translator->load(QStringLiteral("qtbase_ru"), translations))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

bool RunGuarded(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const std::exception& error) {
        Report(error);
    } catch (...) {
        Report(std::runtime_error("Unknown exception"));
    }
    return false;
}
