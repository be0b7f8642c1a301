// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/combo_box_reading.h"

#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>

namespace {

// A read-only combo box as Qt presents it (its list the one child, the popup
// its action), with the name and the value text apart.
class NamedComboBox : public QAccessibleWidget,
                      public QAccessibleAttributesInterface,
                      public QAccessibleSelectionInterface {
public:
    explicit NamedComboBox(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::AttributesInterface)
            return static_cast<QAccessibleAttributesInterface*>(this);
        if (type == QAccessible::SelectionInterface)
            return static_cast<QAccessibleSelectionInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The name set in the .ui, else its label's text; the item for want of both.
    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Value)
            return combo()->currentText();
        const QString text = QAccessibleWidget::text(type);
        return type == QAccessible::Name && text.isEmpty() ? combo()->currentText() : text;
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(combo()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == combo()->view() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override {
        if (action != showMenuAction() && action != pressAction())
            return;
        if (combo()->view()->isVisible())
            combo()->hidePopup();
        else
            combo()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // Orca takes a combo box's "valuetext" attribute for the item it shows.
    QList<QAccessible::Attribute> attributeKeys() const override {
        return {QAccessible::Attribute::Custom};
    }
    QVariant attributeValue(QAccessible::Attribute key) const override {
        if (key != QAccessible::Attribute::Custom)
            return {};
        return QVariant::fromValue(
            QHash<QString, QString>{{QStringLiteral("valuetext"), combo()->currentText()}});
    }

    // The item shown is the one selected: Qt tells the reader of a new item by
    // a change of the combo box's selection, and Orca reads the item selected.
    int selectedItemCount() const override { return CurrentItem() ? 1 : 0; }
    QList<QAccessibleInterface*> selectedItems() const override {
        QAccessibleInterface* item = CurrentItem();
        return item ? QList<QAccessibleInterface*>{item} : QList<QAccessibleInterface*>{};
    }
    bool select(QAccessibleInterface*) override { return false; }
    bool unselect(QAccessibleInterface*) override { return false; }
    bool selectAll() override { return false; }
    bool clear() override { return false; }

private:
    QComboBox* combo() const { return static_cast<QComboBox*>(object()); }

    // The current item in the combo box's list.
    QAccessibleInterface* CurrentItem() const {
        QAccessibleInterface* list = child(0);
        QAccessibleTableInterface* table = list ? list->tableInterface() : nullptr;
        if (!table || combo()->currentIndex() < 0)
            return nullptr;
        return table->cellAt(combo()->currentIndex(), combo()->modelColumn());
    }
};

// Qt asks for each class of a widget's ancestry, most derived first; a combo
// box the teacher types in stays Qt's.
QAccessibleInterface* ComboBoxInterface(const QString& className, QObject* object) {
    if (className != QLatin1String("QComboBox"))
        return nullptr;
    auto* combo = qobject_cast<QComboBox*>(object);
    if (!combo || combo->isEditable())
        return nullptr;
    return new NamedComboBox(combo);
}

} // namespace

void InstallComboBoxReading() {
    QAccessible::installFactory(ComboBoxInterface);
}

#else

void InstallComboBoxReading() {}

#endif
