#pragma once

// Amounts are stored in the database as doubles; every calculation reads them as fixed-point
// money in ten-thousandths, so that sums are exact and rounding is the same on every run.

#include <QVariant>

#include <compare>
#include <cstdint>

class Money {
public:
    static constexpr std::int64_t UnitsPerMain = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t units) { return Money(units); }

    // The double (or extended value) times 10 000, rounded to the nearest whole number with an
    // exact half to the even number.
    static Money fromDouble(long double value);
    // A stored amount: NULL reads as 0.
    static Money fromVariant(const QVariant& value);

    constexpr std::int64_t units() const { return m_units; }
    double toDouble() const { return static_cast<double>(m_units) / UnitsPerMain; }
    long double toLongDouble() const { return static_cast<long double>(m_units) / UnitsPerMain; }

    constexpr Money operator+(Money other) const { return Money(m_units + other.m_units); }
    constexpr Money operator-(Money other) const { return Money(m_units - other.m_units); }
    constexpr Money& operator+=(Money other) { m_units += other.m_units; return *this; }
    constexpr Money& operator-=(Money other) { m_units -= other.m_units; return *this; }
    constexpr auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(std::int64_t units) : m_units(units) {}
    std::int64_t m_units = 0;
};

// Cent rounding: x divided by the double 0.01 in extended precision, the quotient rounded to
// the nearest whole number (half to even), multiplied back by 0.01 and read as money. The
// quotient is formed from binary values, so decimal half cents go by their stored value:
// 2.675 gives 2.67, 1234.565 gives 1234.57, 0.005 gives 0.00.
Money centRound(long double x);

// The same rule with 0.001, for areas in square metres and lengths in metres.
double thousandthRound(long double x);
