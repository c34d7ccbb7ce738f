// The local-SQL engine: each meaning of the dialect, bad table files, the
// attachment limit and transactions, on real table files.

#include "storagefixture.h"

#include "storage/sqlparser.h"

#include <QFile>
#include <sqlite3.h>

#include <cstdio>

using namespace merkant;

namespace {

// Seeds a few groups, stock items, a job title and an employee before each test, on top of the
// storage fixture.
class SqlEngine : public StorageFixture {
protected:
    void SetUp() override
    {
        // Runs the base fixture's setup before seeding, so the inserts below go through its
        // database.
        StorageFixture::SetUp();
        // Groups 1 and 2 both belong to warehouse 0; the left-join test relies on group 1 existing
        // only there.
        exec(QStringLiteral("insert into %1 values(1, 'Nezařazeno', 0)").arg(table("skupiny.db")));
        exec(QStringLiteral("insert into %1 values(2, 'Mléčné', 0)").arg(table("skupiny.db")));
        // Item 5 has stock 12 and VAT 21, and item 6 has stock -2, price 3.5 and a lowercase Czech
        // name; the later tests check these numbers.
        exec(QStringLiteral("insert into %1 values(5, 'Mouka hladká', 12, 3, 5, 21, 1, 0, 10)").arg(table("hlavni_vozer_sur.db")));
        exec(QStringLiteral("insert into %1 values(6, 'čočka', -2, 3.5, 0, 15, 2, 1, 0)").arg(table("hlavni_vozer_sur.db")));
        exec(QStringLiteral("insert into %1 values(1, 'Kuchař')").arg(table("funkce.db")));
        // Employee 7 points to job 1, so the join test can find "Kuchař".
        exec(QStringLiteral("insert into %1 values(7, 1, 'Jan', 'Novák', '', '', '', '', '', '', null, '')").arg(table("zamestnanci.db")));
    }

