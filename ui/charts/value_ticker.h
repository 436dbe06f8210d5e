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
    // A fixed distance between ticks; 0 lets the ticker choose one (never finer than the labels' last decimal).
    void setStep(double step) { fixedStep = step; }
    double step() const { return fixedStep; }

protected:
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;
    double getTickStep(const QCPRange& range) override;

private:
    int decimals;
    bool fixed;
    bool grouped;
    double fixedStep = 0;
};

} // namespace ovira
