/*
 * Checks the sale document's rules against the sale fixture's tables. It covers how the item list
 * derives a sale price from a warehouse margin, how sale prices are rounded per warehouse, and how
 * much quantity the item dialog offers. It also covers how one line is written together with its
 * stock change, how a seller's name is built, and whether totals summed from read rows equal
 * totals taken from the table. Table-driven cases use SCOPED_TRACE so that a failure names its
 * case.
 */
#include "sale_fixture.h"

using namespace merkant;
using namespace merkant::documents;

namespace {

class SaleLogicTest : public test::SaleFixture {};

TEST_F(SaleLogicTest, ItemListPricesByTheWarehouseMargin)
{
    struct Case {
        const char *what;
        bool margin;
        double percent;
        double inMon;
        double outMon;
        const char *shown;
    };
    // With the margin on, the stored p_out_mon of 99 is ignored and the shown price is the
    // purchase price raised by the percent: 10 × (1 + 150/100) = 25 and 12.5 × 1.2 = 15. With it
    // off, the stored 13.9 shows, written with a decimal comma.
    const Case cases[] = {
        {"margin 150 on 10.00", true, 150, 10, 99, "25"},
        {"margin 20 on 12.50", true, 20, 12.5, 99, "15"},
        {"stored sale price without a margin", false, 150, 10, 13.9, "13,9"},
    };
    addItems(1, {{1, QStringLiteral("Limonáda"), 5, 0, 0, 1}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        settings().setMpc(1, c.margin);
        settings().setMarzePc(1, c.percent);
        // Every case reuses the single item added above, so its two prices are overwritten before
        // each query instead of adding rows.
        dm->db().execute(QStringLiteral("update %1 set p_in_mon = %2, p_out_mon = %3")
                             .arg(table(VozerTableName(1)))
                             .arg(c.inMon, 0, 'f', 4)
                             .arg(c.outMon, 0, 'f', 4));
        ResultSet r = dm->db().query(ProdejItemSql(*dm, 1));
        ASSERT_EQ(r.recordCount(), 1);
        EXPECT_EQ(r.fieldNames(), QStringList({"p_id", "p_name", "p_ks", "p_in_mon", "p_out_mon", "p_dph"}));
        EXPECT_EQ(r.asText(4), QString::fromUtf8(c.shown));
    }
}

TEST_F(SaleLogicTest, SalePricesRoundByTheWarehouseRule)
{
    struct Case {
        bool zok;
        bool zokN;
        double price;
        double expected;
    };
    // With Zok off the price is kept whatever ZokN says. With Zok on and ZokN off it goes to whole
    // crowns, so 12.50 goes up to 13 and 0.40 falls to 0. With both on it goes to the nearest 0.50
    // with ties up: 12.24 to 12.00, 12.25 to 12.50, 12.75 to 13.00.
    const Case cases[] = {
        {false, true, 12.40, 12.40}, {false, false, 12.60, 12.60},                                  // no rounding
        {true, false, 12.40, 12.00}, {true, false, 12.60, 13.00}, {true, false, 12.50, 13.00},    // whole crowns
        {true, false, 0.40, 0.00},   {true, true, 12.24, 12.00},  {true, true, 12.25, 12.50},     // halves
        {true, true, 12.60, 12.50},  {true, true, 12.75, 13.00},  {true, true, 12.40, 12.50},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("Zok %1 ZokN %2 price %3").arg(c.zok).arg(c.zokN).arg(c.price).toStdString());
        settings().setZok(2, c.zok);
        settings().setZokN(2, c.zokN);
        const SaleRounding rule = saleRounding(settings(), 2);
        EXPECT_EQ(roundSalePrice(Currency::fromDouble(c.price), rule), Currency::fromDouble(c.expected));
    }
    // Each warehouse has its own rule.
    settings().setZok(0, false);
    EXPECT_EQ(saleRounding(settings(), 0), SaleRounding::None);
}

TEST_F(SaleLogicTest, QuantityOfferedIsTheWholeStockAndCapsOnlyAPositiveStock)
{
    struct Case {
        double stock;
        double offered;
        std::optional<double> maximum;
    };
    // A positive stock is offered whole and is also the maximum, fractions included. Zero or a
    // negative stock offers zero and sets no maximum, so any quantity may be sold.
    const Case cases[] = {{10, 10, 10}, {0.25, 0.25, 0.25}, {0, 0, std::nullopt}, {-3, 0, std::nullopt}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stock);
        const QuantityOffer o = saleQuantityOffer(Currency::fromDouble(c.stock));
        EXPECT_EQ(o.offered, Currency::fromDouble(c.offered));
        EXPECT_EQ(o.maximum.has_value(), c.maximum.has_value());
        if (c.maximum && o.maximum) {
            EXPECT_EQ(*o.maximum, Currency::fromDouble(*c.maximum));
        }
    }
}

