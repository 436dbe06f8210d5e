#include "reports/report_buttons.h"

#include "ui/shared_helpers.h"

#include <QPushButton>

#include <algorithm>

namespace ovira {

using namespace Qt::StringLiterals;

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
