// Posting received lines into stock under the three price policies.

#include "storagefixture.h"

#include "storage/posting.h"
#include "storage/inifile.h"

#include <QFile>

using namespace merkant;

namespace {

// Fixture helpers that write stock rows, build receipt lines and read an item back as one
// '|'-joined string.
class Posting : public StorageFixture {
protected:
    // The kind (0, 1 or 2) indexes the raw materials, goods and products files. Every row gets
    // sale price 9, VAT 21, druh 1 and min/max 0, so the tests below can tell stored values from
    // values that came from the line.
    void stockItem(int kind, int id, const QString &name, double ks, double price)
    {
        static const char *const files[] = {"hlavni_vozer_sur.db", "hlavni_vozer_prod.db", "hlavni_vozer_vyr.db"};
        exec(QStringLiteral("insert into %1 values(%2, %3, %4, %5, 9, 21, 1, 0, 0)")
                 .arg(table(files[kind])).arg(id).arg(sqlQuote(name)).arg(ks).arg(price));
    }
    // Builds a receipt line for one item. Its VAT "15" and group 3 differ from what stockItem
    // stores, which shows whether a posted row kept its old values or took the line's.
    NewPolPrijem line(int kind, int item, const QString &name, double ks, double price)
    {
        NewPolPrijem r;
        r.w = kind;
        r.item = item;
        r.name = name;
        r.ks = Currency::fromDouble(ks);
        r.in_mon = Currency::fromDouble(price);
        r.dph = QStringLiteral("15");
        r.group = 3;
        return r;
    }
    QString row(const QString &file, const QString &prefix, int id)
    {
        const ResultSet rs = query(QStringLiteral("select %2_name, %2_ks, %2_in_mon, %2_out_mon, %2_dph, druh from %1 where %2_id = %3")
                                       .arg(table(file), prefix).arg(id));
        if (rs.isEmpty()) return QStringLiteral("<none>");
        QStringList v;
        for (int f = 0; f < rs.fieldCount(); ++f) v << rs.textAt(0, f);
        return v.join(QLatin1Char('|'));
    }
    // The data folder is created first so the table has a folder to live in. Each given number
    // becomes one row.
    void recipeTable(const QList<int> &numbers)
    {
        QDir().mkpath(m_program + QStringLiteral("data"));
        exec(QStringLiteral("create table '%1data/cisla_receptu.db' (recept_cislo integer)").arg(m_program));
        for (int n : numbers) exec(QStringLiteral("insert into '%1data/cisla_receptu.db' values(%2)").arg(m_program).arg(n));
    }
};

struct PolicyCase {
    int policy;
    double oldKs, oldPrice, ks, price;
    double expectedKs, expectedPrice;
};

class PricePolicy : public Posting, public ::testing::WithParamInterface<PolicyCase> {};

// Writes the policy into setup.ini, then posts 5 or 1 units onto a stored item. It checks the
// stored quantity and price.
TEST_P(PricePolicy, CombinesStoredAndReceivedPrice)
{
    const PolicyCase &c = GetParam();
    // 7 is a value the settings dialog never writes; it acts as "take the new price".
    IniFile(m_program + QStringLiteral("data/setup.ini")).writeInteger(QStringLiteral("Vozer_hl"), QStringLiteral("Pr_hl_ceny"), c.policy);
    stockItem(0, 4, QStringLiteral("Mouka"), c.oldKs, c.oldPrice);
    NewPolPrijem r = line(0, 4, QStringLiteral("Mouka"), c.ks, c.price);
    ASSERT_TRUE(PostToStock(dm(), r));
    const ResultSet rs = query(QStringLiteral("select s_ks, s_in_mon from %1 where s_id = 4").arg(table("hlavni_vozer_sur.db")));
    EXPECT_DOUBLE_EQ(rs.numberAt(0, 0), c.expectedKs);
    EXPECT_DOUBLE_EQ(rs.numberAt(0, 1), c.expectedPrice);
    // PostToStock writes back into the line: target is the item row, and ks and in_mon hold the
    // stored totals rather than the received amounts.
    EXPECT_EQ(r.target, 4);
    EXPECT_EQ(r.ks, Currency::fromDouble(c.expectedKs));
    EXPECT_EQ(r.in_mon, Currency::fromDouble(c.expectedPrice));
}

// Quantities always add up, for example -2 + 5 = 3. Under policy 0, 10 at 20 plus 5 at 30 stores
// 25, the mean of the two prices, and it does so even when 0 units arrive. A stored quantity of
// 0.5 or -2, or a stored price of 0, takes the received 30 instead. Policy 2 keeps the higher
// price: 20 over 18, and 22 over 20. Policy 1 and the unwritten 7 take the received 18.
INSTANTIATE_TEST_SUITE_P(Policies, PricePolicy,
                         ::testing::Values(PolicyCase{0, 10, 20, 5, 30, 15, 25}, PolicyCase{0, 0.5, 20, 5, 30, 5.5, 30},
                                           PolicyCase{0, 10, 0, 5, 30, 15, 30}, PolicyCase{0, -2, 20, 5, 30, 3, 30},
                                           PolicyCase{2, 1, 20, 1, 18, 2, 20}, PolicyCase{2, 1, 20, 1, 22, 2, 22},
                                           PolicyCase{1, 1, 20, 1, 18, 2, 18}, PolicyCase{7, 1, 20, 1, 18, 2, 18},
                                           PolicyCase{0, 10, 20, 0, 30, 10, 25}));

// With item 0 the typed name is matched against stored names regardless of case. The match covers
// Czech letters and an embedded quote, in both raw materials and goods.
TEST_F(Posting, TypedNameFindsItemRegardlessOfCaseInRawMaterialsAndGoods)
{
    stockItem(0, 4, QStringLiteral("Mouka"), 10, 20);
    NewPolPrijem r = line(0, 0, QStringLiteral("mouka"), 5, 30);
    ASSERT_TRUE(PostToStock(dm(), r));
    EXPECT_EQ(r.target, 4);
    // Worked: 10 + 5 = 15 units, and (20 + 30) / 2 = 25. The sale price 9, VAT 21 and druh 1 stay
    // from the stored row, even though the line carries VAT 15 and group 3.
    EXPECT_EQ(row("hlavni_vozer_sur.db", "s", 4), QStringLiteral("Mouka|15|25|9|21|1"));

    stockItem(1, 2, QStringLiteral("Čaj 'Ranní'"), 1, 10);
    NewPolPrijem g = line(1, 0, QStringLiteral("ČAJ 'RANNÍ'"), 1, 10);
    ASSERT_TRUE(PostToStock(dm(), g));
    EXPECT_EQ(g.target, 2);
}

// A product is not looked up by name: a second Koláč becomes id 2, one above the existing 1. It
// has sale price 0 and takes VAT and group from the line.
TEST_F(Posting, TypedProductIsAlwaysNew)
{
    stockItem(2, 1, QStringLiteral("Koláč"), 3, 8);
    NewPolPrijem r = line(2, 0, QStringLiteral("Koláč"), 2, 9);
    ASSERT_TRUE(PostToStock(dm(), r));
    EXPECT_EQ(r.target, 2);
    EXPECT_EQ(row("hlavni_vozer_vyr.db", "v", 2), QStringLiteral("Koláč|2|9|0|15|3"));
}

// In an empty goods table, item -1 becomes id 1. The name with quotes is stored intact, and the
// limits are stored: 2 + 40 = 42.
TEST_F(Posting, NewItemInEmptyWarehouseIsOneWithLimits)
{
    NewPolPrijem r = line(1, -1, QStringLiteral("Pekárna U Nováků 'Na Růžku'"), 4, 12.5);
    r.min_ks = Currency::fromDouble(2);
    r.max_ks = Currency::fromDouble(40);
    ASSERT_TRUE(PostToStock(dm(), r));
    EXPECT_EQ(r.target, 1);
    EXPECT_EQ(row("hlavni_vozer_prod.db", "p", 1), QStringLiteral("Pekárna U Nováků 'Na Růžku'|4|12,5|0|15|3"));
    EXPECT_EQ(scalar(QStringLiteral("select min_ks + 0 + max_ks from %1").arg(table("hlavni_vozer_prod.db"))), QStringLiteral("42"));
}

// The VAT rate of a new item is written as the whole number it reads as,
// whether typed with a decimal comma or point; anything else is 0.
TEST_F(Posting, NewItemsVatRateIsTheNumberItReadsAs)
{
    const struct {
        const char *typed;
        const char *stored;
    } cases[] = {{"21", "21"}, {" 21,0 ", "21"}, {"15.0", "15"}, {"abc", "0"}, {"", "0"}};
    // Each case uses an id not yet stored, so each one creates its own item.
    int id = 100;
    for (const auto &c : cases) {
        NewPolPrijem r = line(0, ++id, QStringLiteral("Sůl"), 1, 5);
        r.dph = QString::fromUtf8(c.typed);
        ASSERT_TRUE(PostToStock(dm(), r)) << c.typed;
        // Field 4 of row() is the VAT column.
        EXPECT_EQ(row("hlavni_vozer_sur.db", "s", id).section(QLatin1Char('|'), 4, 4), QString::fromLatin1(c.stored)) << c.typed;
    }
}

// Adding 999999999 to the stored 922337203685000 exceeds the range the quantity can hold. The post
// reports false, and the row reads exactly as it did before.
TEST_F(Posting, StockBeyondTheNumberRangeIsRefusedNotWrapped)
{
    stockItem(0, 7, QStringLiteral("Mouka"), 922337203685000.0, 10);
    const QString before = row("hlavni_vozer_sur.db", "s", 7);
    NewPolPrijem r = line(0, 7, QStringLiteral("Mouka"), 999999999, 10);
    EXPECT_FALSE(PostToStock(dm(), r));
    EXPECT_EQ(row("hlavni_vozer_sur.db", "s", 7), before);
}

// A numbered line whose item is missing creates the item under that number, not under the next
// free one.
TEST_F(Posting, NumberedLineOfMissingItemCreatesThatNumber)
{
    NewPolPrijem r = line(0, 15, QStringLiteral("Sůl"), 1, 2);
    ASSERT_TRUE(PostToStock(dm(), r));
    EXPECT_EQ(r.target, 15);
    EXPECT_EQ(row("hlavni_vozer_sur.db", "s", 15), QStringLiteral("Sůl|1|2|0|15|3"));
}

// The recipe table holds 1, 2 and 7, so the new product gets 7 + 1 = 8, and 8 is then recorded as
// the new maximum. The path is spelled with a backslash and capitals yet still reaches the file.
TEST_F(Posting, RecipeNumbersNumberNewProducts)
{
    recipeTable({1, 2, 7});
    NewPolPrijem r = line(2, 0, QStringLiteral("Dort"), 1, 50);
    ASSERT_TRUE(PostToStock(dm(), r));
    EXPECT_EQ(r.target, 8);
    EXPECT_EQ(scalar(QStringLiteral("select max(recept_cislo) from '%1data\\CISLA_RECEPTU.db'").arg(m_program)), QStringLiteral("8"));
}

TEST_F(Posting, EmptyRecipeTableStartsAtOne)
{
    recipeTable({});
    NewPolPrijem r = line(2, 0, QStringLiteral("Dort"), 1, 50);
    ASSERT_TRUE(PostToStock(dm(), r));
    EXPECT_EQ(r.target, 1);
}

// Recipe numbers 3 and 4 are already used by products, so the new product gets 5. The table grows
// from 2 rows to 5, which means the skipped 3 and 4 are recorded as well.
TEST_F(Posting, RecipeNumberAlreadyCarriedByAProductIsSkipped)
{
    recipeTable({1, 2});
    stockItem(2, 3, QStringLiteral("Starý výrobek"), 1, 1);
    stockItem(2, 4, QStringLiteral("Jiný výrobek"), 1, 1);
    NewPolPrijem r = line(2, 0, QStringLiteral("Dort"), 1, 50);
    ASSERT_TRUE(PostToStock(dm(), r));
    EXPECT_EQ(r.target, 5);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1 where v_id = 5").arg(table("hlavni_vozer_vyr.db"))), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from '%1data/cisla_receptu.db'").arg(m_program)), QStringLiteral("5"));
}

// The goods file is deleted after releasing the files and rebuilt with four columns. The lookup
// still works, but the insert of a full new row for the missing item 3 fails. PostToStock reports
// false and leaves the table empty.
TEST_F(Posting, FailedFinalStatementReportsFalse)
{
    // A goods table of another layout: the lookup works, the insert of a full row does not.
    db().releaseFiles();
    ASSERT_TRUE(QFile::remove(df() + QStringLiteral("hlavni_vozer_prod.db")));
    exec(QStringLiteral("create table %1 (p_id integer, p_name varchar(100), p_ks float, p_in_mon money)").arg(table("hlavni_vozer_prod.db")));
    NewPolPrijem r = line(1, 3, QStringLiteral("x"), 1, 1);
    EXPECT_FALSE(PostToStock(dm(), r));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1").arg(table("hlavni_vozer_prod.db"))), QStringLiteral("0"));
}

} // namespace
