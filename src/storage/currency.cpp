/*
 * Converts Currency to and from doubles and text, does overflow-checked arithmetic on the raw
 * 64-bit scaled amount, and formats amounts for SQL. Plain conversion rounds with llround. The
 * checked forms refuse non-finite values and any result outside the 64-bit range instead of
 * wrapping.
 */
#include "storage/currency.h"

#include <cmath>

namespace merkant {

Currency Currency::fromDouble(double value)
{
    return fromRaw(static_cast<std::int64_t>(std::llround(value * 10000.0)));
}

std::optional<Currency> Currency::fromDoubleChecked(double value)
{
    if (!std::isfinite(value)) return std::nullopt;
    const double scaled = std::round(value * 10000.0);
    // 2^63 is exactly representable; every double below it converts safely.
    if (scaled >= 9223372036854775808.0 || scaled < -9223372036854775808.0) return std::nullopt;
    return fromRaw(static_cast<std::int64_t>(scaled));
}

std::optional<Currency> checkedAdd(Currency a, Currency b)
{
    std::int64_t r = 0;
    if (__builtin_add_overflow(a.raw(), b.raw(), &r)) return std::nullopt;
    return Currency::fromRaw(r);
}

std::optional<Currency> checkedSub(Currency a, Currency b)
{
    std::int64_t r = 0;
    if (__builtin_sub_overflow(a.raw(), b.raw(), &r)) return std::nullopt;
    return Currency::fromRaw(r);
}

std::optional<Currency> checkedMul(Currency a, Currency b)
{
    // A product of two raw amounts has eight decimals, so it is computed in 128 bits and divided
    // by 10000, rounding half away from zero: 2.5 x 1.0001 is 25000 x 10001 = 250025000, which
    // gives 25003 (2.5003).
    const __int128 product = static_cast<__int128>(a.raw()) * b.raw();
    const __int128 mag = product < 0 ? -product : product;
    const __int128 scaled = (mag + 5000) / 10000;
    const __int128 r = product < 0 ? -scaled : scaled;
    if (r > INT64_MAX || r < INT64_MIN) return std::nullopt;
    return Currency::fromRaw(static_cast<std::int64_t>(r));
}

bool Currency::fromText(const QString &text, Currency *out)
{
    QString t = text.trimmed();
    // Spaces and no-break spaces are removed and a comma becomes a point, so " 1 234,50 " reads as
    // 1234.5.
    t.remove(QChar(' '));
    t.remove(QChar(0x00A0));
    t.replace(QChar(','), QChar('.'));
    if (t.isEmpty())
        return false;
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    if (out)
        *out = fromDouble(d);
    return true;
}

QString CurToStrUs(Currency value, int decimals)
{
    if (decimals < 0)
        decimals = 0;
    if (decimals > 4)
        decimals = 4;
    static constexpr std::int64_t kPow[] = {1, 10, 100, 1000, 10000};
    // step is the number of raw units per last written place: three decimals give a step of 10.
    const std::int64_t step = kPow[4 - decimals];
    std::int64_t raw = value.raw();
    const bool negative = raw < 0;
    // The magnitude is taken as -(raw + 1) + 1 in unsigned arithmetic, so INT64_MIN does not
    // overflow.
    std::uint64_t mag = negative ? static_cast<std::uint64_t>(-(raw + 1)) + 1 : static_cast<std::uint64_t>(raw);
    // Rounds half away from zero: raw 123456 with three decimals becomes 12346, split into 12 and
    // 346 and written as 12.346.
    mag = (mag + static_cast<std::uint64_t>(step) / 2) / static_cast<std::uint64_t>(step);
    const std::uint64_t scale = static_cast<std::uint64_t>(kPow[decimals]);
    const std::uint64_t whole = mag / scale;
    const std::uint64_t frac = mag % scale;
    // Written backwards into a buffer: every statement that posts stock formats several.
    char buffer[32];
    char *end = buffer + sizeof buffer;
    char *p = end;
    std::uint64_t f = frac;
    for (int i = 0; i < decimals; ++i, f /= 10) *--p = static_cast<char>('0' + f % 10);
    if (decimals > 0) *--p = '.';
    std::uint64_t w = whole;
    do {
        *--p = static_cast<char>('0' + w % 10);
        w /= 10;
    } while (w != 0);
    // The sign is dropped when rounding reached zero: raw -4 with three decimals writes "0.000",
    // not "-0.000".
    if (negative && mag != 0) *--p = '-';
    return QString::fromLatin1(p, end - p);
}

double Zaokrouhli(Currency value)
{
    const std::int64_t raw = value.raw();
    const std::int64_t half = 5000;
    const std::int64_t mag = raw < 0 ? -raw : raw;
    // half is 0.50 in raw units: 1.25 (12500) becomes (12500 + 2500) / 5000 * 5000 = 15000, and
    // 1.24 (12400) becomes 10000.
    const std::int64_t rounded = (mag + half / 2) / half * half;
    return static_cast<double>(raw < 0 ? -rounded : rounded);
}

} // namespace merkant
