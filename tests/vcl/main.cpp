// Runs the test classes of the toolkit under one application object, as the
// program has one.
#include "platform/vcl/application.h"

int RunApplicationTests(int argc, char** argv);
int RunControlsTests(int argc, char** argv);
int RunFormTests(int argc, char** argv);

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    int failures = 0;
    failures += RunApplicationTests(argc, argv);
    failures += RunControlsTests(argc, argv);
    failures += RunFormTests(argc, argv);
    return failures == 0 ? 0 : 1;
}