    // The raw text SQLite holds in a column, bypassing the engine.
    QString rawValue(const QString &file, const QString &sql)
    {
        // Opens its own read-only connection, so the check sees what SQLite stores and not the
        // engine's converted form.
        sqlite3 *raw = nullptr;
        sqlite3_open_v2(QFile::encodeName(df() + file).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *st = nullptr;
        // Errors are not checked here: a failed prepare leaves st null, and the result stays
        // empty.
        sqlite3_prepare_v2(raw, sql.toUtf8().constData(), -1, &st, nullptr);
        QString out;
        // Only the first column of the first row is returned.
        if (st && sqlite3_step(st) == SQLITE_ROW) out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        sqlite3_close(raw);
        return out;
    }
};

// Single quotes, double quotes, a missing .db extension, and backslashes with "..", mixed case and
// the program root must all name the same table, which holds the 2 seeded rows.
TEST_F(SqlEngine, TablePathsInEveryWrittenForm)
{
    const QString bare = df() + QStringLiteral("hlavni_vozer_sur");
    // Goes through data and back up, with backslashes and other letter case, so the path must be
    // normalised before it matches the file.
    QString backslashed = m_program + QStringLiteral("data\\..\\SKLADY\\Hlavni_Vozer_Sur.DB");
    const QStringList forms = {QStringLiteral("'%1.db'").arg(bare), QStringLiteral("\"%1.db\"").arg(bare),
                               QStringLiteral("'%1'").arg(bare), QStringLiteral("'%1'").arg(backslashed)};
    for (const QString &form : forms)
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1").arg(form)), QStringLiteral("2")) << form.toStdString();
}

// With texts, + joins them, so the name comes out as "Jan Novák"; with numbers, it adds them:
// stock 12 + id 5 = 17.
TEST_F(SqlEngine, PlusConcatenatesTextsAndAddsNumbers)
{
    EXPECT_EQ(scalar(QStringLiteral("select jmeno + ' ' + prijmeni from %1 where id = 7").arg(table("zamestnanci.db"))),
              QStringLiteral("Jan Novák"));
    EXPECT_EQ(scalar(QStringLiteral("select s_ks + s_id from %1 where s_id = 5").arg(table("hlavni_vozer_sur.db"))),
              QStringLiteral("17"));
}

// s_dph is an integer column holding 21, yet 21 / 100 gives 0.21 and not 0; plus 1 that is 1.21,
// written as "1,21" with a decimal comma.
TEST_F(SqlEngine, DivisionOfIntegerColumnKeepsFraction)
{
    EXPECT_EQ(scalar(QStringLiteral("select s_dph / 100 + 1 from %1 where s_id = 5").arg(table("hlavni_vozer_sur.db"))),
              QStringLiteral("1,21"));
}

// SQLite's built-in upper() only changes ASCII letters, so matching the lowercase "čočka" against
// "ČOČKA" needs the engine's own case function.
TEST_F(SqlEngine, UpperKnowsCzechLetters)
{
    EXPECT_EQ(scalar(QStringLiteral("select s_id from %1 where upper(s_name) = upper('ČOČKA')").arg(table("hlavni_vozer_sur.db"))),
              QStringLiteral("6"));
    EXPECT_EQ(scalar(QStringLiteral("select upper(s_name) from %1 where s_id = 6").arg(table("hlavni_vozer_sur.db"))),
              QStringLiteral("ČOČKA"));
}

// upper() and lower() change case as the program's own texts do, also for the
// letters changed straight in UTF-8 and the ones that grow into two.
TEST_F(SqlEngine, CaseFunctionsAgreeWithQt)
{
    // Compares the SQL results with QString::toUpper and toLower over empty text, Czech, letters
    // that grow into two (ß, ŉ, İ), other scripts and a character outside the basic plane.
    const QString t = table("hlavni_vozer_sur.db");
    const QStringList texts = {QString(),
                               QStringLiteral("Mouka hladká 00"),
                               QStringLiteral("žluťoučký kůň úpěl ďábelské ódy"),
                               QStringLiteral("ŽLUŤOUČKÝ KŮŇ ÚPĚL ĎÁBELSKÉ ÓDY"),
                               QStringLiteral("ÿ µ ı ſ ĳ Ĳ ŀ"),
                               QStringLiteral("Straße ŉ İstanbul"),
                               QStringLiteral("Ελληνικά и кириллица"),
                               QStringLiteral("mix: č ß Ω 漢字 😀 z")};
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        // sqlQuote makes each text a literal, and s_id = 5 matches exactly one row, so scalar gets
        // one value.
        EXPECT_EQ(scalar(QStringLiteral("select upper(%2) from %1 where s_id = 5").arg(t, sqlQuote(text))), text.toUpper());
        EXPECT_EQ(scalar(QStringLiteral("select lower(%2) from %1 where s_id = 5").arg(t, sqlQuote(text))), text.toLower());
    }
}

// A quoted text compared with a number column is turned into a number, also when the column is
// inside an expression, and a decimal comma is understood.
TEST_F(SqlEngine, TextLiteralComparedWithNumberColumnComparesAsNumber)
{
    const QString t = table("hlavni_vozer_sur.db");
    EXPECT_EQ(scalar(QStringLiteral("select s_name from %1 where s_id = '5'").arg(t)), QStringLiteral("Mouka hladká"));
    EXPECT_EQ(scalar(QStringLiteral("select s_name from %1 where s_id + 0 = '6'").arg(t)), QStringLiteral("čočka"));
    // Only stock 12 is above 10.5; stock -2 is not, so the count is 1.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1 where s_ks > '10,5'").arg(t)), QStringLiteral("1"));
}

TEST_F(SqlEngine, SharedUnqualifiedColumnBelongsToFirstTableInFromOrder)
{
    // Both tables have id; the employee's id must come back, not the function's.
    const ResultSet rs = query(QStringLiteral("select id, funkce, jmeno from %1 z LEFT JOIN %2 f ON f.id = z.f_id")
                                   .arg(table("zamestnanci.db"), table("funkce.db")));
    // The join must keep the single employee row, with the job's name filled in.
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.textAt(0, 0), QStringLiteral("7"));
    EXPECT_EQ(rs.textAt(0, 1), QStringLiteral("Kuchař"));
}

