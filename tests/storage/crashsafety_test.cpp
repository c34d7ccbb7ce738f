// The engine after crashes, with odd table files and with hostile statements.

#include "storagefixture.h"

#include "storage/recovery.h"
#include "storage/services.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <unistd.h>

using namespace merkant;

namespace {

// Storage tests that stop and restart the data module over the same program folder and edit table
// files between the two.
class CrashSafety : public StorageFixture {
protected:
    // Ends the data module as a crashed program would leave the folder: no
    // further statement runs on it.
    void stop() { m_dm.reset(); }
    // Builds a new data module on the same folder; the effects checked after a restart are seen
    // once initStorage has run.
    void start()
    {
        m_dm = std::make_unique<TDM>(m_program, m_prompter, m_clock);
        m_dm->initStorage();
    }
    static void writeFile(const QString &path, const QByteArray &content)
    {
        QFile f(path);
        // A failed ASSERT returns only from this helper, so the calling test goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        // A file that cannot be opened gives an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The journal mode a file's header records: 1 rollback journal, 2 WAL.
    static int headerJournalMode(const QString &path) { return static_cast<unsigned char>(readFile(path).at(18)); }
};

TEST_F(CrashSafety, ZeroByteTableWithItsJournalIsCreatedAgainAtStartAndNothingElseTouched)
{
    // A row in funkce.db whose exact bytes must survive the recovery of another table.
    exec(QStringLiteral("insert into %1 values(1, 'Kuchař')").arg(table("funkce.db")));
    const QByteArray staff = readFile(df() + "funkce.db");
    stop();
    // What a kill between creating the file and writing its first page leaves.
    writeFile(df() + "skupiny.db", QByteArray());
    // Puts 512 zero bytes as a journal next to the empty table file.
    writeFile(df() + "skupiny.db-journal", QByteArray(512, '\0'));

    start();
    // The empty file is created again as a usable table, and its journal is gone.
    EXPECT_GT(QFileInfo(df() + "skupiny.db").size(), 0);
    EXPECT_FALSE(QFile::exists(df() + "skupiny.db-journal"));
    exec(QStringLiteral("insert into %1 values(1, 'Nezařazeno', 0)").arg(table("skupiny.db")));
    EXPECT_EQ(scalar(QStringLiteral("select skupina from %1").arg(table("skupiny.db"))), QStringLiteral("Nezařazeno"));
    // funkce.db is byte for byte what it was before.
    EXPECT_EQ(readFile(df() + "funkce.db"), staff);
}

TEST_F(CrashSafety, CreatingATableLeavesNoFileWhenItFailsAndReplacesAZeroByteLeftover)
{
    // A zero-byte leftover under the name the create statement uses.
    writeFile(df() + "inventur_0.db", QByteArray());
    // The create statement replaces the leftover with an empty table.
    exec(createTableSql(8, df()));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1").arg(table("inventur_0.db"))), QStringLiteral("0"));
    // Two columns with one name make the create fail, and neither the table file nor any file with
    // -new in its name remains.
    EXPECT_THROW(exec(QStringLiteral("create table %1 (a integer, a integer)").arg(table("dvojite.db"))), DbError);
    EXPECT_FALSE(QFile::exists(df() + "dvojite.db"));
    EXPECT_TRUE(QDir(df()).entryList({"*-new*"}, QDir::Files | QDir::Hidden).isEmpty());
}

// A table caught in the middle of a commit: its file already holds some of the
// new pages and its rollback journal is hot.
TEST_F(CrashSafety, HotJournalIsPlayedBackAtStartAndOrphanSuperJournalsGo)
{
    const QString file = df() + "prodej.db";
    // This row, with ks 2, is the state that recovery must bring back.
    exec(QStringLiteral("insert into %1 values(0, 1, 'Chléb', 2, 10, 12, 15, 202600001, '1.2.2026', 1)").arg(table("prodej.db")));
    stop();
    const QString crashed = m_program + "crashed/";
    QDir().mkpath(crashed);
    {
        sqlite3 *c = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &c), SQLITE_OK);
        // Both changes stay uncommitted inside the open transaction.
        sqlite3_exec(c, "BEGIN; UPDATE prodej SET ks = 99; DELETE FROM prodej;", nullptr, nullptr, nullptr);
        ASSERT_EQ(sqlite3_db_cacheflush(c), SQLITE_OK);   // changed pages reach the file, the journal is hot
        // Copies taken now hold the file and its hot journal as a crash at this point would leave
        // them.
        QFile::copy(file, crashed + "prodej.db");
        QFile::copy(file + "-journal", crashed + "prodej.db-journal");
        // Rolling back and closing return the live file to a consistent state before it is swapped
        // for the copies.
        sqlite3_exec(c, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(c);
    }
    ASSERT_TRUE(QFile::exists(crashed + "prodej.db-journal"));
    // The live table file is replaced by the crashed copies, journal included.
    QFile::remove(file);
    ASSERT_TRUE(QFile::copy(crashed + "prodej.db", file));
    ASSERT_TRUE(QFile::copy(crashed + "prodej.db-journal", file + "-journal"));
    // A super-journal named after the engine's file, listing one child journal path ended by a NUL
    // byte.
    const QString orphan = df() + Database::engineFileName() + "-mj0A1B2C3D";
    writeFile(orphan, (df() + "funkce.db-journal").toUtf8() + QByteArray(1, '\0'));

