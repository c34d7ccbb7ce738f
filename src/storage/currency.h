#pragma once

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace merkant {

// A money amount with four decimals, kept as the amount x 10000 in 64 bits.
class Currency {
public:
    constexpr Currency() = default;
    static constexpr Currency fromRaw(std::int64_t raw) { Currency c; c.m_raw = raw; return c; }
    // Rounds half away from zero to the fourth decimal.
    static Currency fromDouble(double value);
    // Reads "12,5", "12.5", "-3" or " 1 234,50 "; nullopt-like false when the text is no number.
    static bool fromText(const QString &text, Currency *out);

    // Like fromDouble, but nullopt for a value that is not finite or does not
    // fit the 64-bit scaled amount (fromDouble would wrap such a value).
    static std::optional<Currency> fromDoubleChecked(double value);
    static constexpr Currency max() { return fromRaw(INT64_MAX); }
    static constexpr Currency min() { return fromRaw(INT64_MIN); }

    constexpr std::int64_t raw() const { return m_raw; }
    double toDouble() const { return static_cast<double>(m_raw) / 10000.0; }

    Currency operator+(Currency o) const { return fromRaw(m_raw + o.m_raw); }
    Currency operator-(Currency o) const { return fromRaw(m_raw - o.m_raw); }
    Currency operator-() const { return fromRaw(-m_raw); }
    Currency &operator+=(Currency o) { m_raw += o.m_raw; return *this; }
    Currency &operator-=(Currency o) { m_raw -= o.m_raw; return *this; }
    auto operator<=>(const Currency &) const = default;

private:
    std::int64_t m_raw = 0;
};

// Arithmetic that reports an overflow instead of wrapping: nullopt when the
// result does not fit. The product rounds half away from zero to the fourth
// decimal (a quantity times a unit price).
std::optional<Currency> checkedAdd(Currency a, Currency b);
std::optional<Currency> checkedSub(Currency a, Currency b);
std::optional<Currency> checkedMul(Currency a, Currency b);
// The sum of all values, nullopt as soon as a partial sum overflows.
template <typename Range>
std::optional<Currency> checkedSum(const Range &values)
{
    Currency total;
    for (const Currency &v : values) {
        const std::optional<Currency> next = checkedAdd(total, v);
        if (!next) return std::nullopt;
        total = *next;
    }
    return total;
}

// The value as a decimal text with a point, no thousands separators and exactly
// `decimals` places (0..4); the last place is rounded half away from zero.
// Used for every number that goes into an SQL statement.
QString CurToStrUs(Currency value, int decimals);

// The value rounded to a multiple of 0.50 (halves rounded up in magnitude),
// returned in the same scaled units as the argument (amount x 10000).
double Zaokrouhli(Currency value);

} // namespace merkant
