#include "reports/report_buttons.h"

#include "ui/pressable_widget.h"
#include "ui/shared_helpers.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// A click on a label, which has no clicked signal of its own.
class ClickFilter : public QObject {
public:
    ClickFilter(QLabel* label, std::function<void()> action) : QObject(label), m_action(std::move(action))
    {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            m_action();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_action;
};

} // namespace

void makeLinkLabel(QLabel* label, std::function<void()> action)
{
    new ClickFilter(label, action);
    makePressable(label, std::move(action));
}

int atLeastItsHint(const QWidget* control, int designWidth)
{
    return std::max(designWidth, control->sizeHint().width());
}

QPushButton* reportGreenButton(const QString& text, int width, QWidget* parent)
{
    auto* button = new QPushButton(translated(text), parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(u"QPushButton { background: #2e9d4a; color: white; padding: 4px 8px; }"_s);
    // The style sheet's padding counts in the hint, so it is read after the sheet is set.
    button->setFixedWidth(atLeastItsHint(button, width));
    return button;
}

} // namespace ovira