    // Recovery runs on the folder alone, before any data module starts; it plays the journal back
    // into prodej.db and removes the super-journal.
    const RecoveryReport report = RecoverTableFiles(df());
    EXPECT_TRUE(report.recovered.contains(file));
    EXPECT_TRUE(report.removedSuperJournals.contains(orphan));
    EXPECT_FALSE(QFile::exists(file + "-journal"));
    EXPECT_FALSE(QFile::exists(orphan));
    start();
    // After playback the row is back with ks 2; it is neither 99 nor deleted.
    EXPECT_EQ(scalar(QStringLiteral("select ks from %1 where prod_id = 202600001").arg(table("prodej.db"))), QStringLiteral("2"));
}

TEST_F(CrashSafety, TableInWalModeJoinsTheCommitOverSeveralFiles)
{
    const QString file = df() + "funkce.db";
    // The files are released before the direct connection opens funkce.db and switches it to WAL.
    db().releaseFiles();
    {
        sqlite3 *c = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &c), SQLITE_OK);
        sqlite3_exec(c, "PRAGMA journal_mode=WAL; INSERT INTO funkce VALUES(1, 'Kuchař');", nullptr, nullptr, nullptr);
        sqlite3_close(c);
    }
    // Header byte 18 reads 2, so the file is in WAL mode.
    ASSERT_EQ(headerJournalMode(file), 2);
    {
        // One transaction over both funkce.db and zamestnanci.db.
        Transaction tr(db());
        exec(QStringLiteral("insert into %1 values(2, 'Pekař')").arg(table("funkce.db")));
        exec(QStringLiteral("insert into %1 values(1, 2, 'Jan', 'Novák', '', '', '', '', '', '', '', '')").arg(table("zamestnanci.db")));
        tr.commit();
    }
    // After the commit funkce.db is in rollback-journal mode with no -wal file, and both inserts
    // are there.
    EXPECT_EQ(headerJournalMode(file), 1);
    EXPECT_FALSE(QFile::exists(file + "-wal"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1").arg(table("funkce.db"))), QStringLiteral("2"));
}

TEST_F(CrashSafety, EngineErrorsAreCzechAndNameTheTableFile)
{
    const QString file = df() + "funkce.db";
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &other), SQLITE_OK);
    // An exclusive lock held by a separate connection makes the write fail.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        exec(QStringLiteral("insert into %1 values(1, 'Kuchař')").arg(table("funkce.db")));
        ADD_FAILURE() << "a locked table was written";
    } catch (const DbError &e) {
        // The message is in Czech and names the file with native separators, while detail carries
        // the engine's own English text.
        EXPECT_TRUE(e.message().contains(QStringLiteral("zamčená"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(file))) << e.message().toStdString();
        EXPECT_TRUE(e.detail().contains(QStringLiteral("locked"))) << e.detail().toStdString();
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Once the other connection lets go, the same insert succeeds.
    exec(QStringLiteral("insert into %1 values(1, 'Kuchař')").arg(table("funkce.db")));
}

TEST_F(CrashSafety, ReadOnlyDataFolderIsReportedAtStart)
{
    // The superuser ignores folder permissions, so the test is skipped there.
    if (geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
    stop();
    // The owner may only read and enter the folder.
    QFile::setPermissions(df(), QFile::ReadOwner | QFile::ExeOwner);
    m_dm = std::make_unique<TDM>(m_program, m_prompter, m_clock);
    try {
        m_dm->initStorage();
        ADD_FAILURE() << "no report";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("jen pro čtení"))) << e.message().toStdString();
    }
    // Write permission is given back so the temporary folder can be removed.
    QFile::setPermissions(df(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Statements no screen composes but a damaged setting or a hostile text could.
struct HostileCase {
    // The case's name, which also becomes the test's name.
    const char *name;
    QString sql;     // %1: the raw-material table
    QString error;   // part of the message
};

class HostileStatements : public CrashSafety, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileStatements, AreRefusedWithACzechMessage)
{
    const HostileCase &c = GetParam();
    // Only statements that contain %1 get the raw-material table put in.
    const QString sql = c.sql.contains(QLatin1String("%1")) ? c.sql.arg(table("hlavni_vozer_sur.db")) : c.sql;
    const QStringList before = QDir(df()).entryList(QDir::Files | QDir::Hidden);
    const QStringList programBefore = QDir(m_program).entryList(QDir::Files | QDir::Hidden);
    try {
        exec(sql);
        ADD_FAILURE() << "accepted: " << c.name;
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(c.error)) << e.message().toStdString();
    }
    // A refused statement leaves the file lists of the data folder and the program folder as they
    // were, hidden files included.
    EXPECT_EQ(QDir(df()).entryList(QDir::Files | QDir::Hidden), before);
    EXPECT_EQ(QDir(m_program).entryList(QDir::Files | QDir::Hidden), programBefore);
}

// Joins times copies of piece; a count of 0 or less gives an empty string.
QString repeated(const QString &piece, int times)
{
    QString s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

// The Czech text that the too-complex refusals contain.
const QString kTooComplex = QStringLiteral("příliš složitý");

// Ten thousand levels or terms, 500 nested subqueries, or 150 nested function calls each go past
// the limit, and the last four cases name no usable table file.
INSTANTIATE_TEST_SUITE_P(
    Engine, HostileStatements,
    ::testing::Values(
        HostileCase{"NestedParentheses", "select " + repeated("(", 10000) + "1" + repeated(")", 10000) + " from %1", kTooComplex},
        HostileCase{"PlusTerms", "select 1" + repeated(" + 1", 10000) + " from %1", kTooComplex},
        HostileCase{"OrTerms", "select * from %1 where s_id = 0" + repeated(" or s_id = 1", 10000), kTooComplex},
        HostileCase{"NotChain", "select * from %1 where " + repeated("not ", 10000) + "s_id = 1", kTooComplex},
        HostileCase{"MinusChain", "select " + repeated("- ", 10000) + "s_id from %1", kTooComplex},
        HostileCase{"NestedSubqueries", "select " + repeated("(select ", 500) + "1" + repeated(")", 500) + " from %1", kTooComplex},
        HostileCase{"FunctionsInSums", "select " + repeated("abs(1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + ", 150) + "1" + repeated(")", 150) + " from %1",
                    kTooComplex},
        HostileCase{"EmptyTableNameInAFolder", "create table 'sklady\\.db' (a integer)", QStringLiteral("název tabulky")},
        HostileCase{"EmptyPath", "create table '' (a integer)", QStringLiteral("název tabulky")},
        HostileCase{"SelectFromEmptyPath", "select * from ''", QStringLiteral("název tabulky")},
        HostileCase{"FolderOnly", "insert into 'sklady/' values(1)", QStringLiteral("název tabulky")}),
    [](const ::testing::TestParamInfo<HostileCase> &info) { return std::string(info.param.name); });

TEST_F(CrashSafety, ModeratelyNestedStatementsStillRun)
{
    // Fifty levels of parentheses plus sixty added terms still run; funkce.db is empty at this
    // point, so the result is the fixture's text for no row.
    EXPECT_EQ(scalar("select " + repeated("(", 50) + "2" + repeated(")", 50) + " + 1" + repeated(" + 1", 60) + " from " +
                     table("funkce.db")),
              QStringLiteral("<no row>"));
    exec(QStringLiteral("insert into %1 values(1, 'a')").arg(table("funkce.db")));
    QString many = QStringLiteral("select count(*) from %1 where id = 0").arg(table("funkce.db"));
    // The loop adds 400 or terms for 401 conditions in all, and only id 1 exists.
    for (int i = 1; i <= 400; ++i) many += QStringLiteral(" or id = %1").arg(i);   // the selected rows of a long list
    EXPECT_EQ(scalar(many), QStringLiteral("1"));
}

} // namespace

namespace {

class Indexes : public StorageFixture {};

// Indexes make lookups cheap, but a statement without ORDER BY still returns
// the rows in the order the table file holds them.
TEST_F(Indexes, ExistOnTheLookupColumnsAndKeepFileOrder)
{
    const QString stock = table("hlavni_vozer_sur.db");
    const QString sales = table("prodej.db");
    // Ids are inserted out of order; all of them are odd, so druh is 1 for each.
    for (int id : {5, 3, 9, 1, 7})
        exec(QStringLiteral("insert into %1 values(%2, 'v%2', 1, 1, 1, 15, %3, 0, 0)").arg(stock).arg(id).arg(id % 2));
    // Each row's document number fills both prod_id and sur_id, and 202600001 appears twice.
    for (int doc : {202600003, 202600001, 202600002, 202600001})
        exec(QStringLiteral("insert into %1 values(0, %2, 'x', 1, 1, 1, 15, %2, '1.2.2026', 1)").arg(sales).arg(doc));

    // A plain select returns all five stock rows.
    const ResultSet indexes = query(QStringLiteral("select * from %1").arg(stock));
    ASSERT_EQ(indexes.recordCount(), 5);
    sqlite3 *c = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(df() + "prodej.db").constData(), &c), SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(c, "SELECT count(*) FROM sqlite_master WHERE type = 'index'", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // prodej.db carries four indexes, counted over its own connection.
    EXPECT_EQ(sqlite3_column_int(st, 0), 4);
    sqlite3_finalize(st);
    sqlite3_close(c);

    const auto column = [&](const QString &sql) {
        QStringList values;
        const ResultSet rs = query(sql);
        for (int r = 0; r < rs.recordCount(); ++r) values << rs.textAt(r, 0);
        return values.join(QLatin1Char(' '));
    };
    // Scans follow the insertion order 5 3 9 1 7, not the order of an index.
    EXPECT_EQ(column(QStringLiteral("select s_id from %1 where s_id > 2").arg(stock)), QStringLiteral("5 3 9 7"));
    EXPECT_EQ(column(QStringLiteral("select s_id from %1 where druh = 1").arg(stock)), QStringLiteral("5 3 9 1 7"));
    EXPECT_EQ(column(QStringLiteral("select prod_id from %1 where prod_id >= 202600001").arg(sales)),
              QStringLiteral("202600003 202600001 202600002 202600001"));
    // Sales rows are read in file order: 202600003 joins id 3, both 202600001 rows join id 1, and
    // 202600002 finds no id 2.
    EXPECT_EQ(column(QStringLiteral("select s.s_id from %1 s, %2 p where p.sur_id = s.s_id + 202600000").arg(stock, sales)),
              QStringLiteral("3 1 1"));
    EXPECT_EQ(column(QStringLiteral("select s_id from %1 order by s_id").arg(stock)), QStringLiteral("1 3 5 7 9"));
    EXPECT_EQ(column(QStringLiteral("select max(prod_id) from %1 where prod_id > 202600000").arg(sales)), QStringLiteral("202600003"));

    // Copies keep the order too, as the stocktaking's working table relies on.
    PrepareInventuraTable(dm(), 0);
    // The working table copies warehouse 0's items, so it lists them as 5 3 9 1 7.
    EXPECT_EQ(column(QStringLiteral("select id from %1").arg(table("inventur_0.db"))), QStringLiteral("5 3 9 1 7"));
}

TEST_F(Indexes, AreAddedToTablesThatExistedWithout)
{
    const QString file = df() + "hlavni_vozer_prod.db";
    // The data module is closed so that the raw connection can drop the indexes.
    m_dm.reset();
    sqlite3 *c = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &c), SQLITE_OK);
    // Dropping both indexes of hlavni_vozer_prod.db leaves it with none.
    sqlite3_exec(c, "DROP INDEX mk_hlavni_vozer_prod_p_id; DROP INDEX mk_hlavni_vozer_prod_druh;", nullptr, nullptr, nullptr);
    const auto indexCount = [c] {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(c, "SELECT count(*) FROM sqlite_master WHERE type = 'index'", -1, &st, nullptr);
        sqlite3_step(st);
        const int n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return n;
    };
    ASSERT_EQ(indexCount(), 0);
    // Starting again adds the two indexes back; the raw connection stays open and sees them.
    m_dm = std::make_unique<TDM>(m_program, m_prompter, m_clock);
    m_dm->initStorage();
    EXPECT_EQ(indexCount(), 2);
    sqlite3_close(c);
}

