// SPDX-License-Identifier: GPL-3.0-or-later
// Binds the window's handler methods to the events of its controls and runs
// them. The control that receives a click, key or close from Qt calls its
// bound handler itself, inside Fire, so that an error escaping a handler never
// passes through Qt's event or signal code: it ends that handler only, goes to
// the application's default error report, and the event loop goes on. What the
// handlers do is the program's; the report itself is TApplication's.
#pragma once

#include <QWidget>

#include <functional>
#include <stdexcept>
#include <string>

// A handler bound to the window that owns the control; empty until bound.
using TNotifyEvent = std::function<void()>;

// The handler method of the window that holds control, bound to that window.
// Throws when control doesn't sit on a window of class Form, so that a binding
// to the wrong window fails as the window is built instead of at the first click.
template <class Form> TNotifyEvent BindHandler(QWidget* control, void (Form::*handler)()) {
    Form* form = qobject_cast<Form*>(control->window());
    if (!form) {
        throw std::logic_error("Handler of " + control->objectName().toStdString() +
                               " bound outside its window " + Form::staticMetaObject.className());
    }
    return [form, handler] { (form->*handler)(); };
}

// Runs the handler, when one is bound; returns false when it raised (the error
// has been reported then), true otherwise.
bool Fire(const TNotifyEvent& handler);
