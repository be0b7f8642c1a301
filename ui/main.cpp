// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: the application object, the one window built from its description,
// the delivery of results held on this machine, the message loop; a failure while the window is
// built ends in the start-up error report with exit code 1.
#include "ui/Main_Unit.h"

#include "engine/log/result_log.h"
#include "platform/window/application.h"

#include <exception>
#include <memory>
#include <thread>

namespace {

void CreateMainForm(FiztestApplication& app) {
    try {
        Main_Form = new TMain_Form;
    } catch (const std::exception& e) {
        app.ReportStartupError(QString::fromUtf8(e.what()));
    }
}

} // namespace

int main(int argc, char* argv[]) {
    auto app = std::make_unique<FiztestApplication>(argc, argv);
    CreateMainForm(*app);
    // Too big for the screen at this scale: Qt starts again at the largest
    // scale that fits, before anything has been shown.
    if (const double factor = Main_Form->FitFactor(); factor < 1) {
        delete Main_Form;
        app.reset();
        FiztestApplication::ScaleBy(factor);
        app = std::make_unique<FiztestApplication>(argc, argv);
        CreateMainForm(*app);
    }
    Main_Form->show();
    // What this machine holds for the log goes in now, beside the window: a
    // server still away may keep the delivery waiting in the kernel. Mostly
    // nothing is held, and no thread is started and ended for nothing.
    if (AnyResultsHeld())
        std::thread(DeliverHeldResultsAtStart).detach();
    app->exec();
    // The loop ends once the window has been closed; end as the halt does, without
    // taking the window through its close handling a second time.
    FiztestApplication::Halt();
}
