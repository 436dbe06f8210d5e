#include "ui/charts/value_ticker.h"

#include <algorithm>
#include <cmath>

namespace ovira {

QString ValueTicker::format(double value, int decimals, bool fixed, bool grouped)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(grouped ? QLocale::NumberOptions() : QLocale::OmitGroupSeparator);
    const double scale = std::pow(10.0, decimals);
    double rounded = std::nearbyint(value * scale) / scale;
    if (rounded == 0)
        rounded = 0; // no "-0"
    QString text = c.toString(rounded, 'f', decimals);
    if (!fixed && decimals > 0) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

double ValueTicker::getTickStep(const QCPRange& range)
{
    if (fixedStep > 0 && range.size() / fixedStep <= 200)
        return fixedStep;
    // A step finer than the labels show would give two ticks the same label, or labels that lie (0.25 as "0.2").
    const double finest = std::pow(10.0, -decimals);
    double step = std::max(QCPAxisTicker::getTickStep(range), finest);
    // The ticker likes steps of 2.5: with one decimal fewer than that needs, 5 reads true.
    const double multiple = step / finest;
    if (std::abs(multiple - std::round(multiple)) > 1e-6)
        step *= 2;
    return step;
}

QString ValueTicker::getTickLabel(double tick, const QLocale&, QChar, int)
{
    return format(tick, decimals, fixed, grouped);
}

} // namespace ovira
