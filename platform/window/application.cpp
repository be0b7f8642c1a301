// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/application.h"

#include "platform/sysutils/halt.h"
#include "platform/window/accessibility.h"
#include "platform/window/app_icon.h"
#include "platform/window/blocking_call.h"
#include "platform/window/pixel_fonts.h"
#include "platform/window/qt_start.h"
#include "platform/window/session_end.h"

#include <QEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

#include <cstdio>

namespace {

// What Qt is given as the command line, for the application object's life.
QtCommandLine qtCommandLine;

// Qt and X11 window managers show the application's name for an empty title.
const QString kBlankCaption = QStringLiteral(" ");

QString TitleFromPath(const QString& executablePath) {
    const QString name = QFileInfo(executablePath).fileName().section(u'.', 0, 0);
    return name.left(1) + name.mid(1).toLower();
}

QString ErrorReportText(const QString& message) {
    if (!message.isEmpty()) {
        const char32_t last = message.toUcs4().back();
        if (last > U'.') {
            return message + u'.';
        }
    }
    return message;
}

} // namespace

FiztestApplication::FiztestApplication(int argc, char** argv)
    : QApplication(BeginQtStart(qtCommandLine, argc > 0 ? argv[0] : nullptr), qtCommandLine.argv) {
    EndQtStart();
    QString path = applicationFilePath();
    if (path.isEmpty()) {
        path = QString::fromLocal8Bit(qtCommandLine.argv[0]);
    }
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
        if (focus && focus->isVisible() && focus->isEnabled()) {
            focus->setFocus(Qt::ActiveWindowFocusReason);
        }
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
    if (event->type() == QEvent::Quit) {
        EndSession();
    }
    return QApplication::event(event);
}
