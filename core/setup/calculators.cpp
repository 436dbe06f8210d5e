/*
 * Reads the figures typed into the calculators and writes results back as text. Typed text goes
 * through one parser that lets only finite numbers pass, and results leave through one formatter,
 * so the flow-meter factor and plain numbers are written alike. The Faster/More level is a
 * separate lookup. Nothing is kept between calls.
 */
#include "core/setup/calculators.h"

#include "core/convert/numbers.h"

#include <QLocale>

#include <cmath>

namespace ovira {

using namespace Qt::StringLiterals;

std::optional<double> calculatorNumber(const QString& text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

namespace {

// Fixed notation without trailing zeros: "0.00002", not "2e-05".
QString plainText(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(u'.')) {
        // Zeros are cut only behind a decimal point: "0.50000" becomes "0.5", but a whole "100"
        // would shrink to "1".
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // A tiny negative value is written as "-0.00000", which the stripping above leaves as "-0".
    return text == u"-0"_s ? u"0"_s : text;
}

} // namespace

QString calculatorText(double value)
{
    return plainText(value, 10);
}

std::optional<QString> flowMeterFactor(const QString& n, const QString& h, const QString& l, const QString& t,
                                       const QString& unit)
{
    const std::optional<double> emitters = calculatorNumber(n);
    const std::optional<double> perHectare = calculatorNumber(h);
    const std::optional<double> litres = calculatorNumber(l);
    if (!emitters || !perHectare || !litres)
        return std::nullopt;
    // No emitters behind the meter leaves nothing to share a pulse between.
    if (*emitters == 0)
        return QString();
    double factor = 0;
    if (unit.compare(u"m3/ha"_s, Qt::CaseInsensitive) == 0) {
        factor = *litres / *emitters * *perHectare / 1000;
    } else if (unit.compare(u"l/tree"_s, Qt::CaseInsensitive) == 0) {
        const std::optional<double> trees = calculatorNumber(t);
        if (trees && *trees > 0)
            factor = *litres / *emitters * *perHectare / *trees;
    }
    // A half at the sixth decimal arrives a hair off in binary; it is taken as the half it stands for.
    double scaled = factor * 100000;
    // With scaled at 12.49999999 the half is 12.5, only 1e-8 away, so scaled becomes 12.5;
    // half-even rounding then gives 12 and the factor 0.00012.
    const double half = std::floor(scaled) + 0.5;
    if (std::abs(scaled - half) < 1e-7)
        scaled = half;
    return plainText(roundHalfEven(scaled) / 100000, 5);
}

int fasterMoreLevel(BottomSoilChoice bottom, bool fullDeficit)
{
    switch (bottom) {
    case BottomSoilChoice::WhenBottomsoilBelowRefill:
        return fullDeficit ? 3 : 2;
    case BottomSoilChoice::WhenTopsoilBelowRefill:
        return fullDeficit ? 1 : 0;
    // Never shares the return below, which also answers for a value outside the enum.
    case BottomSoilChoice::Never:
        break;
    }
    return fullDeficit ? 5 : 4;
}

} // namespace ovira
