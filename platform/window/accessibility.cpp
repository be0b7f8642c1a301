// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

const QString kAnnouncement = QStringLiteral("Announcement");

// Qt asks for every class of a widget's ancestry, most derived first, and takes
// the first interface a factory gives; others fall back to Qt's own. A label
// (a frame too) is Qt's before its frame class comes up.
QAccessibleInterface* WindowInterface(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    // Qt would call a panel a frame's border, which a reader skips as decoration.
    if (className == QLatin1String("QFrame")) {
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    }
    if (className == QLatin1String("QWidget")) {
        // A plain widget would be a client area; a window made straight on
        // QWidget (the program's, not a dialog of Qt's) is the window a reader
        // announces by its caption.
        if (widget->isWindow() &&
            widget->metaObject()->superClass() == &QWidget::staticMetaObject) {
            return new QAccessibleWidget(widget, QAccessible::Window);
        }
        if (widget->objectName() == kAnnouncement) {
            return new QAccessibleWidget(widget, QAccessible::Notification);
        }
    }
    return nullptr;
}

} // namespace

void InstallAccessibleRoles() {
    // Qt drops its factories with each application object, and ignores one
    // installed twice: a program started again at another scale installs anew.
    QAccessible::installFactory(WindowInterface);
}

void Announce(QWidget& window, const QString& text) {
    if (!QAccessible::isActive()) {
        return;
    }
    // Never drawn (it has no size), the notification shows only to tell a screen
    // reader its name; readers speak a notification that shows.
    auto* announcement = window.findChild<QWidget*>(kAnnouncement, Qt::FindDirectChildrenOnly);
    if (!announcement) {
        announcement = new QWidget(&window);
        announcement->setObjectName(kAnnouncement);
        announcement->setFocusPolicy(Qt::NoFocus);
        announcement->setAttribute(Qt::WA_TransparentForMouseEvents);
        announcement->setGeometry(0, 0, 0, 0);
    }
    announcement->hide();
    announcement->setAccessibleName(text);
    announcement->show();
}

void FocusAnew(QWidget& control) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (QAccessible::isActive()) {
        // The reader drops the old object from the parent's children; Qt makes
        // the control's next interface, under another id, when it is asked for.
        if (QAccessibleInterface* old = QAccessible::queryAccessibleInterface(&control)) {
            QAccessibleEvent destroyed(&control, QAccessible::ObjectDestroyed);
            QAccessible::updateAccessibility(&destroyed);
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
        }
    }
#endif
    control.setFocus(Qt::OtherFocusReason);
}
