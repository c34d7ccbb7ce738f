// Money values as SQL text, rounding to fifty hundredths, Czech number forms
// and Windows-style paths on a case-sensitive file system.

#include "storage/currency.h"
#include "storage/czechformat.h"
#include "storage/paths.h"
#include "storage/resultset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace merkant;

namespace {

TEST(Currency, CurToStrUsWritesPointDecimalsAndRoundsHalfAway)
{
    struct Case { double value; int decimals; const char *text; };
    const Case cases[] = {{0, 4, "0.0000"},        {12.5, 3, "12.500"},    {-0.00005, 4, "-0.0001"}, {2.5, 0, "3"},
                          {-2.5, 0, "-3"},         {1234567.891, 2, "1234567.89"}, {0.0049, 2, "0.00"},  {0.005, 2, "0.01"},
                          {-0.004, 2, "0.00"},     {1.0, 7, "1.0000"},     {99.99995, 4, "100.0000"}};
    for (const Case &c : cases)
        EXPECT_EQ(CurToStrUs(Currency::fromDouble(c.value), c.decimals), QString::fromLatin1(c.text)) << c.value << " " << c.decimals;
}

TEST(Currency, ZaokrouhliRoundsToFiftyHundredths)
{
    struct Case { double value; double rounded; };
    const Case cases[] = {{12.24, 12.0}, {12.25, 12.5}, {12.74, 12.5}, {12.75, 13.0}, {-12.25, -12.5}, {0.1, 0.0}};
    for (const Case &c : cases) EXPECT_DOUBLE_EQ(Zaokrouhli(Currency::fromDouble(c.value)) / 10000.0, c.rounded) << c.value;
}

TEST(Currency, ReadsTextWithCommaOrPoint)
{
    Currency c;
    ASSERT_TRUE(Currency::fromText(QStringLiteral(" 1 234,5 "), &c));
    EXPECT_EQ(c, Currency::fromRaw(12345000));
    ASSERT_TRUE(Currency::fromText(QStringLiteral("-0.25"), &c));
    EXPECT_EQ(c, Currency::fromRaw(-2500));
    EXPECT_FALSE(Currency::fromText(QStringLiteral("12a"), &c));
    EXPECT_FALSE(Currency::fromText(QString(), &c));
}

TEST(CzechFormat, NumbersDatesAndTimes)
{
    EXPECT_EQ(cz::formatFloat(150), QStringLiteral("150"));
    EXPECT_EQ(cz::formatFloat(20.5), QStringLiteral("20,5"));
    EXPECT_EQ(cz::formatFloat(-0.125), QStringLiteral("-0,125"));
    EXPECT_EQ(cz::formatShownFloat(0.1 + 0.2), QStringLiteral("0,3"));
    EXPECT_EQ(cz::formatShownFloat(1e-7), QStringLiteral("0,0000001"));
    EXPECT_EQ(cz::formatShownFloat(123456789012.5), QStringLiteral("123456789012,5"));
    EXPECT_EQ(ResultSet::toText(QVariant(0.1 + 0.2)), QStringLiteral("0,3"));
    double d = 0;
    ASSERT_TRUE(cz::parseFloat(QStringLiteral("20,5"), &d));
    EXPECT_DOUBLE_EQ(d, 20.5);
    EXPECT_EQ(cz::formatDate(QDate(2026, 1, 5)), QStringLiteral("05.01.2026"));
    EXPECT_EQ(cz::parseDate(QStringLiteral("5.1.2026")), QDate(2026, 1, 5));
    EXPECT_EQ(cz::parseDate(QStringLiteral("2026-01-05")), QDate(2026, 1, 5));
    EXPECT_FALSE(cz::parseDate(QStringLiteral("31.02.2026")).isValid());
    EXPECT_EQ(cz::formatTime(QTime(7, 5, 9)), QStringLiteral("7:05:09"));
}

TEST(Paths, WindowsSpellingsReachTheLowerCaseFiles)
{
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    QDir().mkpath(root + "data/vydejky/rec");
    for (const char *f : {"data/setup.ini", "data/suroviny_jidel.db"}) {
        QFile file(root + f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    struct Case { const char *written; const char *expected; };
    const Case cases[] = {{"data\\Setup.ini", "data/setup.ini"},
                          {"Data\\suroviny_jidel.DB", "data/suroviny_jidel.db"},
                          {"data\\Vydejky\\rec\\", "data/vydejky/rec/"},
                          {"sklady\\..\\data\\vydejky\\", "data/vydejky/"},
                          {"Data\\NewFolder\\Nový.INI", "data/newfolder/nový.ini"}};
    for (const Case &c : cases)
        EXPECT_EQ(resolvePath(root + QString::fromUtf8(c.written)), root + QString::fromUtf8(c.expected)) << c.written;
}

} // namespace
