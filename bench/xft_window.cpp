// SPDX-License-Identifier: GPL-3.0-or-later
// The floor below the toolkit: plain Xlib and Xft drawing the registration
// screen's title, texts and boxes in the same faces and sizes, with no widgets,
// no style and no event loop of a toolkit. Nothing a toolkit does can start a
// window of these texts faster than this.
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>

namespace {

// After main has opened the display and made a window of fixed size, it fills one Frame with the
// drawing context and two fonts, which the drawing helpers then share. Mapping the window brings
// the first Expose event, and the loop answers each completed series of them with a full redraw by
// DrawWindow, built from constants. The loop has no exit of its own, so the process runs until it
// is killed or loses the X server.
constexpr int kWidth = 649;
constexpr int kHeight = 601;

struct Frame {
    Display* display;
    Window window;
    XftDraw* draw;
    XftFont* heading;
    XftFont* button;
};

XftFont* OpenFace(Display* display, const char* family, int pixels, int weight) {
    return XftFontOpen(display, DefaultScreen(display), XFT_FAMILY, XftTypeString, family,
                       XFT_PIXEL_SIZE, XftTypeDouble, static_cast<double>(pixels), XFT_WEIGHT,
                       XftTypeInteger, weight, nullptr);
}

XftColor Colour(const Frame& s, unsigned short r, unsigned short g, unsigned short b) {
    // Xft takes 16 bits a channel, and 257 spreads 8 bits over them exactly: 0xEF becomes 0xEFEF
    // and 0xFF becomes 0xFFFF. Arguments above 255 would wrap in the cast.
    const XRenderColor rgb{static_cast<unsigned short>(r * 257),
                           static_cast<unsigned short>(g * 257),
                           static_cast<unsigned short>(b * 257), 0xFFFF};
    XftColor colour;
    const int screen = DefaultScreen(s.display);
    XftColorAllocValue(s.display, DefaultVisual(s.display, screen),
                       DefaultColormap(s.display, screen), &rgb, &colour);
    return colour;
}

void Text(const Frame& s, XftFont* font, const XftColor& colour, int x, int y, const char* utf8) {
    // Xft places text by its baseline; adding the ascent lets y be the top of the line.
    XftDrawStringUtf8(s.draw, &colour, font, x, y + font->ascent,
                      reinterpret_cast<const FcChar8*>(utf8), static_cast<int>(std::strlen(utf8)));
}

// One frame of the whole screen; not inlined, so that a profiler can stop at its end.
[[gnu::noinline]] void DrawWindow(const Frame& s) {
    const XftColor background = Colour(s, 0xEF, 0xEF, 0xEF);
    const XftColor white = Colour(s, 0xFF, 0xFF, 0xFF);
    const XftColor black = Colour(s, 0, 0, 0);
    const XftColor shadow = Colour(s, 0xA0, 0xA0, 0xA0);
    // Painted first, because it covers the whole window and would wipe out anything drawn before
    // it.
    XftDrawRect(s.draw, &background, 0, 0, kWidth, kHeight);
    XftDrawRect(s.draw, &shadow, 0, kHeight - 1, kWidth, 1);
    XftDrawRect(s.draw, &shadow, kWidth - 1, 0, 1, kHeight);
    Text(s, s.heading, black, 256, 144, " ФАМИЛИЯ");
    Text(s, s.heading, black, 288, 216, "ИМЯ");
    Text(s, s.heading, black, 283, 288, "КЛАСС");
    XftDrawRect(s.draw, &white, 224, 176, 190, 20);
    XftDrawRect(s.draw, &white, 224, 248, 190, 20);
    XftDrawRect(s.draw, &white, 272, 320, 100, 20);
    XftDrawRect(s.draw, &shadow, 287, 376, 75, 25);
    // Inset by one pixel on each side, this leaves the shadow rectangle showing as a one-pixel
    // border.
    XftDrawRect(s.draw, &background, 288, 377, 73, 23);
    Text(s, s.button, black, 326, 382, "OK");
    // Requests may wait in Xlib's buffer; without the flush the function could end before the
    // frame was sent.
    XFlush(s.display);
}

} // namespace

int main() {
    Frame s{};
    s.display = XOpenDisplay(nullptr);
    if (s.display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const int screen = DefaultScreen(s.display);
    s.window = XCreateSimpleWindow(s.display, RootWindow(s.display, screen), 0, 0, kWidth, kHeight,
                                   0, 0, 0);
    char title[] = "Физика: Контрольный тест 0.8";
    char* titles[] = {title};
    XTextProperty name;
    Xutf8TextListToTextProperty(s.display, titles, 1, XUTF8StringStyle, &name);
    XSetWMName(s.display, s.window, &name);
    XFree(name.value);
    // Selected before the window is mapped, or the first Expose could be missed.
    XSelectInput(s.display, s.window, ExposureMask);
    s.draw = XftDrawCreate(s.display, s.window, DefaultVisual(s.display, screen),
                           DefaultColormap(s.display, screen));
    s.heading = OpenFace(s.display, "DejaVu Sans", 19, XFT_WEIGHT_BOLD);
    s.button = OpenFace(s.display, "Liberation Sans", 11, XFT_WEIGHT_MEDIUM);
    XMapWindow(s.display, s.window);
    for (;;) {
        XEvent event;
        XNextEvent(s.display, &event);
        // The count tells how many Expose events are still to follow, so only the last of a series
        // draws.
        if (event.type == Expose && event.xexpose.count == 0)
            DrawWindow(s);
    }
}
