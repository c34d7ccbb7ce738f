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
    // Each case is a value, the decimals asked for and the expected text. Ties go away from zero
    // on both sides (2.5 → 3, -2.5 → -3), a carry runs through every digit (99.99995 → 100.0000),
    // seven decimals still print as four, and a negative value that rounds to zero prints with no
    // minus.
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
    // Zaokrouhli returns raw ten-thousandths, hence the division. Values go to the nearest half
    // crown and quarters round away from zero: 12.25 → 12.5, 12.75 → 13, -12.25 → -12.5.
    for (const Case &c : cases) EXPECT_DOUBLE_EQ(Zaokrouhli(Currency::fromDouble(c.value)) / 10000.0, c.rounded) << c.value;
}

TEST(Currency, ReadsTextWithCommaOrPoint)
{
    Currency c;
    // Outer blanks are trimmed, an inner space is a group separator and the comma is the decimal
    // mark, so 1234,5 becomes raw 12345000.
    ASSERT_TRUE(Currency::fromText(QStringLiteral(" 1 234,5 "), &c));
    EXPECT_EQ(c, Currency::fromRaw(12345000));
    ASSERT_TRUE(Currency::fromText(QStringLiteral("-0.25"), &c));
    EXPECT_EQ(c, Currency::fromRaw(-2500));
    // Trailing letters fail the whole text, and a null string fails rather than reading as zero.
    EXPECT_FALSE(Currency::fromText(QStringLiteral("12a"), &c));
    EXPECT_FALSE(Currency::fromText(QString(), &c));
}

TEST(CzechFormat, NumbersDatesAndTimes)
{
    EXPECT_EQ(cz::formatFloat(150), QStringLiteral("150"));
    EXPECT_EQ(cz::formatFloat(20.5), QStringLiteral("20,5"));
    EXPECT_EQ(cz::formatFloat(-0.125), QStringLiteral("-0,125"));
    // The shown form is the shortest text for the double, so 0.1 + 0.2 prints as 0,3, and tiny or
    // large values stay in plain positional digits with no exponent.
    EXPECT_EQ(cz::formatShownFloat(0.1 + 0.2), QStringLiteral("0,3"));
    EXPECT_EQ(cz::formatShownFloat(1e-7), QStringLiteral("0,0000001"));
    EXPECT_EQ(cz::formatShownFloat(123456789012.5), QStringLiteral("123456789012,5"));
    EXPECT_EQ(ResultSet::toText(QVariant(0.1 + 0.2)), QStringLiteral("0,3"));
    double d = 0;
    ASSERT_TRUE(cz::parseFloat(QStringLiteral("20,5"), &d));
    EXPECT_DOUBLE_EQ(d, 20.5);
    EXPECT_EQ(cz::formatDate(QDate(2026, 1, 5)), QStringLiteral("05.01.2026"));
    // Day and month may drop their leading zeros and the ISO form is accepted too, while a day
    // past the month's end gives an invalid date.
    EXPECT_EQ(cz::parseDate(QStringLiteral("5.1.2026")), QDate(2026, 1, 5));
    EXPECT_EQ(cz::parseDate(QStringLiteral("2026-01-05")), QDate(2026, 1, 5));
    EXPECT_FALSE(cz::parseDate(QStringLiteral("31.02.2026")).isValid());
    EXPECT_EQ(cz::formatTime(QTime(7, 5, 9)), QStringLiteral("7:05:09"));
}

// Dates are read and written without Qt's format parser where the form is a
// common one; every text must still read exactly as that parser reads it.
TEST(CzechFormat, DatesReadAndWriteAsQtFormatsDo)
{
    // qtParse is the reference. It takes ISO only for a ten-character text with '-' at index 4,
    // and otherwise tries the padded dotted form, then the unpadded one.
    const auto qtParse = [](const QString &text) {
        const QString t = text.trimmed();
        if (t.size() == 10 && t[4] == QChar('-')) return QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        const QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
        return d.isValid() ? d : QDate::fromString(t, QStringLiteral("d.M.yyyy"));
    };
    // The texts cover leap days, fields out of range, short and long years, stray signs and
    // blanks, other separators, an empty text and digits from another script. Each must give the
    // same date, or the same invalid one, as Qt.
    const char *const texts[] = {"5.1.2026",   "05.01.2026", " 31.12.1999 ", "29.2.2024",  "29.2.2026",  "31.4.2026",
                                 "0.1.2026",   "1.0.2026",   "1.13.2026",    "1.1.0001",   "1.1.999",    "1.1.26",
                                 "1.1.20260",  "001.1.2026", "1..2026",      ".1.2026",    "1.1.",       "a.1.2026",
                                 "1. 1.2026",  "+1.1.2026",  "1.1.2026x",    "2026-01-05", "2026-1-05",  "2026-13-45",
                                 "2026-02-29", "0000-01-01", "9999-12-31",   "2026/01/05", "05/01/2026", "",
                                 "١.١.٢٠٢٦"};
    for (const char *text : texts) {
        const QString t = QString::fromUtf8(text);
        EXPECT_EQ(cz::parseDate(t), qtParse(t)) << text;
        EXPECT_EQ(cz::parseIsoDate(t), QDate::fromString(t, Qt::ISODate)) << text;
    }
    // Years of other than four digits, a negative year and the null date are checked against
    // QDate::toString. The null date must give an empty string.
    for (const QDate d : {QDate(1, 1, 1), QDate(999, 12, 31), QDate(1000, 1, 1), QDate(2026, 12, 12), QDate(9999, 12, 31),
                          QDate(10000, 1, 1), QDate(-5, 3, 4), QDate()}) {
        EXPECT_EQ(cz::formatDate(d), d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString()) << d.toJulianDay();
        EXPECT_EQ(cz::formatIsoDate(d), d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString()) << d.toJulianDay();
    }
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
    // Backslashes become slashes, and each existing part matches its real lower-case name without
    // regard to case. '..' cancels a folder that does not exist, a trailing separator is kept, and
    // parts that exist nowhere come out in lower case, accented letters included.
    const Case cases[] = {{"data\\Setup.ini", "data/setup.ini"},
                          {"Data\\suroviny_jidel.DB", "data/suroviny_jidel.db"},
                          {"data\\Vydejky\\rec\\", "data/vydejky/rec/"},
                          {"sklady\\..\\data\\vydejky\\", "data/vydejky/"},
                          {"Data\\NewFolder\\Nový.INI", "data/newfolder/nový.ini"}};
    for (const Case &c : cases)
        EXPECT_EQ(resolvePath(root + QString::fromUtf8(c.written)), root + QString::fromUtf8(c.expected)) << c.written;
}

} // namespace
