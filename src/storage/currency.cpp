#include "storage/currency.h"

#include <cmath>

namespace merkant {

Currency Currency::fromDouble(double value)
{
    return fromRaw(static_cast<std::int64_t>(std::llround(value * 10000.0)));
}

bool Currency::fromText(const QString &text, Currency *out)
{
    QString t = text.trimmed();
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
    const std::int64_t step = kPow[4 - decimals];
    std::int64_t raw = value.raw();
    const bool negative = raw < 0;
    std::uint64_t mag = negative ? static_cast<std::uint64_t>(-(raw + 1)) + 1 : static_cast<std::uint64_t>(raw);
    mag = (mag + static_cast<std::uint64_t>(step) / 2) / static_cast<std::uint64_t>(step);
    const std::uint64_t scale = static_cast<std::uint64_t>(kPow[decimals]);
    const std::uint64_t whole = mag / scale;
    const std::uint64_t frac = mag % scale;
    QString s = QString::number(whole);
    if (decimals > 0)
        s += QChar('.') + QString::number(frac).rightJustified(decimals, QChar('0'));
    if (negative && mag != 0)
        s.prepend(QChar('-'));
    return s;
}

double Zaokrouhli(Currency value)
{
    const std::int64_t raw = value.raw();
    const std::int64_t half = 5000;
    const std::int64_t mag = raw < 0 ? -raw : raw;
    const std::int64_t rounded = (mag + half / 2) / half * half;
    return static_cast<double>(raw < 0 ? -rounded : rounded);
}

} // namespace merkant
