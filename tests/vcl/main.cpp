// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the test classes of the toolkit under one application object, as the
// program has one; as a child copy it plays the start-up that fails, or shows
// the error report under the name it was started as.
#include "platform/vcl/application.h"

int RunApplicationTests(int argc, char** argv);
int RunControlsTests(int argc, char** argv);
int RunFormTests(int argc, char** argv);
int RunLockWaitTests(int argc, char** argv);
int RunStartupErrorTests(int argc, char** argv);
bool IsStartupErrorChild();
int RunStartupErrorChild();
bool IsTitleChild();
int RunTitleChild();

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    if (IsStartupErrorChild())
        return RunStartupErrorChild();
    if (IsTitleChild())
        return RunTitleChild();
    int failures = 0;
    failures += RunApplicationTests(argc, argv);
    failures += RunControlsTests(argc, argv);
    failures += RunFormTests(argc, argv);
    failures += RunLockWaitTests(argc, argv);
    failures += RunStartupErrorTests(argc, argv);
    return failures == 0 ? 0 : 1;
}
