#pragma once

#include <QObject>

namespace ovira {

// The stretch of time every time chart of the program shows: a last moment and a number of whole days
// before it. Only the two setters change it; the page shown re-applies it to its charts when told.
class ViewWindow : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    double fViewEndDate() const { return m_endDate; } // day count
    int fViewLength() const { return m_length; }
    double viewStart() const { return m_endDate - m_length; }

    // An equal value changes nothing and tells nobody.
    void SetViewEndDate(double endDate);
    void SetViewLength(int days);

Q_SIGNALS:
    void endDateChanged(double endDate);
    void lengthChanged(int days);

private:
    double m_endDate = 0;
    int m_length = 0;
};

} // namespace ovira
