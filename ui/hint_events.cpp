/*
 * Puts texts into Qt's tooltip as plain text, converting only those Qt might take for markup, and
 * hides it for an empty hint.
 */
#include "ui/hint_events.h"

#include <QTextDocument>
#include <QToolTip>

namespace ovira {

QString plainHint(const QString& text)
{
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

void showHintAt(const QPoint& globalPos, const QString& hint, QWidget* shownOn)
{
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(globalPos, plainHint(hint), shownOn);
}

} // namespace ovira
