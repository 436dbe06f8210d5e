#pragma once

#include <QEvent>
#include <QHelpEvent>
#include <QPoint>
#include <QString>

class QWidget;

namespace ovira {

// Text from the service as a hint or label shows it: Qt reads a text that looks like markup as markup (a name
// "<b>Noord</b>" in bold, "<img src=file:...>" loading a picture), so such a text becomes markup that shows it
// letter for letter. Any other text stays as it is.
QString plainHint(const QString& text);

// Shows `hint` as plain text at a global position over `shownOn`, or hides the tooltip when there is no hint, so
// that moving from a hinted spot to a bare one never leaves the old hint standing.
void showHintAt(const QPoint& globalPos, const QString& hint, QWidget* shownOn);

// Answers the tooltip event of a painted widget with the hint `hintAt(pos)` gives for the pointer's position
// (widget coordinates of the event). False for any other event, which the caller passes on.
template <typename HintAt> bool answerHintEvent(QEvent* event, QWidget* shownOn, HintAt&& hintAt)
{
    if (event->type() != QEvent::ToolTip)
        return false;
    const auto* help = static_cast<const QHelpEvent*>(event);
    showHintAt(help->globalPos(), hintAt(help->pos()), shownOn);
    return true;
}

} // namespace ovira
