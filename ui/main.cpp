// Start-up: the application object, the one window built from its description,
// the message loop; a failure while the window is built ends in the start-up
// error report with exit code 1.
#include "ui/Main_Unit.h"

#include "platform/vcl/application.h"

#include <exception>

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    try {
        Main_Form = new TMain_Form;
    } catch (const std::exception& e) {
        app.StartupError(QString::fromUtf8(e.what()));
    }
    Main_Form->show();
    app.exec();
    // The loop ends once the window has been closed; end as the halt does, without
    // taking the window through its close handling a second time.
    TApplication::Halt();
}
