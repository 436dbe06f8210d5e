#include "ui/charts/value_ticker.h"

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

QString ValueTicker::getTickLabel(double tick, const QLocale&, QChar, int)
{
    return format(tick, decimals, fixed, grouped);
}

} // namespace ovira
