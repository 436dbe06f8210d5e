/*
 * Stores each changed value before announcing it, so a slot that reads the window back gets the
 * new one.
 */
#include "ui/charts/view_window.h"

#include <cmath>

namespace ovira {

void ViewWindow::SetViewEndDate(double endDate)
{
    // NaN never equals itself, so the equality test alone would let it through on every call.
    if (!std::isfinite(endDate) || endDate == m_endDate)
        return;
    m_endDate = endDate;
    Q_EMIT endDateChanged(endDate);
}

void ViewWindow::SetViewLength(int days)
{
    if (days == m_length)
        return;
    m_length = days;
    Q_EMIT lengthChanged(days);
}

} // namespace ovira

#include "moc_view_window.cpp"
