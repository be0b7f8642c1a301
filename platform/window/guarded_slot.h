// SPDX-License-Identifier: GPL-3.0-or-later
// The one way a handler of the window runs: an error escaping it never passes
// through Qt's signal or event code; it ends that handler, goes to the default
// error report (application.h), and the event loop goes on.
#pragma once

#include <functional>

// false when the handler raised (the error has been reported then).
bool RunGuarded(const std::function<void()>& handler);

// connect(button, &QPushButton::clicked, this, GuardedSlot(this, &Form::Click));
template <class Object> auto GuardedSlot(Object* object, void (Object::*handler)()) {
    return [object, handler] { RunGuarded([object, handler] { (object->*handler)(); }); };
}