// A condition joined by AND in ON stays part of the join, so a line whose group does not match
// keeps its row with a null group instead of being dropped.
TEST_F(SqlEngine, LeftJoinWithAndConditionKeepsUnmatchedRows)
{
    exec(QStringLiteral("insert into %1 values(0, 5, 'Mouka', '', 0, 0, null, 2, 3, 21, 1)").arg(table("prijem_hl_vozer.db")));
    exec(QStringLiteral("insert into %1 values(1, 9, 'Cukr', '', 0, 0, null, 1, 4, 21, 1)").arg(table("prijem_hl_vozer.db")));
    const ResultSet rs = query(QStringLiteral("select sur_name, skupina from %1 p LEFT JOIN %2 s ON s.id = p.druh and s.vozer_id = p.vozer_id order by sur_name")
                                   .arg(table("prijem_hl_vozer.db"), table("skupiny.db")));
    // Ordering by sur_name puts Cukr before Mouka.
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.textAt(0, 0), QStringLiteral("Cukr"));
    EXPECT_TRUE(rs.valueAt(0, 1).isNull());   // group 1 exists only for warehouse 0
    EXPECT_EQ(rs.textAt(1, 1), QStringLiteral("Nezařazeno"));
}

// The two Mouka rows have ks 2 and 1 at price 5, so ks sums to 3 and kc to 5*2 + 5*1 = 15; Cukr
// has ks 4 at price 3, so kc = 12 and it comes second by kc desc.
TEST_F(SqlEngine, AggregatesDistinctGroupingAndAliases)
{
    const QString t = table("prodej.db");
    exec(QStringLiteral("insert into %1 values(0, 5, 'Mouka', 2, 3, 5, 21, 0, null, 0)").arg(t));
    exec(QStringLiteral("insert into %1 values(0, 5, 'Mouka', 1, 3, 5, 21, 0, null, 0)").arg(t));
    exec(QStringLiteral("insert into %1 values(1, 2, 'Cukr', 4, 2, 3, 15, 0, null, 0)").arg(t));
    const ResultSet rs = query(QStringLiteral("select distinct sur_name, sum(ks) as ks, sum(out_mon * ks) kc, count(*), min(out_mon), max(ks) from %1 group by sur_name order by kc desc").arg(t));
    ASSERT_EQ(rs.recordCount(), 2);
    // Aliases work with and without AS, and columns without an alias are named by their own
    // expression text.
    EXPECT_EQ(rs.fieldNames(), (QStringList{"sur_name", "ks", "kc", "count(*)", "min(out_mon)", "max(ks)"}));
    EXPECT_EQ(rs.textAt(0, 0), QStringLiteral("Mouka"));
    EXPECT_EQ(rs.textAt(0, 1), QStringLiteral("3"));
    EXPECT_EQ(rs.textAt(0, 2), QStringLiteral("15"));
    EXPECT_EQ(rs.textAt(1, 3), QStringLiteral("1"));
}

