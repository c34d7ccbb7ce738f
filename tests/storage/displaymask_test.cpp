#include "storage/displaymask.h"

#include <gtest/gtest.h>

using merkant::formatMask;

namespace {

struct MaskCase {
    double value;
    const char *mask;
    const char *expected;   // '_' stands for the no-break thousands separator
};

QString expected(const char *text)
{
    QString s = QString::fromUtf8(text);
    s.replace(u'_', merkant::kThousandsSeparator);
    return s;
}

class DisplayMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(DisplayMaskTest, FormatsWithCzechSeparators)
{
    const MaskCase &c = GetParam();
    EXPECT_EQ(formatMask(c.value, QString::fromUtf8(c.mask)), expected(c.expected))
        << c.value << " with " << c.mask;
}

INSTANTIATE_TEST_SUITE_P(Masks, DisplayMaskTest, ::testing::Values(
    // the quantity and price columns
    MaskCase{1234567.891, ",0.00;-,0.00", "1_234_567,89"},
    MaskCase{-1234.5, ",0.00;-,0.00", "-1_234,50"},
    MaskCase{0.0, ",0.00;-,0.00", "0,00"},
    MaskCase{999.995, ",0.00;-,0.00", "1_000,00"},
    MaskCase{2.675, ",0.00;-,0.00", "2,68"},            // half away from zero on the decimal text
    MaskCase{-2.675, ",0.00;-,0.00", "-2,68"},
    MaskCase{-0.004, ",0.00;-,0.00", "0,00"},           // never "-0,00"
    MaskCase{0.3, ",0.00;-,0.00", "0,30"},
    MaskCase{123.0, ",0.00;-,0.00", "123,00"},
    MaskCase{1000.0, ",0.00;-,0.00", "1_000,00"},
    // VAT percent: whole, no scaling by 100
    MaskCase{21.0, ",0 %;-,0 %", "21 %"},
    MaskCase{15.5, ",0 %;-,0 %", "16 %"},
    MaskCase{0.0, ",0 %;-,0 %", "0 %"},
    // whole crowns
    MaskCase{1234567.5, ",0 Kč;-,0 Kč", "1_234_568 Kč"},
    MaskCase{-1500.4, ",0 Kč;-,0 Kč", "-1_500 Kč"},
    // four decimals and the counter
    MaskCase{1234.56789, ",0.0000;-,0.0000", "1_234,5679"},
    MaskCase{60.0, ",0;-,0", "60"},
    MaskCase{12345.0, ",0;-,0", "12_345"},
    // one section puts the minus itself; no comma means no grouping
    MaskCase{-1234.5, "0.00", "-1234,50"},
    // optional decimals and digits
    MaskCase{2.5, "0.##", "2,5"},
    MaskCase{2.0, "0.##", "2"},
    MaskCase{0.5, "#.00", ",50"},
    MaskCase{7.0, "000", "007"},
    // a zero section and quoted text
    MaskCase{0.0, ",0.00;-,0.00;'nic'", "nic"},
    MaskCase{5.0, "'cena: '0.00", "cena: 5,00"},
    // a negative section without its own minus prints the absolute value with its text
    MaskCase{-3.0, "0;(0)", "(3)"}));

TEST(DisplayMask, NotANumberPrintsNothing)
{
    EXPECT_EQ(formatMask(std::nan(""), ",0.00"), QString());
    EXPECT_EQ(formatMask(INFINITY, ",0.00"), QString());
}

} // namespace