TEST_F(SaleLogicTest, LineWithApostropheAndOddVatTextIsWrittenSafely)
{
    addItems(0, {{4, QStringLiteral("Kakao 'Extra'"), 10, 5, 8, 1}});
    NewPolPrijem r;
    r.w = 0;
    r.item = 4;
    r.name = QStringLiteral("Kakao 'Extra'");
    r.ks = Currency::fromDouble(2);
    r.out_mon = Currency::fromDouble(8);
    // The VAT text is not a number. The stored dph reads 0 and the text is not taken into the
    // written statement, while the apostrophe in the name reaches the line unchanged.
    r.dph = QStringLiteral("21); delete from x; --");
    QString error;
    ASSERT_TRUE(PutProdejLine(*dm, r, &error)) << error.toStdString();
    EXPECT_EQ(lines(), QStringList({"0/4 Kakao 'Extra' 2 8"}));
    EXPECT_EQ(scalar(QStringLiteral("select dph from %1").arg(table(QStringLiteral("prodej.db")))), QStringLiteral("0"));
    // Writing the line also takes its quantity off stock: 10 − 2 = 8.
    EXPECT_EQ(stockOf(0, 4), QStringLiteral("8"));
}

TEST_F(SaleLogicTest, LineOfAnItemNoLongerInStockWritesNothing)
{
    NewPolPrijem r;
    r.w = 1;
    r.item = 77;
    r.name = QStringLiteral("Zmizelá");
    r.ks = Currency::fromDouble(1);
    r.out_mon = Currency::fromDouble(3);
    QString error;
    // Item 77 was never added to warehouse 1, so the call fails, its error names the item as code,
    // dash and name, and no line is left behind.
    EXPECT_FALSE(PutProdejLine(*dm, r, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("77 - Zmizelá"))) << error.toStdString();
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(SaleLogicTest, SellerNameCountsAMissingNameAsEmpty)
{
    addEmployee(1, QStringLiteral("Jana"), QStringLiteral("Malá"));
    addEmployee(2, QString(), QStringLiteral("Novák"));
    addEmployee(3, QStringLiteral("Petr"), QString());
    // The name is first name, a space, then surname, with a missing part taken as empty so the
    // space stays. An unknown or empty code gives no value rather than an empty name.
    EXPECT_EQ(sellerName(*dm, QStringLiteral("1")), QStringLiteral("Jana Malá"));
    EXPECT_EQ(sellerName(*dm, QStringLiteral("2")), QStringLiteral(" Novák"));
    EXPECT_EQ(sellerName(*dm, QStringLiteral("3")), QStringLiteral("Petr "));
    EXPECT_FALSE(sellerName(*dm, QStringLiteral("9")).has_value());
    EXPECT_FALSE(sellerName(*dm, QString()).has_value());
}

} // namespace

namespace {

TEST_F(SaleLogicTest, TotalsOfTheReadLinesAgreeWithTheTable)
{
    // Fractional quantities and prices, VAT 0, 5 and 19 %, and a committed line that does not count.
    const QString t = table(QStringLiteral("prodej.db"));
    // Each string is one prodej.db row. The fourth carries a document number and date, so it is a
    // committed line and must not count as pending.
    for (const char *values : {"0,1,'a',1.5,2,3.333,19,0,null,0", "1,2,'b',0.125,1,7.9,5,0,null,0", "2,3,'c',3,1,0.1,0,0,null,0",
                               "0,4,'d',100,1,100,19,202600001,'01.02.2026',1"})
        dm->db().execute(QStringLiteral("insert into %1 values(%2)").arg(t, QString::fromLatin1(values)));
    const ResultSet rows = dm->db().query(dm->baseSql(7) + QStringLiteral("0"));
    const SaleTotals fromRows = linesTotals(rows);
    const SaleTotals fromTable = pendingTotals(*dm);
    EXPECT_EQ(fromRows.withoutVat, fromTable.withoutVat);
    EXPECT_EQ(fromRows.withVat, fromTable.withVat);
    // Only the three pending lines count: 1.5 × 3.333 + 0.125 × 7.9 + 3 × 0.1 = 6.2870, shown to
    // two places with a comma.
    EXPECT_EQ(currencyText(fromRows.withoutVat), QStringLiteral("6,29 Kč"));   // 4.9995 + 0.9875 + 0.3
}

} // namespace
