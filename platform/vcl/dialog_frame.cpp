// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/vcl/dialog_frame.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The Motif window-manager hints: flags, functions, decorations, input mode,
// status, 32 bits each.
constexpr std::uint32_t kHintsItems = 5;
constexpr std::size_t kDecorations = 2;
constexpr std::uint32_t kDecorMenu = 1u << 4;

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

} // namespace

void DropWindowMenuButton(QWidget* window) {
    // Other platforms than xcb (offscreen, for one) may answer for X11 too, with
    // no connection.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || x11 == nullptr ||
        x11->connection() == nullptr || window->windowHandle() == nullptr) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window->winId());

    const char name[] = "_MOTIF_WM_HINTS";
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> atom(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE) {
        return; // Qt set no hints, so none ask for the button.
    }
    const std::unique_ptr<xcb_get_property_reply_t, FreeReply> property(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, id, atom->atom, atom->atom, 0, kHintsItems),
        nullptr));
    if (!property || property->format != 32 ||
        xcb_get_property_value_length(property.get()) != int(kHintsItems * 4)) {
        return;
    }
    std::array<std::uint32_t, kHintsItems> hints;
    std::memcpy(hints.data(), xcb_get_property_value(property.get()), sizeof hints);
    if ((hints[kDecorations] & kDecorMenu) == 0) {
        return;
    }
    hints[kDecorations] &= ~kDecorMenu;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom->atom, atom->atom, 32,
                        kHintsItems, hints.data());
    xcb_flush(connection);
}
