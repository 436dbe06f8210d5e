#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace ovira {

// Asks only when the mouse rests: arm() runs its request after the delay unless the mouse moved on (cancel or a
// newer arm) first. Each arm has a number; a reply belongs to what is shown only while isCurrent(its number).
class HoverDelay : public QObject {
public:
    explicit HoverDelay(int delayMs = 250, QObject* parent = nullptr);

    // Returns the number of this hover.
    quint64 arm(std::function<void(quint64 number)> ask);
    void cancel();
    bool isCurrent(quint64 number) const { return number == m_number && m_active; }

private:
    QTimer m_timer;
    std::function<void(quint64)> m_ask;
    quint64 m_number = 0;
    bool m_active = false;
};

} // namespace ovira
