#include "ui/hint_events.h"

#include <QToolTip>

namespace ovira {

void showHintAt(const QPoint& globalPos, const QString& hint, QWidget* shownOn)
{
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(globalPos, hint, shownOn);
}

} // namespace ovira
