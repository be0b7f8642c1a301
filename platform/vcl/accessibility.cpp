// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/vcl/accessibility.h"

#include "platform/vcl/form.h"
#include "platform/vcl/image.h"
#include "platform/vcl/panel.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// The window's notification: never drawn (it has no size), it shows only to
// tell a screen reader its name; readers speak a notification that shows.
class TAnnouncement : public QWidget {
    Q_OBJECT
public:
    explicit TAnnouncement(QWidget* window) : QWidget(window) {
        setObjectName(QStringLiteral("Announcement"));
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(0, 0, 0, 0);
        hide();
    }
};

// Qt asks for every class of a widget's ancestry, most derived first, and takes
// the first interface a factory gives; others fall back to Qt's own.
QAccessibleInterface* ToolkitInterface(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    // A plain widget would be a client area; the form is the window a reader
    // announces by its caption.
    if (className == QLatin1String(TForm::staticMetaObject.className())) {
        return new QAccessibleWidget(widget, widget->isWindow() ? QAccessible::Window
                                                                : QAccessible::Client);
    }
    // Qt would call a panel a frame's border, which a reader skips as decoration.
    if (className == QLatin1String(TPanel::staticMetaObject.className())) {
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    }
    if (className == QLatin1String(TAnnouncement::staticMetaObject.className())) {
        return new QAccessibleWidget(widget, QAccessible::Notification);
    }
    if (className == QLatin1String(TImage::staticMetaObject.className())) {
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    }
    return nullptr;
}

} // namespace

void InstallAccessibleRoles() {
    // Qt drops its factories with each application object, and ignores one
    // installed twice: a program started again at another scale installs anew.
    QAccessible::installFactory(ToolkitInterface);
}

void Announce(QWidget& window, const QString& text) {
    if (!QAccessible::isActive()) {
        return;
    }
    auto* announcement = window.findChild<TAnnouncement*>(QString(), Qt::FindDirectChildrenOnly);
    if (!announcement) {
        announcement = new TAnnouncement(&window);
    }
    announcement->hide();
    announcement->setAccessibleName(text);
    announcement->show();
}

#include "accessibility.moc"