// The same text runs again from its prepared form; changes of the table in
// between must still show.
TEST_F(Indexes, RepeatedStatementSeesChangedRowsColumnsAndFiles)
{
    const QString inv = table("inventur_2.db");
    // createTableSql(10, …) makes inventur_2.db, the table the statements below use.
    exec(createTableSql(10, df()));
    const QString count = QStringLiteral("select count(*) from %1").arg(inv);
    const QString all = QStringLiteral("select * from %1").arg(inv);
    // Each repeat of count and all sees the insert, the added column (8 to 9 fields), the dropped
    // file (an error) and the recreated table.
    EXPECT_EQ(scalar(count), QStringLiteral("0"));
    exec(QStringLiteral("insert into %1 values(1, 'a', 0, 0, 0, 0, 0, 0)").arg(inv));
    EXPECT_EQ(scalar(count), QStringLiteral("1"));
    EXPECT_EQ(query(all).fieldCount(), 8);
    exec(QStringLiteral("alter table %1 add vozer_id integer").arg(inv));
    EXPECT_EQ(query(all).fieldCount(), 9);
    exec(QStringLiteral("drop table %1").arg(inv));
    EXPECT_THROW(query(count), DbError);
    exec(createTableSql(10, df()));
    EXPECT_EQ(scalar(count), QStringLiteral("0"));
    EXPECT_EQ(query(all).fieldCount(), 8);
}

