// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

const QString kAnnouncement = QStringLiteral("Announcement");

// Qt asks for each class of a widget's ancestry, most derived first: a label
// (a frame too) is Qt's before its frame class comes up.
QAccessibleInterface* WindowInterface(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // Not a border, which a reader skips as decoration.
    if (className == QLatin1String("QFrame"))
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    if (className == QLatin1String("QWidget")) {
        // Not a client area: the program's window, made straight on QWidget.
        if (widget->isWindow() &&
            widget->metaObject()->superClass() == &QWidget::staticMetaObject) {
            return new QAccessibleWidget(widget, QAccessible::Window);
        }
        if (widget->objectName() == kAnnouncement)
            return new QAccessibleWidget(widget, QAccessible::Notification);
    }
    return nullptr;
}

} // namespace

void InstallAccessibleRoles() {
    // Qt drops factories with each application object and ignores duplicates.
    QAccessible::installFactory(WindowInterface);
}

void Announce(QWidget& window, const QString& text) {
    if (!QAccessible::isActive())
        return;
    // Readers speak a notification that shows; without a size it isn't drawn.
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
        // Qt makes the next interface, under another id, when asked for.
        if (QAccessibleInterface* old = QAccessible::queryAccessibleInterface(&control)) {
            QAccessibleEvent destroyed(&control, QAccessible::ObjectDestroyed);
            QAccessible::updateAccessibility(&destroyed);
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
        }
    }
#endif
    control.setFocus(Qt::OtherFocusReason);
}