TEST_F(SqlEngine, InsertSelectUpdateDelete)
{
    const QString inv = table("inventur_0.db");
    exec(createTableSql(8, df()));
    // Copies both seeded items into the inventory, with their stock in two columns.
    exec(QStringLiteral("insert into %1 select s_id, s_name, s_in_mon, s_out_mon, s_ks, s_ks, 0, s_dph from %2 where s_id > 0")
             .arg(inv, table("hlavni_vozer_sur.db")));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1").arg(inv)), QStringLiteral("2"));
    // execute returns the number of changed rows; rozdil = 7 - ks uses the old ks of 12, which
    // gives -5.
    EXPECT_EQ(db().execute(QStringLiteral("update %1 set ks_sk = 7, rozdil = 7 - ks where id = 5").arg(inv)), 1);
    EXPECT_EQ(scalar(QStringLiteral("select rozdil from %1 where id = 5").arg(inv)), QStringLiteral("-5"));
    // Deleting item 6 leaves one row.
    EXPECT_EQ(db().execute(QStringLiteral("delete from %1 where id = 6").arg(inv)), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1").arg(inv)), QStringLiteral("1"));
}

// Columns added by ALTER TABLE keep their types, so the insert takes two more values and a Czech
// date comes back in the same form.
TEST_F(SqlEngine, AlterTableAddsTypedColumns)
{
    exec(createTableSql(12, df()));
    const QString tmp = table("inventur_tmp.db");
    exec(QStringLiteral("alter table %1 ADD vozer_id integer").arg(tmp));
    exec(QStringLiteral("alter table %1 ADD datum date").arg(tmp));
    exec(QStringLiteral("insert into %1 values(1, 'x', 1, 1, 1, 1, 0, 0, 2, '24.12.2026')").arg(tmp));
    const ResultSet rs = query(QStringLiteral("select vozer_id, datum from %1").arg(tmp));
    EXPECT_EQ(rs.textAt(0, 0), QStringLiteral("2"));
    EXPECT_EQ(rs.textAt(0, 1), QStringLiteral("24.12.2026"));
}

TEST_F(SqlEngine, DatesAreStoredIsoAndCompareSortAndGroupAsDates)
{
    const QString t = table("prodej.db");
    // "5.1.2027" and "05.01.2027" are the same day, so DISTINCT leaves three dates.
    const QStringList dates = {"20.12.2026", "5.1.2027", "05.01.2027", "03.02.2026"};
    int n = 1;
    for (const QString &d : dates)
        exec(QStringLiteral("insert into %1 values(0, %2, 'x', 1, 1, 1, 0, %2, '%3', 1)").arg(t).arg(n++).arg(d));

    // That date is stored in SQLite as 2027-01-05.
    EXPECT_EQ(rawValue("prodej.db", "select datum from prodej where prod_id = 2"), QStringLiteral("2027-01-05"));
    // In date order 20.12.2026 comes before 05.01.2027; as plain text, 20.12.2026 would sort last,
    // so the last row shows whether dates really sort as dates.
    const ResultSet ordered = query(QStringLiteral("select distinct datum from %1 order by datum").arg(t));
    ASSERT_EQ(ordered.recordCount(), 3);
    EXPECT_EQ(ordered.textAt(0, 0), QStringLiteral("03.02.2026"));
    EXPECT_EQ(ordered.textAt(2, 0), QStringLiteral("05.01.2027"));
    // Only 20.12.2026 falls in December 2026, while both January dates fall in the BETWEEN range.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1 where datum >= '1.12.2026' and datum <= '31.12.2026'").arg(t)),
              QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1 where datum between '01.01.2027' and '31.01.2027'").arg(t)),
              QStringLiteral("2"));
}

// Czech order: letter case is ignored, Č comes after C, and Ch comes after H.
TEST_F(SqlEngine, TextsSortTheCzechWay)
{
    const QString t = table("funkce.db");
    int id = 10;
    for (const char *name : {"Zelí", "Čaj", "cukr", "Chléb", "Hrách", "Ananas"})
        exec(QStringLiteral("insert into %1 values(%2, '%3')").arg(t).arg(id++).arg(QString::fromUtf8(name)));
    // Sorts by the alias in descending order, and the loop below reads the rows backwards, so both
    // the alias and DESC are checked.
    const ResultSet rs = query(QStringLiteral("select funkce as f from %1 where id >= 10 order by f desc").arg(t));
    QStringList names;
    for (int r = rs.recordCount() - 1; r >= 0; --r) names << rs.textAt(r, 0);
    EXPECT_EQ(names, (QStringList{"Ananas", "cukr", "Čaj", "Hrách", "Chléb", "Zelí"}));
}

TEST_F(SqlEngine, EmptyTextIntoNumberColumnReadsBackEmpty)
{
    const QString t = table("prijem_hl_vozer.db");
    // Empty texts go into number and date columns, both on insert and on update.
    exec(QStringLiteral("insert into %1 values(0, '', 'x', '', '', 0, '', 1, '', 21, 1)").arg(t));
    exec(QStringLiteral("update %1 set dod_id = '' where pr_id = 0").arg(t));
    const ResultSet rs = query(QStringLiteral("select sur_id, dod_id, datum, in_mon from %1").arg(t));
    ASSERT_EQ(rs.recordCount(), 1);
    // All four columns must read back as empty text, not as 0 or a date.
    for (int f = 0; f < 4; ++f) EXPECT_EQ(rs.textAt(0, f), QString()) << f;
}

