#include "ui/pressable_widget.h"

#include "ui/painted_items_accessible.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

namespace ovira {

namespace {

// What a press of each pressable widget runs; read and written on the main thread only.
QHash<const QObject*, std::function<void()>>& presses()
{
    static QHash<const QObject*, std::function<void()>> all;
    return all;
}

void runPress(const QObject* widget)
{
    // A copy: the press may take the widget down, and its entry with it.
    if (const auto found = presses().constFind(widget); found != presses().cend()) {
        const std::function<void()> press = *found;
        press();
    }
}

QToolButton* menuButton(QWidget* widget)
{
    auto* tool = qobject_cast<QToolButton*>(widget);
    return tool && tool->menu() ? tool : nullptr;
}

class PressableAccessible : public QAccessibleWidget {
public:
    explicit PressableAccessible(QWidget* widget)
        : QAccessibleWidget(widget, menuButton(widget) ? QAccessible::ButtonMenu : QAccessible::Button)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        QString said = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && said.isEmpty()) {
            if (const auto* label = qobject_cast<const QLabel*>(widget()))
                said = label->text();
            else if (const auto* button = qobject_cast<const QAbstractButton*>(widget()))
                said = button->text();
            said.remove(u'&');
        }
        return said;
    }
    // A widget hidden (a right hides some) or disabled offers no press.
    QStringList actionNames() const override
    {
        if (!widget()->isEnabled() || !widget()->isVisibleTo(widget()->window()))
            return QAccessibleWidget::actionNames();
        QStringList names{pressAction()};
        if (menuButton(widget()))
            names << showMenuAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& actionName) override
    {
        if (!widget()->isEnabled() || !widget()->isVisibleTo(widget()->window()))
            return;
        if (actionName == pressAction())
            runPress(widget());
        else if (actionName == showMenuAction() && menuButton(widget()))
            menuButton(widget())->showMenu();
        else
            QAccessibleWidget::doAction(actionName);
    }
};

QAccessibleInterface* pressableFactory(const QString&, QObject* object)
{
    // Asked for objects still being built or already going: only the address is looked at before it is known to be
    // one of ours, which are widgets.
    if (!object || !presses().contains(object))
        return nullptr;
    return new PressableAccessible(static_cast<QWidget*>(object));
}

// Space and Enter on a widget that is no button press it, as they would a button.
class PressKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
                runPress(watched);
                return true;
            }
        }
        return false;
    }
};

} // namespace

void makePressable(QWidget* widget, std::function<void()> press)
{
    static const bool installed = [] {
        QAccessible::installFactory(pressableFactory);
        return true;
    }();
    Q_UNUSED(installed);
    presses().insert(widget, std::move(press));
    QObject::connect(widget, &QObject::destroyed, [widget] { presses().remove(widget); });
    if (!qobject_cast<QAbstractButton*>(widget)) {
        widget->setFocusPolicy(Qt::StrongFocus);
        widget->installEventFilter(new PressKeys(widget));
    }
    forgetEarlyAccessibleInterface(widget);
}

} // namespace ovira
