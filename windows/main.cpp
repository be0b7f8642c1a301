// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the Windows program: COM (for WIC and the accessibility
// annotations) and the common controls, the one window built from its
// description, the message loop; a failure while the window is built ends in
// the start-up error report with exit code 1. What this machine holds for the
// log goes in beside the window. The command line is not read.
#include "engine/log/result_log.h"
#include "platform/sysutils/halt.h"
#include "windows/application.h"
#include "windows/busy_wait.h"
#include "windows/main_form.h"

#include <exception>
#include <thread>

#include <commctrl.h>
#include <objbase.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&classes);
    InstallBusyLockWait();

    TMain_Form* form = nullptr;
    try {
        form = new TMain_Form(instance);
    } catch (const std::exception& error) {
        StartupError(error.what());
    }
    ::ShowWindow(form->Handle(), show);
    // A server still away may keep the delivery waiting in the system; mostly
    // nothing is held, and no thread is started for nothing.
    if (AnyResultsHeld())
        std::thread(DeliverHeldResultsAtStart).detach();

    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (form->HandleDialogKeys(message))
            continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    // The loop ends once the window has closed: end as the halt does.
    Halt(0);
}
