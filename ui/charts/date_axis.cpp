#include "ui/charts/date_axis.h"

#include "core/convert/dates.h"
#include "core/convert/numbers.h"

#include <QLocale>

#include <array>
#include <cmath>

namespace ovira {

namespace {

constexpr double hour = 1.0 / 24.0;
// How far a time label may reach left of the plot, into the value axis' room.
constexpr int kLeftOverhang = 4;
// Sub-day steps that divide a day evenly, so every tick lands on the same clock times each day.
constexpr std::array<double, 8> hourSteps{1 * hour, 2 * hour, 3 * hour, 4 * hour, 6 * hour, 8 * hour, 12 * hour, 1.0};
constexpr std::array<double, 9> daySteps{1, 2, 3, 7, 14, 28, 56, 91, 182};

} // namespace

double graphDateIncrement(double minimum, double maximum, double viewLength)
{
    const double fourteenth = (maximum - minimum) / 14.0;
    if (viewLength > 2)
        return roundHalfEven(fourteenth);
    return roundHalfEven(fourteenth * 100.0) / 100.0;
}

double DateTicker::calendarStep(double span) const
{
    if (increment >= 1)
        return std::round(increment);
    if (increment > 0) {
        for (double step : hourSteps)
            if (step >= increment - 1e-9)
                return step;
        return 1;
    }
    // Chosen: the smallest calendar step that keeps the ticks near the wished count.
    const double wished = span / std::max(1, tickCount());
    for (double step : hourSteps)
        if (step >= wished)
            return step;
    for (double step : daySteps)
        if (step >= wished)
            return step;
    return std::ceil(wished / 365.0) * 365.0;
}

QString DateTicker::label(double tick, double step)
{
    const double minutes = std::round((tick - std::floor(tick)) * 24 * 60);
    if (step >= 1 - 1e-9 || minutes == 0 || minutes == 24 * 60)
        return formatDate(tick);
    const int m = int(minutes);
    return QStringLiteral("%1:%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
}

QString DateTicker::labelFor(double tick) const
{
    switch (labels) {
    case Labels::Clock: {
        const double minutes = std::round((tick - std::floor(tick)) * 24 * 60);
        const int m = int(minutes) % (24 * 60);
        return QStringLiteral("%1:%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
    }
    case Labels::Month: return QLocale::c().monthName(toQDate(tick).month(), QLocale::ShortFormat);
    case Labels::DayMonth: {
        const QDate day = toQDate(tick);
        return QStringLiteral("%1 %2")
            .arg(day.day(), 2, 10, QLatin1Char('0'))
            .arg(QLocale::c().monthName(day.month(), QLocale::ShortFormat));
    }
    case Labels::Calendar: break;
    }
    return label(tick, currentStep);
}

QString DateTicker::widestLabel() const
{
    switch (labels) {
    case Labels::Clock: return QStringLiteral("00:00");
    case Labels::Month: return QStringLiteral("May");
    case Labels::DayMonth: return QStringLiteral("00 May");
    case Labels::Calendar: break;
    }
    return QStringLiteral("0000/00/00");
}

double DateTicker::getTickStep(const QCPRange& range)
{
    // Months are not all of one length: their ticks come from the calendar (monthTicks).
    currentStep = labels == Labels::Month ? 30 : calendarStep(range.size());
    return currentStep;
}

QVector<double> DateTicker::monthTicks(const QCPRange& range) const
{
    QVector<double> ticks;
    const QDate first = toQDate(range.lower);
    const QDate last = toQDate(range.upper);
    if (!first.isValid() || !last.isValid() || first.daysTo(last) > 366 * 50)
        return ticks;
    for (QDate month(first.year(), first.month(), 1); month <= last; month = month.addMonths(1))
        if (const double day = toDays(month); day >= range.lower - 1e-9 && day <= range.upper + 1e-9)
            ticks.append(day);
    return ticks;
}

int DateTicker::getSubTickCount(double tickStep)
{
    Q_UNUSED(tickStep)
    return 0;
}

QString DateTicker::getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision)
{
    Q_UNUSED(locale)
    Q_UNUSED(formatChar)
    Q_UNUSED(precision)
    if (stride > 1) {
        const QDate date = toQDate(tick);
        const qint64 index = labels == Labels::Month ? qint64(date.year()) * 12 + date.month() - 1
                                                     : std::llround(tick / currentStep);
        if (index % stride != 0)
            return {};
    }
    QString text = labelFor(tick);
    // A label centred on a tick near the chart's right edge would be cut there, and one near the plot's left end
    // would run under the value axis' lowest label: either is left out instead. Only for the range the axis
    // draws; labels asked for another range have no place on it.
    if (axis && axis->axisRect() && axis->parentPlot() && !text.isEmpty() && axis->axisRect()->width() > 0 &&
        tickRange.size() > 0 && tickRange == axis->range()) {
        const QRect plot = axis->axisRect()->rect();
        const double at = plot.left() + (tick - tickRange.lower) / tickRange.size() * plot.width();
        const double half = QFontMetrics(axis->tickLabelFont()).horizontalAdvance(text) / 2.0;
        const QRect chart = axis->parentPlot()->viewport();
        if (at - half < std::max(chart.left(), plot.left() - kLeftOverhang) || at + half > chart.right() + 1)
            return {};
    }
    return text;
}

QVector<double> DateTicker::createTickVector(double tickStep, const QCPRange& range)
{
    QVector<double> ticks;
    if (!(tickStep > 0) || !std::isfinite(range.lower) || !std::isfinite(range.upper))
        return ticks;
    tickRange = range;
    if (labels == Labels::Month) {
        ticks = monthTicks(range);
    } else {
        ticks = stepTicks(tickStep, range);
    }
    stride = 1;
    if (axis && axis->axisRect() && !ticks.isEmpty()) {
        const double room = axis->axisRect()->width();
        const double labelWidth = QFontMetrics(axis->tickLabelFont()).horizontalAdvance(widestLabel()) + 10;
        if (room > 0)
            stride = std::max(1, int(std::ceil(double(ticks.size()) * labelWidth / room)));
    }
    return ticks;
}

QVector<double> DateTicker::stepTicks(double tickStep, const QCPRange& range)
{
    QVector<double> ticks;
    // Whole-day steps count from day 0 and hour steps from midnight, in whole seconds, so ticks are
    // exact calendar instants rather than sums of rounded fractions.
    const qint64 stepSeconds = qint64(std::llround(tickStep * 86400));
    if (stepSeconds <= 0)
        return ticks;
    const qint64 first = qint64(std::ceil(range.lower * 86400 / double(stepSeconds) - 1e-9));
    const qint64 last = qint64(std::floor(range.upper * 86400 / double(stepSeconds) + 1e-9));
    if (last - first > 10000)
        return ticks;
    for (qint64 i = first; i <= last; ++i)
        ticks.append(double(i * stepSeconds) / 86400.0);
    return ticks;
}

} // namespace ovira
