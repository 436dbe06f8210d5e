#include "core/setup/calculators.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

struct FactorCase {
    const char16_t* n;
    const char16_t* h;
    const char16_t* l;
    const char16_t* t;
    const char16_t* unit;
    std::optional<QString> factor;
};

TEST(FlowMeterFactor, WorkedOutByUnitRoundedHalfToEven)
{
    const FactorCase cases[] = {
        {u"1000", u"25000", u"10", u"", u"m3/ha", u"0.25"_s},
        {u"1000", u"25000", u"10", u"5000", u"L/TREE", u"0.05"_s},
        {u"1000", u"25000", u"10", u"", u"l/tree", u"0"_s},  // no trees per hectare
        {u"1000", u"25000", u"10", u"0", u"l/tree", u"0"_s},
        {u"3", u"1000", u"1", u"", u"m3/ha", u"0.33333"_s},  // a third, to 5 decimals
        {u"1000", u"25000", u"10", u"", u"", u"0"_s},        // no unit chosen
        // Exact halves at the sixth decimal go to the even neighbour.
        {u"1", u"1", u"0.000025", u"1", u"l/tree", u"0.00002"_s},
        {u"1", u"1", u"0.000035", u"1", u"l/tree", u"0.00004"_s},
        {u"40", u"1", u"1", u"", u"m3/ha", u"0.00002"_s},
        // No emitters behind the meter: no factor, and nothing is divided by zero.
        {u"0", u"25000", u"10", u"5000", u"m3/ha", QString()},
        // A value that is no number leaves the factor as it was.
        {u"many", u"25000", u"10", u"", u"m3/ha", std::nullopt},
        {u"1000", u"", u"10", u"", u"m3/ha", std::nullopt},
    };
    for (const FactorCase& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.n).toStdString() + " " + QString::fromUtf16(c.l).toStdString());
        EXPECT_EQ(flowMeterFactor(QString::fromUtf16(c.n), QString::fromUtf16(c.h), QString::fromUtf16(c.l),
                                  QString::fromUtf16(c.t), QString::fromUtf16(c.unit)),
                  c.factor);
    }
    EXPECT_EQ(calculatorText(*calculatorNumber(u"0.50"_s)), u"0.5"_s);
    EXPECT_EQ(calculatorText(*calculatorNumber(u" 25000 "_s)), u"25000"_s);
}

TEST(FasterMoreLevel, ByBottomSoilAndAmount)
{
    EXPECT_EQ(fasterMoreLevel(BottomSoilChoice::WhenBottomsoilBelowRefill, true), 3);
    EXPECT_EQ(fasterMoreLevel(BottomSoilChoice::WhenBottomsoilBelowRefill, false), 2);
    EXPECT_EQ(fasterMoreLevel(BottomSoilChoice::WhenTopsoilBelowRefill, true), 1);
    EXPECT_EQ(fasterMoreLevel(BottomSoilChoice::WhenTopsoilBelowRefill, false), 0);
    EXPECT_EQ(fasterMoreLevel(BottomSoilChoice::Never, true), 5);
    EXPECT_EQ(fasterMoreLevel(BottomSoilChoice::Never, false), 4);
}

} // namespace
} // namespace ovira
