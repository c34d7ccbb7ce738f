/*
 * Tests exact conversion of Czech number text to Currency across its whole 64-bit raw range, and
 * the checked add, subtract, multiply, sum and double conversions, where each case shown that
 * overflows gives std::nullopt. Raw values are ten-thousandths, so the largest text is the largest
 * int64 with four decimals.
 */
#include "storage/currency.h"
#include "storage/czechformat.h"

#include <gtest/gtest.h>

#include <vector>

using namespace merkant;

namespace {

TEST(CzechNumber, ReadsTheFullRangeOfCurrencyExactly)
{
    // Exact digits, no detour through a double.
    EXPECT_EQ(parseCzechNumber(QStringLiteral("922 337 203 685 477,5807")), Currency::max());
    EXPECT_EQ(parseCzechNumber(QStringLiteral("-922337203685477,5808")), Currency::min());
    // One raw unit past the maximum is refused, not clamped.
    EXPECT_EQ(parseCzechNumber(QStringLiteral("922337203685477,5808")), std::nullopt);
    EXPECT_EQ(parseCzechNumber(QStringLiteral("123456789012,3456")), Currency::fromRaw(1234567890123456LL));
    // A fifth decimal rounds half away from zero: 0,00005 → raw 1 and -0,00005 → raw -1, while
    // 0,00004999 drops to zero.
    EXPECT_EQ(parseCzechNumber(QStringLiteral("0,00005")), Currency::fromRaw(1));
    EXPECT_EQ(parseCzechNumber(QStringLiteral("-0,00005")), Currency::fromRaw(-1));
    EXPECT_EQ(parseCzechNumber(QStringLiteral("0,00004999")), Currency());
    EXPECT_EQ(parseCzechNumber(QString()), std::nullopt);
}

TEST(CurrencyArithmetic, OverflowIsReportedNotWrapped)
{
    const Currency big = Currency::fromRaw(INT64_MAX - 5);
    EXPECT_EQ(checkedAdd(big, Currency::fromRaw(5)), Currency::max());
    EXPECT_EQ(checkedAdd(big, Currency::fromRaw(6)), std::nullopt);
    EXPECT_EQ(checkedSub(Currency::min(), Currency::fromRaw(1)), std::nullopt);
    EXPECT_EQ(checkedSub(Currency::fromRaw(30000), Currency::fromRaw(50000)), Currency::fromRaw(-20000));

    // 999 999 999 units at 999 999 999 Kč is far beyond what a Currency holds.
    const Currency nines = Currency::fromRaw(999'999'999LL * 10000);
    EXPECT_EQ(checkedMul(nines, nines), std::nullopt);
    EXPECT_EQ(checkedMul(nines, Currency::fromRaw(-10000)), -nines);
    // 2,5 x 1,0001 = 2,50025 -> 2,5003 (half away from zero), also below zero.
    EXPECT_EQ(checkedMul(Currency::fromRaw(25000), Currency::fromRaw(10001)), Currency::fromRaw(25003));
    EXPECT_EQ(checkedMul(Currency::fromRaw(-25000), Currency::fromRaw(10001)), Currency::fromRaw(-25003));

    const std::vector<Currency> fits{Currency::fromRaw(INT64_MAX / 2), Currency::fromRaw(INT64_MAX / 2)};
    EXPECT_EQ(checkedSum(fits), Currency::fromRaw(INT64_MAX / 2 * 2));
    // Overflow is caught at each step. Max + 1 already fails, even though the later -5 would bring
    // the total back into range.
    const std::vector<Currency> tooMuch{Currency::max(), Currency::fromRaw(1), Currency::fromRaw(-5)};
    EXPECT_EQ(checkedSum(tooMuch), std::nullopt);

    EXPECT_EQ(Currency::fromDoubleChecked(99999999999999999.0), std::nullopt);
    EXPECT_EQ(Currency::fromDoubleChecked(std::numeric_limits<double>::infinity()), std::nullopt);
    // 2895,880231 is raw 28958802.31, which rounds down to 28958802.
    EXPECT_EQ(Currency::fromDoubleChecked(2895.880231), Currency::fromRaw(28958802));
}

} // namespace
