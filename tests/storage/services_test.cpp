// Shared data services on real tables.

#include "storagefixture.h"

#include "storage/services.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace merkant;

namespace {

class Services : public StorageFixture {};

// The clock sits in 2027, so numbers are 2027 followed by a five-digit counter. A 2026 number does
// not raise the count, and 202700009 leads to 202700010. Sales and inventories count on their own,
// starting at 202700001.
TEST_F(Services, DocumentNumbersRestartEachYear)
{
    const QString t = table("prijem_hl_vozer.db");
    m_clock.set(QDateTime(QDate(2027, 1, 2), QTime(8, 0)));
    EXPECT_EQ(NextPrijemNumber(dm()), QStringLiteral("202700001"));
    exec(QStringLiteral("insert into %1 values(0, 1, 'x', '', 1, 202600417, '30.12.2026', 1, 1, 0, 0)").arg(t));
    EXPECT_EQ(NextPrijemNumber(dm()), QStringLiteral("202700001"));
    exec(QStringLiteral("insert into %1 values(0, 1, 'x', '', 1, 202700009, '02.01.2027', 1, 1, 0, 0)").arg(t));
    EXPECT_EQ(NextPrijemNumber(dm()), QStringLiteral("202700010"));
    EXPECT_EQ(NextProdejNumber(dm()), QStringLiteral("202700001"));
    EXPECT_EQ(NextInventuraNumber(dm()), QStringLiteral("202700001"));
    // The helper query used for numbering is left closed.
    EXPECT_FALSE(dm().Qpom->isOpen());
}

// No rows sum to zero. Worked: 1000 * 1.5 = 1500, held as the raw value 15000000 and shown with
// space grouping, a decimal comma and two places. The druh 2 row gives -3 * 2 = -6.
TEST_F(Services, SumQueryGivesZeroForNoRowsAndCurrencyText)
{
    const QString t = QStringLiteral("hlavni_vozer_sur.db");
    EXPECT_EQ(SumQuery(dm(), "s_in_mon * s_ks", t, "").value, Currency());
    exec(QStringLiteral("insert into %1 values(1, 'a', 1000, 1.5, 0, 0, 1, 0, 0)").arg(table(t)));
    exec(QStringLiteral("insert into %1 values(2, 'b', -3, 2, 0, 0, 2, 0, 0)").arg(table(t)));
    const ResSum all = SumQuery(dm(), "s_in_mon * s_ks", t, " where druh = 1");
    EXPECT_EQ(all.value, Currency::fromRaw(15000000));
    EXPECT_EQ(all.text, QStringLiteral("1 500,00 Kč"));
    EXPECT_EQ(SumQuery(dm(), "s_in_mon * s_ks", t, " where druh = 2").text, QStringLiteral("-6,00 Kč"));
}

// Opening a missing table shows exactly one message and leaves the query closed.
TEST_F(Services, OpenQueryShowsTheOneMessageAndLeavesQueryClosed)
{
    OpenQuery(dm(), *dm().Qpom, QStringLiteral("select * from %1").arg(table("nothere.db")));
    EXPECT_FALSE(dm().Qpom->isOpen());
    ASSERT_EQ(m_prompter.shown().size(), 1u);
    EXPECT_EQ(m_prompter.last()->text, QStringLiteral("Chyba při otevírání databáze !"));
}

// The doubled quote in the literal stores a single one. An unknown id, an empty id and an id that
// is not a plain number all give an empty name.
TEST_F(Services, NameLookupsIgnoreIdsThatAreNoNumbers)
{
    exec(QStringLiteral("insert into %1 (id, firma) values(2, 'Mlýn ''U Vody''')").arg(table("dodavatele.db")));
    exec(QStringLiteral("insert into %1 (id, jmeno, prijmeni) values(3, 'Eva', 'Malá')").arg(table("zamestnanci.db")));
    EXPECT_EQ(DodavatelFirma(dm(), "2"), QStringLiteral("Mlýn 'U Vody'"));
    EXPECT_EQ(DodavatelFirma(dm(), "9"), QString());
    EXPECT_EQ(DodavatelFirma(dm(), "2 or 1=1"), QString());
    EXPECT_EQ(ZamestnanecJmeno(dm(), "3"), QStringLiteral("Eva Malá"));
    EXPECT_EQ(ZamestnanecJmeno(dm(), ""), QString());
}

// Row positions count from 0 in id order. The search runs over column 0 and matches prefixes
// without regard to case, including Czech letters. It starts from the first row each time, so "Č"
// finds row 1 after row 5. With no match, the position goes past the last row, to 6.
TEST_F(Services, IncSearchMatchesCzechPrefixesInCurrentOrder)
{
    const QString t = table("funkce.db");
    int id = 1;
    for (const char *name : {"", "Čeněk", "jablko", "Jahoda", "JAK", "čaj"})
        exec(QStringLiteral("insert into %1 values(%2, '%3')").arg(t).arg(id++).arg(QString::fromUtf8(name)));
    DataSet &q = *dm().Qfunkce;
    q.setSql(QStringLiteral("select funkce, id from %1 order by id").arg(t));
    q.open();
    QSignalSpy spy(&q, &DataSet::dataChanged);

    struct Case { const char *text; int row; };
    const Case cases[] = {{"ja", 2}, {"JAH", 3}, {"čA", 5}, {"Č", 1}, {"x", 6}, {"jablkoo", 6}};
    for (const Case &c : cases) {
        spy.clear();
        IncSearch(q, 0, QString::fromUtf8(c.text));
        EXPECT_EQ(q.recNo(), c.row) << c.text;
        // The walk over rows may notify watchers at most once.
        EXPECT_LE(spy.count(), 1) << "one notification after the walk";
    }
    // An empty text leaves the current row where it was.
    q.setRecNo(3);
    IncSearch(q, 0, QString());
    EXPECT_EQ(q.recNo(), 3);
}

// LocateAndCount returns the row count as text and moves to the row whose column 1 matches: "2"
// lands on row 1. A value that matches no row leaves the set at its end.
TEST_F(Services, LocateAndCountCountsAndMoves)
{
    DataSet &q = *dm().Qfunkce;
    q.setSql(QStringLiteral("select funkce, id from %1").arg(table("funkce.db")));
    q.open();
    EXPECT_EQ(LocateAndCount(q, "5", 1), QStringLiteral("0"));
    EXPECT_TRUE(IncSearch(q, 0, QStringLiteral("f")));   // an empty set: nothing to find, nothing breaks
    EXPECT_TRUE(q.eof());
    for (int i = 1; i <= 3; ++i) exec(QStringLiteral("insert into %1 values(%2, 'f%2')").arg(table("funkce.db")).arg(i));
    q.open();
    EXPECT_EQ(LocateAndCount(q, "2", 1), QStringLiteral("3"));
    EXPECT_EQ(q.recNo(), 1);
    LocateAndCount(q, "9", 1);
    EXPECT_TRUE(q.eof());
}

// Only the item with id 1 is copied; the row with id -1 is left out. It copies sale price 5, with
// both book and counted quantity 12 and a difference of 0. Running it a second time still yields
// one row.
TEST_F(Services, PrepareInventuraTableCopiesItemsWithBookQuantity)
{
    exec(QStringLiteral("insert into %1 values(1, 'Mouka', 12, 4, 5, 21, 1, 0, 0)").arg(table("hlavni_vozer_sur.db")));
    exec(QStringLiteral("insert into %1 values(-1, 'bez čísla', 1, 1, 1, 21, 1, 0, 0)").arg(table("hlavni_vozer_sur.db")));
    for (int round = 0; round < 2; ++round) {   // the second run starts from a fresh table
        PrepareInventuraTable(dm(), 0);
        const ResultSet rs = query(dm().baseSql(8) + QStringLiteral("inventur_0.db'"));
        ASSERT_EQ(rs.recordCount(), 1);
        EXPECT_EQ(rs.textAt(0, 3), QStringLiteral("5"));
        EXPECT_EQ(rs.textAt(0, 4), QStringLiteral("12"));
        EXPECT_EQ(rs.textAt(0, 5), QStringLiteral("12"));
        EXPECT_EQ(rs.textAt(0, 6), QStringLiteral("0"));
    }
}

// The version text is a number followed by three two-digit parts. A missing file gives back the
// supplied time, while the capitalised SKUPINY.DB must find a file and return another time.
// Currency text rounds 1234567.891 to ,89, and counts are grouped with spaces.
TEST_F(Services, VersionAndFileTimes)
{
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d\\.\\d\\d\\.\\d\\d$")).match(VersionText()).hasMatch());
    const QDateTime now = m_clock.now();
    EXPECT_EQ(FileDateTime(m_program + QStringLiteral("nothing.txt"), now), now);
    EXPECT_NE(FileDateTime(df() + QStringLiteral("SKUPINY.DB"), now), now);
    EXPECT_EQ(currencyText(Currency::fromDouble(1234567.891)), QStringLiteral("1 234 567,89 Kč"));
    EXPECT_EQ(countText(50000), QStringLiteral("50 000"));
}

} // namespace
