// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the tests of the window's helpers under one application object, as the
// program has one; as a child copy it plays the start-up that fails, or shows
// the error report under the name it was started as, or makes a second
// application object as the program does when it starts again at another scale.
#include "platform/window/application.h"

int RunApplicationTests(int argc, char** argv);
int RunHelpersTests(int argc, char** argv);
int RunWindowTests(int argc, char** argv);
int RunLockWaitTests(int argc, char** argv);
int RunStartupErrorTests(int argc, char** argv);
bool IsStartupErrorChild();
int RunStartupErrorChild();
bool IsTitleChild();
int RunTitleChild();
bool IsSecondApplicationChild();
int RunSecondApplicationChild(int argc, char** argv);

int main(int argc, char** argv) {
    if (IsSecondApplicationChild())
        return RunSecondApplicationChild(argc, argv);
    FiztestApplication app(argc, argv);
    if (IsStartupErrorChild())
        return RunStartupErrorChild();
    if (IsTitleChild())
        return RunTitleChild();
    int failures = 0;
    failures += RunApplicationTests(argc, argv);
    failures += RunHelpersTests(argc, argv);
    failures += RunWindowTests(argc, argv);
    failures += RunLockWaitTests(argc, argv);
    failures += RunStartupErrorTests(argc, argv);
    return failures == 0 ? 0 : 1;
}
