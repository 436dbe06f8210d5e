#pragma once

#include "ui/charts/qcustomplot_include.h"

namespace ovira {

// Value-axis labels with thousands grouped by "," and "." before the decimals: up to `decimals` of them,
// or always that many when `fixed` ("#,##0.#" is 1 not fixed, "0.00" is 2 fixed without grouping).
class ValueTicker : public QCPAxisTicker {
public:
    ValueTicker(int decimals, bool fixed, bool grouped = true) : decimals(decimals), fixed(fixed), grouped(grouped) {}
    void setFormat(int newDecimals, bool newFixed, bool newGrouped)
    {
        decimals = newDecimals;
        fixed = newFixed;
        grouped = newGrouped;
    }
    static QString format(double value, int decimals, bool fixed, bool grouped);

protected:
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;

private:
    int decimals;
    bool fixed;
    bool grouped;
};

} // namespace ovira
