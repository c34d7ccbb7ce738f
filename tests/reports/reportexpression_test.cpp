/*
 * Checks how a report expression parses and evaluates against a small result set. Each
 * parameterized case builds the three sample rows, parses its text, requires it to be valid and
 * compares the value's text, where decimals are written with a comma. Aggregate cases run over
 * every row, whatever row index is given. The other tests cover an empty row set, one parsed
 * expression used on rows of another shape, blank text and malformed text.
 */
#include "reports/reportexpression.h"

#include "reporttestutil.h"

#include <gtest/gtest.h>

using merkant::ReportExpression;
using merkant::ReportValue;
using merkant::test::makeRows;

namespace {

// Row 2 has only in_mon, so it drops out of SUM(ks * in_mon): 2 × 10,5 + 3 × 1,25 = 24,75. With
// dph the same rows give 21 × 1,21 + 3,75 × 1,15 = 29,7225.
merkant::ResultSet sampleRows()
{
    // ks, in_mon, jmeno, prijmeni, dph; the third row has missing values
    return makeRows({"ks", "in_mon", "jmeno", "prijmeni", "dph"},
                    {{2.0, 10.5, QString("Jan"), QString("Novák"), qint64(21)},
                     {3.0, 1.25, QVariant(), QString("Dvořák"), qint64(15)},
                     {QVariant(), 4.0, QVariant(), QVariant(), QVariant()}});
}

struct ExprCase {
    const char *expr;
    int row;
    // Compared with toText(), so a null result must print as the empty string.
    const char *expected;   // the value's text; "" for nothing
};

class ReportExpressionTest : public ::testing::TestWithParam<ExprCase> {};

TEST_P(ReportExpressionTest, Evaluates)
{
    const ExprCase &c = GetParam();
    merkant::ResultSet rows = sampleRows();
    ReportExpression e(QString::fromUtf8(c.expr));
    ASSERT_TRUE(e.isValid()) << c.expr << ": " << e.error().toStdString();
    EXPECT_EQ(e.evaluate(rows, c.row).toText(), QString::fromUtf8(c.expected)) << c.expr << " row " << c.row;
}

// COUNT(*) counts all 3 rows, while count(jmeno) counts only the one non-missing value. SUM(ks) *
// 2 - 1 is 5 × 2 − 1 = 9. The last case shows that field names match regardless of case.
INSTANTIATE_TEST_SUITE_P(Expressions, ReportExpressionTest, ::testing::Values(
    // sums over all rows, whatever the row
    ExprCase{"SUM(ks * in_mon)", 0, "24,75"},
    ExprCase{"sum(ks)", 2, "5"},
    ExprCase{"SUM(ks * in_mon * (dph / 100 + 1))", 0, "29,7225"},
    ExprCase{"COUNT(*)", 0, "3"},
    ExprCase{"count(jmeno)", 0, "1"},
    ExprCase{"SUM(ks) * 2 - 1", 0, "9"},
    // row values and precedence
    ExprCase{"ks * in_mon", 1, "3,75"},
    ExprCase{"1 + 2 * 3", 0, "7"},
    ExprCase{"(1 + 2) * 3", 0, "9"},
    ExprCase{"-ks + 10", 0, "8"},
    ExprCase{"dph / 100", 0, "0,21"},
    ExprCase{"10 / 4", 0, "2,5"},
    // texts join; a missing text counts as empty there
    ExprCase{"jmeno+' '+prijmeni", 0, "Jan Novák"},
    ExprCase{"jmeno+' '+prijmeni", 1, " Dvořák"},
    ExprCase{"jmeno+' '+prijmeni", 2, " "},
    ExprCase{"'(cena x jed.)'", 0, "(cena x jed.)"},
    ExprCase{"'it''s'", 0, "it's"},
    // arithmetic with a missing value, division by zero and unknown fields give nothing
    ExprCase{"ks * in_mon", 2, ""},
    ExprCase{"ks / 0", 0, ""},
    ExprCase{"firma", 0, ""},
    ExprCase{"KS", 0, "2"}));

TEST(ReportExpressionAggregates, SumOverNoRowsIsZeroAndCountIsZero)
{
    // Row index -1 is passed because there is no row; over zero rows SUM yields 0 rather than
    // nothing.
    merkant::ResultSet empty = makeRows({"ks"}, {});
    EXPECT_EQ(ReportExpression("SUM(ks)").evaluate(empty, -1).toText(), "0");
    EXPECT_EQ(ReportExpression("COUNT(*)").evaluate(empty, -1).toText(), "0");
}

TEST(ReportExpressionAggregates, BindsAgainToRowsWithOtherFields)
{
    // The same parsed expression is evaluated on sets where b sits in column 1 and then in column
    // 0, so it must look the field up again: 2 for the first set and 5 + 6 = 11 for the second.
    ReportExpression e("SUM(b)");
    merkant::ResultSet first = makeRows({"a", "b"}, {{1.0, 2.0}});
    merkant::ResultSet second = makeRows({"b"}, {{5.0}, {6.0}});
    EXPECT_EQ(e.evaluate(first, 0).number, 2.0);
    EXPECT_EQ(e.evaluate(second, 0).number, 11.0);
}

TEST(ReportExpressionParsing, EmptyTextIsEmptyAndPrintsNothing)
{
    // Whitespace-only text counts as empty yet valid, and evaluates to a null value.
    ReportExpression e("  ");
    EXPECT_TRUE(e.isEmpty());
    EXPECT_TRUE(e.isValid());
    EXPECT_TRUE(e.evaluate(sampleRows(), 0).isNull());
}

TEST(ReportExpressionParsing, MalformedTextsAreRejectedWithAReason)
{
    // Covers an unclosed call, a dangling operator, an unknown function, a nested aggregate, an
    // unknown character, an unclosed quote, an extra parenthesis and a malformed number. Each must
    // give a non-empty error and a null result.
    for (const char *text : {"SUM(ks", "ks *", "AVG(ks)", "SUM(SUM(ks))", "ks # 2", "'open", "(ks))", "1..2"}) {
        ReportExpression e(QString::fromLatin1(text));
        EXPECT_FALSE(e.isValid()) << text;
        EXPECT_FALSE(e.error().isEmpty()) << text;
        EXPECT_TRUE(e.evaluate(sampleRows(), 0).isNull()) << text;
    }
}

} // namespace