TEST_F(SqlEngine, QuotedTextIsStoredExactlyAsTyped)
{
    // The name holds quotes, a semicolon, a DELETE and a comment marker; after sqlQuote it must
    // stay one literal and be found again by equality.
    const QString name = QStringLiteral("Pekárna U Nováků 'Na Růžku'; delete from x --");
    exec(QStringLiteral("insert into %1 (id, firma) values(3, %2)").arg(table("dodavatele.db"), sqlQuote(name)));
    EXPECT_EQ(scalar(QStringLiteral("select firma from %1 where firma = %2").arg(table("dodavatele.db"), sqlQuote(name))), name);
}

TEST_F(SqlEngine, ResultValuesHaveCzechTextForms)
{
    const ResultSet rs = query(QStringLiteral("select s_ks, s_in_mon, s_name from %1 where s_id = 6").arg(table("hlavni_vozer_sur.db")));
    EXPECT_EQ(rs.textAt(0, 0), QStringLiteral("-2"));
    // Result texts use the decimal comma.
    EXPECT_EQ(rs.textAt(0, 1), QStringLiteral("3,5"));
    // 3.5 is raw 35000 as currency, which is four decimal places.
    EXPECT_EQ(rs.currencyAt(0, 1), Currency::fromRaw(35000));
}

// One damaged table file: a label for messages and the bytes written in place of funkce.db.
struct BadFile {
    const char *name;
    QByteArray content;
};

// Takes the seeded SqlEngine fixture once for each bad file.
class BadTableFiles : public SqlEngine, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadTableFiles, AreRefusedByNameAndLeftUntouched)
{
    const BadFile &bad = GetParam();
    const QString file = df() + QStringLiteral("funkce.db");
    // Makes the engine let go of its files, so it must open funkce.db fresh after the overwrite.
    db().releaseFiles();
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bad.content);
    }
    // Both a read and a write must fail, and each error message must name the file.
    for (const QString &sql : {QStringLiteral("select * from %1").arg(table("funkce.db")),
                               QStringLiteral("insert into %1 values(1, 'x')").arg(table("funkce.db"))}) {
        try {
            db().execute(sql);
            ADD_FAILURE() << "no error for " << bad.name;
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("funkce.db"))) << e.message().toStdString();
        }
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bad file must still hold exactly the bytes written, so the engine has neither repaired
    // nor replaced it.
    EXPECT_EQ(f.readAll(), bad.content) << bad.name;
}

// Covers an empty file, plain text, a zip archive, and 2048 bytes of one repeated value.
INSTANTIATE_TEST_SUITE_P(Garbage, BadTableFiles,
                         ::testing::Values(BadFile{"zero bytes", QByteArray()},
                                           BadFile{"text", QByteArray("this is no table\r\n", 18)},
                                           BadFile{"zip archive", QByteArray("PK\x03\x04\x14\x00\x00\x00garbage", 16)},
                                           BadFile{"foreign table header", QByteArray(2048, '\x02')}));

// A misspelled keyword, an unterminated literal, a right join, a union, an unknown function, an
// unknown column and two statements in one string must all throw.
TEST_F(SqlEngine, SyntaxErrorsAndUnsupportedConstructsRunNothing)
{
    const QString t = table("hlavni_vozer_sur.db");
    const QStringList bad = {QStringLiteral("delete from %1 wher s_id = 5").arg(t),
                             QStringLiteral("update %1 set s_ks = 0 where s_name = 'unterminated").arg(t),
                             QStringLiteral("select * from %1 a right join %1 b on a.s_id = b.s_id").arg(t),
                             QStringLiteral("select s_id from %1 union select s_id from %1").arg(t),
                             QStringLiteral("select nosuchfunc(s_id) from %1").arg(t),
                             QStringLiteral("update %1 set nosuchcolumn = 1").arg(t),
                             QStringLiteral("select * from %1; delete from %1").arg(t)};
    for (const QString &sql : bad) EXPECT_THROW(db().execute(sql), DbError) << sql.toStdString();
    // Both items still have nonzero stock (12 and -2), so no statement ran in part, not even the
    // DELETE after the semicolon.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1 where s_ks <> 0").arg(t)), QStringLiteral("2"));
}

