// SPDX-License-Identifier: GPL-3.0-or-later
// Times a program's start-up as a person sees it: from the exec to the first frame
// of its window painted on the X screen. Run on an X server whose root is black
// (Xvfb -br) and with no window manager, so that a window mapped but not yet
// painted still shows black. After the frame it waits a moment for the program to
// settle, reads its resident memory and ends it.
//
//     first_frame [--settle-ms N] COMMAND [ARGS...]
// prints "first_frame_ms <ms>" and "rss_kb <kB>".
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A window can go away between its map and the look at it; that is not fatal.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

// Whether any pixel of a patch around the window's centre is not black.
bool Painted(Display* display, Window window, int width, int height) {
    const int side = 48;
    const int x = width > side ? (width - side) / 2 : 0;
    const int y = height > side ? (height - side) / 2 : 0;
    XImage* image = XGetImage(display, window, x, y, std::min(side, width), std::min(side, height),
                              AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    bool painted = false;
    for (int j = 0; j < image->height && !painted; ++j)
        for (int i = 0; i < image->width && !painted; ++i)
            painted = (XGetPixel(image, i, j) & 0xFFFFFF) != 0;
    XDestroyImage(image);
    return painted;
}

long ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        std::getline(status, key);
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    int first = 1;
    int settleMs = 1500;
    if (argc > 2 && std::strcmp(argv[1], "--settle-ms") == 0) {
        settleMs = std::atoi(argv[2]);
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: %s [--settle-ms N] COMMAND [ARGS...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const Clock::time_point start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execvp(argv[first], argv + first);
        std::perror(argv[first]);
        ::_exit(127);
    }

    const Clock::time_point deadline = start + std::chrono::seconds(30);
    Window window = 0;
    int width = 0, height = 0;
    double ms = -1;
    while (Clock::now() < deadline && ms < 0) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && window == 0) {
                XWindowAttributes attributes;
                if (XGetWindowAttributes(display, event.xmap.window, &attributes) &&
                    attributes.width >= 100 && attributes.height >= 100) {
                    window = event.xmap.window;
                    width = attributes.width;
                    height = attributes.height;
                }
            }
        }
        if (window != 0 && Painted(display, window, width, height)) {
            ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        if (window == 0) {
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            ::poll(&fd, 1, 1);
        }
        int status;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "the program ended before it showed a window\n");
            return 1;
        }
    }
    if (ms < 0) {
        std::fprintf(stderr, "no painted window within 30 s\n");
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    const long rss = ResidentKb(pid);
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    XCloseDisplay(display);
    std::printf("first_frame_ms %.1f\nrss_kb %ld\n", ms, rss);
    return 0;
}
