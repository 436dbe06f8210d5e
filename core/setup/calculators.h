#pragma once

#include <QString>

#include <optional>

namespace ovira {

// The flow-meter factor from the layout behind the meter: n emitters behind it, h emitters per hectare, l litres
// per pulse, t trees per hectare, and the unit the totals show in ("m3/ha": cubic metres per hectare per pulse;
// "l/tree": litres per tree per pulse, 0 without a tree count; any other unit 0). Rounded to 5 decimals, halves to
// even. None when n, h or l is not a number (the factor stays as it was); an empty text when n is 0 (no factor).
std::optional<QString> flowMeterFactor(const QString& n, const QString& h, const QString& l, const QString& t,
                                       const QString& unit);

// A number as typed in a calculator ("0.50", " 12 "); none when it is not one.
std::optional<double> calculatorNumber(const QString& text);
// A number written back as text: "0.5", "25000".
QString calculatorText(double value);

// The Faster/More wizard's choices.
enum class BottomSoilChoice { WhenTopsoilBelowRefill, Never, WhenBottomsoilBelowRefill };

// The Faster/More level for when the bottom soil is irrigated and whether each irrigation refills the full
// deficit or whole multiples of the top soil's refill line.
int fasterMoreLevel(BottomSoilChoice bottom, bool fullDeficit);

} // namespace ovira