TEST_F(SqlEngine, MissingTableIsAnErrorAndCreatesNoFile)
{
    // SQLite normally creates a missing file when it opens one; here the engine must throw
    // instead, and no file may appear.
    EXPECT_THROW(db().query(QStringLiteral("select * from %1").arg(table("nothere.db"))), DbError);
    EXPECT_FALSE(QFile::exists(df() + QStringLiteral("nothere.db")));
    EXPECT_THROW(db().execute(createTableSql(6, df())), DbError);   // exists already
}

// Uses 25 tables, more than SQLite's default limit of 10 attached databases, so the engine must
// let tables go and attach them again as it moves on.
TEST_F(SqlEngine, ManyTablesOneAfterAnotherBeyondTheAttachLimit)
{
    for (int i = 0; i < 25; ++i) {
        // Creates each table with its quoted path and .db; the reads below leave the extension
        // out.
        exec(QStringLiteral("create table '%1t%2.db' (id integer, name varchar(10))").arg(df()).arg(i));
        exec(QStringLiteral("insert into '%1t%2.db' values(%2, 'n%2')").arg(df()).arg(i));
    }
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(scalar(QStringLiteral("select name from '%1t%2'").arg(df()).arg(i)), QStringLiteral("n%1").arg(i));
    // Three tables in one statement, one of them the last one created, must still be open
    // together.
    EXPECT_EQ(scalar(QStringLiteral("select a.name + b.name + c.name from '%1t1' a, '%1t2' b, '%1t24' c").arg(df())),
              QStringLiteral("n1n2n24"));
}

// A table deleted and created again on disk must be read from the new, empty file and not from
// anything kept from before.
TEST_F(SqlEngine, TableReplacedOnDiskIsSeenAnew)
{
    const QString inv = table("inventur_1.db");
    exec(createTableSql(9, df()));
    exec(QStringLiteral("insert into %1 values(1, 'old', 0, 0, 0, 0, 0, 0)").arg(inv));
    ASSERT_EQ(scalar(QStringLiteral("select name from %1").arg(inv)), QStringLiteral("old"));
    ASSERT_TRUE(QFile::remove(df() + QStringLiteral("inventur_1.db")));
    exec(createTableSql(9, df()));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1").arg(inv)), QStringLiteral("0"));
}

// More kinds of statement than the engine keeps prepared: the oldest give way
// and are made again when they come back, over two tables of one shape.
TEST_F(SqlEngine, StatementsBeyondThePreparedCacheStillAnswer)
{
    const QString stock = table("hlavni_vozer_sur.db");
    const QString products = table("hlavni_vozer_prod.db");
    exec(QStringLiteral("insert into %1 (p_id, p_name) values(5, 'Chléb')").arg(products));
    // Two rounds, so the statements pushed out in the first round are prepared again in the
    // second.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 300; ++i) {
            SCOPED_TRACE(i);
            // The alias n0 to n299 makes each stock statement text different, while the product
            // statements repeat seven texts.
            ASSERT_EQ(scalar(QStringLiteral("select s_name as n%2 from %1 where s_id = 5").arg(stock).arg(i)), QStringLiteral("Mouka hladká"));
            ASSERT_EQ(scalar(QStringLiteral("select p_name as n%2 from %1 where p_id = 5").arg(products).arg(i % 7)), QStringLiteral("Chléb"));
        }
    }
}

