// Creating the tables and the base statements the screens extend.

#include "storagefixture.h"

#include "storage/settings.h"

#include <QDir>
#include <QFile>

using namespace merkant;

namespace {

class Schema : public StorageFixture {};

// Compares the sorted file list with all eleven table files. It then deletes skupiny.db and runs
// InitStorage again.
TEST_F(Schema, FreshFolderGetsElevenTablesAndOnlyAMissingOneIsRecreated)
{
    const QStringList expected = {"dodavatele.db", "funkce.db", "hlavni_vozer_prod.db", "hlavni_vozer_sur.db", "hlavni_vozer_vyr.db",
                                  "inventur.db", "prijem_hl_vozer.db", "prijem_sur_vyr.db", "prodej.db", "skupiny.db", "zamestnanci.db"};
    // QDir::Name sorts the listing, so it can be compared with the alphabetical list above.
    EXPECT_EQ(QDir(df()).entryList({"*.db"}, QDir::Files, QDir::Name), expected);

    exec(QStringLiteral("insert into %1 values(1, 'Kuchař')").arg(table("funkce.db")));
    // Files are released before skupiny.db is removed.
    db().releaseFiles();
    ASSERT_TRUE(QFile::remove(df() + QStringLiteral("skupiny.db")));
    InitStorage(db(), df(), MarginRules{});
    EXPECT_EQ(QDir(df()).entryList({"*.db"}, QDir::Files, QDir::Name), expected);
    // funkce.db must keep its row, proving that only the missing table was recreated.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1").arg(table("funkce.db"))), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1").arg(table("skupiny.db"))), QStringLiteral("0"));
}

// Reads the column names that select * returns, so both the names and their order are fixed for
// the nine files listed.
TEST_F(Schema, TablesHaveTheirColumnsInOrder)
{
    struct Case { const char *file; QStringList columns; };
    const Case cases[] = {
        {"hlavni_vozer_prod.db", {"p_id", "p_name", "p_ks", "p_in_mon", "p_out_mon", "p_dph", "druh", "min_ks", "max_ks"}},
        {"prijem_hl_vozer.db", {"vozer_id", "sur_id", "sur_name", "dokl_dod_id", "dod_id", "pr_id", "datum", "ks", "in_mon", "dph", "druh"}},
        {"prijem_sur_vyr.db", {"id", "name", "ks", "in_mon", "pol_id", "prij_id"}},
        {"dodavatele.db", {"id", "firma", "jmeno", "prijmeni", "ulice", "psc", "mesto", "ico", "dic", "telefon", "mobil", "poznamky", "fax", "email", "url"}},
        {"skupiny.db", {"id", "skupina", "vozer_id"}},
        {"prodej.db", {"vozer_id", "sur_id", "sur_name", "ks", "in_mon", "out_mon", "dph", "prod_id", "datum", "kod_prodavace"}},
        {"zamestnanci.db", {"id", "f_id", "jmeno", "prijmeni", "r_c", "ulice", "mesto", "psc", "telefon", "mobil", "poznamky", "email"}},
        {"funkce.db", {"id", "funkce"}},
        {"inventur.db", {"id", "name", "in_mon", "out_mon", "ks", "ks_sk", "rozdil", "dph", "vozer_id", "inv_id", "datum"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(query(QStringLiteral("select * from %1").arg(table(c.file))).fieldNames(), c.columns) << c.file;
}

// fill() puts one row in every table. The stock, receipt, recipe-line and inventory rows all refer
// to item 4, and groups and suppliers use id 1, so the joins in the base statements find one
// match.
class BaseStatements : public StorageFixture {
protected:
    void fill()
    {
        exec(QStringLiteral("insert into %1 values(1, 'Nezařazeno', 0)").arg(table("skupiny.db")));
        // Raw material with 12 units, min 2 and max 10: over its maximum but not under its
        // minimum.
        exec(QStringLiteral("insert into %1 values(4, 'Mouka', 12, 3, 5, 21, 1, 2, 10)").arg(table("hlavni_vozer_sur.db")));
        // Goods item with 1 unit, min 5 and max 0: under its minimum, while max 0 keeps it off the
        // over-maximum list.
        exec(QStringLiteral("insert into %1 values(4, 'Chléb', 1, 10, 20, 15, 1, 5, 0)").arg(table("hlavni_vozer_prod.db")));
        // Product with 3 units and limits 0 and 0: it appears on neither limit list.
        exec(QStringLiteral("insert into %1 values(4, 'Koláč', 3, 8, 12, 15, 1, 0, 0)").arg(table("hlavni_vozer_vyr.db")));
        exec(QStringLiteral("insert into %1 values(0, 4, 'Mouka', 'FA1', 1, 2026000001, '12.12.2026', 2, 3, 21, 1)").arg(table("prijem_hl_vozer.db")));
        exec(QStringLiteral("insert into %1 values(1, 'Mlýn', 'Jan', 'Novák', '', '', '', '', '', '', '', 'pozn', '', '', '')").arg(table("dodavatele.db")));
        exec(QStringLiteral("insert into %1 values(4, 'Mouka', 0.5, 1.5, 4, 0)").arg(table("prijem_sur_vyr.db")));
        // A sale of 2 Chléb at 20 with VAT 15 and a null date, which base statement 12 turns into
        // 46.
        exec(QStringLiteral("insert into %1 values(1, 4, 'Chléb', 2, 10, 20, 15, 0, null, 0)").arg(table("prodej.db")));
        exec(QStringLiteral("insert into %1 values(1, 'Prodavač')").arg(table("funkce.db")));
        exec(QStringLiteral("insert into %1 values(3, 1, 'Eva', 'Malá', '9001011234', '', '', '', '', '', '', '')").arg(table("zamestnanci.db")));
    }
};

// Each base statement is completed with its suffix and must run both on empty tables and on filled
// ones, returning the listed fields in order. Suffixes show where a text ends: entries 6 and 7 end
// before a number, and entry 8 ends inside the quoted file path.
TEST_F(BaseStatements, RunOnEmptyAndFilledTablesWithFieldsInOrder)
{
    // Run first so that entry 8, which reads inventur_0.db, finds its table.
    exec(createTableSql(8, df()));
    const BaseSqlTexts base = buildBaseSql(df(), MarginRules{});
    struct Case { int entry; QString suffix; QStringList fields; };
    const Case cases[] = {
        {0, "", {"s_id", "s_name", "s_ks", "s_in_mon", "s_out_mon", "s_dph", "druh", "kprcn", "min_ks", "max_ks"}},
        {1, "", {"p_id", "p_name", "p_ks", "p_in_mon", "p_out_mon", "p_dph", "druh", "kprcn", "min_ks", "max_ks"}},
        {2, "where druh = 1", {"v_id", "v_name", "v_ks", "v_in_mon", "v_out_mon", "v_dph", "druh", "kprcn", "min_ks", "max_ks"}},
        {3, " where p.vozer_id = 0",
         {"vozer_id", "sur_id", "sur_name", "dokl_dod_id", "dod_id", "pr_id", "datum", "ks", "in_mon", "dph", "sm", "druh", "id", "firma"}},
        {4, "where pol_id = 4", {"id", "name", "ks", "in_mon", "pol_id"}},
        {5, "order by firma", {"id", "firma", "jmeno", "prijmeni", "ulice", "psc", "mesto", "ico", "dic", "telefon", "mobil", "poznamky", "fax", "email", "url"}},
        {6, "0 order by skupina", {"skupina", "id", "vozer_id"}},
        {7, "0", {"vozer_id", "sur_id", "sur_name", "ks", "in_mon", "out_mon", "dph", "prod_id", "datum", "kod_prodavace", "sm"}},
        {8, "inventur_0.db'", {"id", "name", "in_mon", "out_mon", "ks", "ks_sk", "rozdil", "dph"}},
        {9, "", {"id", "funkce", "jmeno", "prijmeni", "ulice", "psc", "mesto", "r_c", "telefon", "mobil", "poznamky", "email", "f_id"}},
        {10, "", {"funkce", "id"}},
        {11, "where datum >= '1.12.2026' group by sur_name, datum, kod", {"sur_name", "datum", "kod", "ks", "in_mon"}},
        {12, "group by sur_name, datum, kod", {"sur_name", "datum", "kod", "ks", "in_mon", "out_mon", "sm"}},
        {13, "where s_ks < min_ks", {"s_id", "s_name", "s_ks", "s_in_mon", "rozdil", "sm"}},
        {14, "where p_ks < min_ks", {"p_id", "p_name", "p_ks", "p_in_mon", "rozdil", "sm"}},
        {15, "where v_ks < min_ks", {"v_id", "v_name", "v_ks", "v_in_mon", "rozdil", "sm"}},
        {16, "where s_ks > max_ks and max_ks > 0", {"s_id", "s_name", "s_ks", "s_in_mon", "rozdil", "sm"}},
        {17, "where p_ks > max_ks and max_ks > 0", {"p_id", "p_name", "p_ks", "p_in_mon", "rozdil", "sm"}},
        {18, "where v_ks > max_ks and max_ks > 0", {"v_id", "v_name", "v_ks", "v_in_mon", "rozdil", "sm"}},
    };
    // Pass 0 runs on empty tables and expects no rows; pass 1 fills them and expects one row per
    // statement.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            fill();
            // Gives entry 8 its one inventory row.
            exec(QStringLiteral("insert into %1 values(4, 'Mouka', 3, 5, 12, 12, 0, 21)").arg(table("inventur_0.db")));
        }
        for (const Case &c : cases) {
            SCOPED_TRACE(QStringLiteral("entry %1 pass %2").arg(c.entry).arg(pass).toStdString());
            const ResultSet rs = query(base[static_cast<size_t>(c.entry)] + c.suffix);
            EXPECT_EQ(rs.fieldNames(), c.fields);
            // Worked with fill(): 13 needs 12 < 2, 15 needs 3 < 0, and 17 and 18 need max_ks > 0,
            // so none of them match. Entry 14 matches with 1 < 5, and entry 16 with 12 > 10 and 10
            // > 0.
            const bool noneQualify = c.entry == 13 || c.entry == 15 || c.entry == 17 || c.entry == 18;   // those items keep their limits
            EXPECT_EQ(rs.recordCount(), pass == 0 || noneQualify ? 0 : 1);
        }
    }
    // The shared columns of the receipt lines' join come from the first tables.
    const ResultSet receipt = query(base[3]);
    // Field 11, named druh, carries the group name. Field 12 is the supplier's id 1, and field 13
    // is its firm.
    EXPECT_EQ(receipt.textAt(0, 11), QStringLiteral("Nezařazeno"));
    EXPECT_EQ(receipt.textAt(0, 12), QStringLiteral("1"));
    EXPECT_EQ(receipt.textAt(0, 13), QStringLiteral("Mlýn"));
    EXPECT_EQ(query(base[12]).textAt(0, 6), QStringLiteral("46"));   // 20 * 2 * 1.15
}

// A rule of 150 % for entry 0 becomes the factor 1 + 150/100 = 2.500. The sale price is then
// computed from the purchase price, while field 7 still shows the stored sale price.
TEST_F(BaseStatements, MarginRuleGivesSalePriceFromPurchasePrice)
{
    fill();
    MarginRules rules;
    rules[0] = {true, 150.0};
    const BaseSqlTexts margin = buildBaseSql(df(), rules);
    EXPECT_TRUE(margin[0].contains(QStringLiteral("s_in_mon * (2.500) as s_out_mon")));
    ResultSet rs = query(margin[0]);
    EXPECT_EQ(rs.textAt(0, 4), QStringLiteral("7,5"));   // 3 * 2.5
    EXPECT_EQ(rs.textAt(0, 7), QStringLiteral("5"));     // stored sale price
    // With no rules, field 4 falls back to the stored sale price.
    rs = query(buildBaseSql(df(), MarginRules{})[0]);
    EXPECT_EQ(rs.textAt(0, 4), QStringLiteral("5"));
    EXPECT_EQ(rs.textAt(0, 7), QStringLiteral("5"));
}

// Worked: 12 units over a maximum of 10 gives rozdil 2. Valued at the purchase price 3, that gives
// sm 6.
TEST_F(BaseStatements, OverMaximumListShowsDifferenceAndValue)
{
    exec(QStringLiteral("insert into %1 values(1, 'Mouka', 12, 3, 5, 21, 1, 0, 10)").arg(table("hlavni_vozer_sur.db")));
    const ResultSet rs = query(buildBaseSql(df(), MarginRules{})[16] + QStringLiteral("where s_ks > max_ks and max_ks > 0"));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.textAt(0, 4), QStringLiteral("2"));
    EXPECT_EQ(rs.textAt(0, 5), QStringLiteral("6"));
}

// The margin for kind 2 is set through Settings, then initStorage rebuilds the base texts. Only
// the products text computes its sale price, while raw materials keep the plain stored column.
TEST_F(BaseStatements, InitStorageReadsMarginSettings)
{
    Settings settings(m_program);
    ASSERT_TRUE(settings.setMpc(2, true));
    ASSERT_TRUE(settings.setMarzePc(2, 150));
    dm().initStorage();
    EXPECT_TRUE(dm().baseSql(2).contains(QStringLiteral("v_in_mon * (2.500) as v_out_mon")));
    EXPECT_TRUE(dm().baseSql(0).contains(QStringLiteral("s_out_mon ,")));
}

} // namespace
