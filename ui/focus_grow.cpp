/*
 * Animates a box's fixed height between two values as the focus enters and leaves it. The event
 * filter picks the goal, growTo restarts the single animation towards it, and each animation step
 * sets the box's height.
 */
#include "ui/focus_grow.h"

#include <QEvent>
#include <QVariantAnimation>
#include <QWidget>

namespace ovira {

FocusGrow::FocusGrow(QWidget* box, int focusedHeight, int leftHeight)
    : QObject(box), m_box(box), m_animation(new QVariantAnimation(this)), m_focused(focusedHeight),
      m_left(leftHeight), m_target(leftHeight)
{
    m_box->setFixedHeight(leftHeight);
    m_animation->setDuration(200);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& height) { m_box->setFixedHeight(height.toInt()); });
    m_box->installEventFilter(this);
}

bool FocusGrow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box) {
        if (event->type() == QEvent::FocusIn)
            growTo(m_focused);
        else if (event->type() == QEvent::FocusOut)
            growTo(m_left);
    }
    return QObject::eventFilter(watched, event);
}

void FocusGrow::growTo(int height)
{
    // Compared with the goal, not the height shown, so a repeated request halfway does not restart
    // the animation.
    if (height == m_target)
        return;
    m_target = height;
    m_animation->stop();
    // The fixed height is the one shown, also before the box was first laid out.
    m_animation->setStartValue(m_box->minimumHeight());
    // If the focus leaves at 70 on the way from 30 to 90, the box runs from 70 back to 30.
    m_animation->setEndValue(height);
    m_animation->start();
}

} // namespace ovira

#include "moc_focus_grow.cpp"