// A statement run again keeps its prepared form; the file it names may still
// have been replaced in between, by a restore or another program.
TEST_F(SqlEngine, RepeatedStatementSeesTableReplacedOnDisk)
{
    const QString inv = table("inventur_1.db");
    exec(createTableSql(9, df()));
    exec(QStringLiteral("insert into %1 values(1, 'old', 0, 0, 0, 0, 0, 0)").arg(inv));
    const QString byId = QStringLiteral("select name from %1 where id = %2");
    ASSERT_EQ(scalar(byId.arg(inv).arg(1)), QStringLiteral("old"));

    // Another table of the same form, moved over the first while it is in use.
    exec(QStringLiteral("create table '%1other.db' (id integer, name varchar(20))").arg(df()));
    exec(QStringLiteral("insert into '%1other.db' values(2, 'new')").arg(df()));
    // After the files are let go, the same statement opens the table again and still finds the old
    // row.
    db().releaseFiles();
    ASSERT_EQ(scalar(byId.arg(inv).arg(1)), QStringLiteral("old"));
    // ::rename is used because QFile::rename refuses to replace a file that already exists.
    ASSERT_EQ(::rename(QFile::encodeName(df() + QStringLiteral("other.db")).constData(),
                       QFile::encodeName(df() + QStringLiteral("inventur_1.db")).constData()),
              0);
    // The query now reads the moved-in file: row 2 is "new", and the count of 1 shows the old row
    // is gone.
    EXPECT_EQ(scalar(byId.arg(inv).arg(2)), QStringLiteral("new"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1").arg(inv)), QStringLiteral("1"));
}

// A Transaction left without commit() rolls back when it goes out of scope. This holds across the
// two table files, and a nested one undoes only its own work.
TEST_F(SqlEngine, TransactionSpansFilesAndRollsBackUnlessCommitted)
{
    const QString stock = table("hlavni_vozer_sur.db");
    const QString lines = table("prijem_hl_vozer.db");
    {
        Transaction tr(db());
        exec(QStringLiteral("update %1 set s_ks = 100 where s_id = 5").arg(stock));
        exec(QStringLiteral("insert into %1 values(0, 5, 'Mouka', '', 0, 1, null, 1, 1, 21, 1)").arg(lines));
        {
            Transaction inner(db());
            exec(QStringLiteral("delete from %1").arg(stock));
        }   // inner rolled back
        // After the inner rollback, both items are back while the outer transaction is still open.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1").arg(stock)), QStringLiteral("2"));
    }   // outer rolled back
    // The outer rollback restores stock 12 and removes the line from the other file as well.
    EXPECT_EQ(scalar(QStringLiteral("select s_ks from %1 where s_id = 5").arg(stock)), QStringLiteral("12"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1").arg(lines)), QStringLiteral("0"));

    {
        Transaction tr(db());
        exec(QStringLiteral("update %1 set s_ks = 100 where s_id = 5").arg(stock));
        exec(QStringLiteral("insert into %1 values(0, 5, 'Mouka', '', 0, 1, null, 1, 1, 21, 1)").arg(lines));
        // Only this commit makes the update and the insert stay.
        tr.commit();
    }
    EXPECT_EQ(scalar(QStringLiteral("select s_ks from %1 where s_id = 5").arg(stock)), QStringLiteral("100"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1").arg(lines)), QStringLiteral("1"));
}

TEST_F(SqlEngine, TableRowsEditInPlace)
{
    std::vector<qint64> ids;
    // readTable takes the table path without the surrounding quotes, so the first and last
    // characters are cut off; ids gets one row id for each record.
    ResultSet rs = db().readTable(table("hlavni_vozer_sur.db").mid(1).chopped(1), &ids);
    ASSERT_EQ(rs.recordCount(), 2);
    // Sets column 4 of the second record to "12,5" in Czech text form, and the check finds this as
    // item 6's s_out_mon.
    db().updateTableRow(table("hlavni_vozer_sur.db").mid(1).chopped(1), ids[1], {4}, {QVariant(QStringLiteral("12,5"))});
    EXPECT_EQ(scalar(QStringLiteral("select s_out_mon from %1 where s_id = 6").arg(table("hlavni_vozer_sur.db"))),
              QStringLiteral("12,5"));
}

} // namespace