// Statements differing only in their literals share one prepared statement:
// each run must still get its own values, tables and field names.
TEST_F(Indexes, StatementsOfOneShapeKeepTheirOwnLiterals)
{
    const QString sales = table("prodej.db");
    // Row 1 is Chléb with ks 2, prod_id 5 and date 1.2.2026; row 2 is Rohlík with ks 3, prod_id 6
    // and date 2.2.2026.
    exec(QStringLiteral("insert into %1 values(0, 1, 'Chléb', 2, 10, 12, 15, 5, '1.2.2026', 1)").arg(sales));
    exec(QStringLiteral("insert into %1 values(1, 2, 'Rohlík', 3, 1, 2, 15, 6, '2.2.2026', 2)").arg(sales));
    // - -6 equals 6, '01.02.2026' matches the row stored as '1.2.2026', and the last case reads
    // another table where Chléb does not appear.
    for (const auto &[sql, expected] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("select sur_name from %1 where prod_id = 5").arg(sales), QStringLiteral("Chléb")},
             {QStringLiteral("select sur_name from %1 where prod_id = 6").arg(sales), QStringLiteral("Rohlík")},
             {QStringLiteral("select sur_name from %1 where prod_id = - -6").arg(sales), QStringLiteral("Rohlík")},
             {QStringLiteral("select sur_name from %1 where datum = '2.2.2026'").arg(sales), QStringLiteral("Rohlík")},
             {QStringLiteral("select sur_name from %1 where datum = '01.02.2026'").arg(sales), QStringLiteral("Chléb")},
             {QStringLiteral("select count(*) from %1 where sur_name = 'Chléb'").arg(sales), QStringLiteral("1")},
             {QStringLiteral("select count(*) from %1 where sur_name = 'Chleba'").arg(sales), QStringLiteral("0")},
             {QStringLiteral("select count(*) from %1 where sur_name = 'Chléb'").arg(table("prijem_hl_vozer.db")), QStringLiteral("0")}})
        EXPECT_EQ(scalar(sql), expected) << sql.toStdString();
    // 31 February is no date, so the statement fails.
    EXPECT_THROW(scalar(QStringLiteral("select sur_name from %1 where datum = '31.2.2026'").arg(sales)), DbError);
    // Field names come from each statement's own text.
    EXPECT_EQ(query(QStringLiteral("select ks * 2 from %1").arg(sales)).fieldNames().front(), QStringLiteral("ks * 2"));
    EXPECT_EQ(query(QStringLiteral("select ks * 3 from %1").arg(sales)).fieldNames().front(), QStringLiteral("ks * 3"));
    EXPECT_EQ(scalar(QStringLiteral("select ks * 3 from %1").arg(sales)), QStringLiteral("6"));
    // order by 2 desc puts Rohlík first and gives sur_id 2; order by 1 desc also gives 2, and
    // ascending order gives 1.
    EXPECT_EQ(scalar(QStringLiteral("select sur_id, sur_name from %1 order by 2 desc").arg(sales)), QStringLiteral("2"));
    EXPECT_EQ(scalar(QStringLiteral("select sur_id, sur_name from %1 order by 1 desc").arg(sales)), QStringLiteral("2"));
    EXPECT_EQ(scalar(QStringLiteral("select sur_id, sur_name from %1 order by 1").arg(sales)), QStringLiteral("1"));
}

} // namespace
