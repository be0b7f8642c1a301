// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the test classes of the toolkit under one application object, as the
// program has one; as a child copy it plays the start-up that fails.
#include "platform/vcl/application.h"

int RunApplicationTests(int argc, char** argv);
int RunControlsTests(int argc, char** argv);
int RunFormTests(int argc, char** argv);
int RunLockWaitTests(int argc, char** argv);
int RunStartupErrorTests(int argc, char** argv);
bool IsStartupErrorChild();
int RunStartupErrorChild();

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    if (IsStartupErrorChild())
        return RunStartupErrorChild();
    int failures = 0;
    failures += RunApplicationTests(argc, argv);
    failures += RunControlsTests(argc, argv);
    failures += RunFormTests(argc, argv);
    failures += RunLockWaitTests(argc, argv);
    failures += RunStartupErrorTests(argc, argv);
    return failures == 0 ? 0 : 1;
}
