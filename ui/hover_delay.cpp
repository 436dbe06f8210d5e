/*
 * Runs a request once its delay has passed; each arm and cancel raises the number, so a reply to
 * an earlier hover no longer counts as current.
 */
#include "ui/hover_delay.h"

namespace ovira {

HoverDelay::HoverDelay(int delayMs, QObject* parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(delayMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_ask)
            m_ask(m_number);
    });
}

quint64 HoverDelay::arm(std::function<void(quint64)> ask)
{
    ++m_number;
    m_active = true;
    m_ask = std::move(ask);
    m_timer.start();
    return m_number;
}

void HoverDelay::cancel()
{
    ++m_number;
    m_active = false;
    m_ask = nullptr;
    m_timer.stop();
}

} // namespace ovira
