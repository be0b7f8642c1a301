#include "platform/vcl/accessibility.h"

#include "platform/vcl/controls.h"
#include "platform/vcl/forms.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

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
    if (className == QLatin1String(TImage::staticMetaObject.className())) {
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    }
    return nullptr;
}

} // namespace

void InstallAccessibleRoles() {
    QAccessible::installFactory(ToolkitInterface);
}
