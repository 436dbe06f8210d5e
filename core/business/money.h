#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace ovira {

// A decimal number held as a scaled integer, so quantities and sums never pick up binary rounding. Only plain
// "." decimals are read: an optional "-", digits, at most one ".", digits; no blanks inside, exponent, "inf",
// "nan", "," or thousands separators.
class Decimal {
public:
    static constexpr int kMaxPlaces = 6;

    Decimal() = default;
    // nullopt for anything but a plain decimal, more than kMaxPlaces places or a value too large to hold.
    static std::optional<Decimal> parse(QStringView text);

    // Canonical text: no trailing zeros after the point, no lone point, no "-0" ("2.50" -> "2.5", "3.0" -> "3").
    QString text() const;
    // Exactly `places` places, rounded half away from zero.
    QString text(int places) const;

    bool isPositive() const { return m_scaled > 0; }
    bool isNegative() const { return m_scaled < 0; }
    // The places the text was written with, trailing zeros included ("2.50" -> 2).
    int writtenPlaces() const { return m_writtenPlaces; }

    friend bool operator==(const Decimal& a, const Decimal& b) { return a.m_scaled == b.m_scaled; }
    friend Decimal operator+(const Decimal& a, const Decimal& b);

private:
    qint64 m_scaled = 0; // value x 10^kMaxPlaces
    int m_writtenPlaces = 0;
};

// An amount of money: a Decimal of at most two places, shown with exactly two.
class Money {
public:
    Money() = default;
    // nullopt unless the text is a plain decimal with at most two places.
    static std::optional<Money> parse(QStringView text);
    QString text() const { return m_value.text(2); }
    bool isNegative() const { return m_value.isNegative(); }
    Decimal value() const { return m_value; }
    friend bool operator==(const Money& a, const Money& b) { return a.m_value == b.m_value; }
    friend Money operator+(const Money& a, const Money& b);

private:
    explicit Money(Decimal value) : m_value(value) {}
    Decimal m_value;
};

} // namespace ovira
