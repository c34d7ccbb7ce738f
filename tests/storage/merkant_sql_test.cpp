// The maintenance console, run as a separate process.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Holds one finished console run: its exit status and both output streams, each decoded as UTF-8.
struct ConsoleRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts the binary named by MERKANT_SQL_BIN with the given arguments, feeds it the input and
// waits at most 30 seconds. It then returns the status together with everything the process wrote
// to standard output and standard error.
ConsoleRun console(const QStringList &args, const QByteArray &input = QByteArray())
{
    QProcess p;
    p.start(QStringLiteral(MERKANT_SQL_BIN), args);
    // A default-constructed array is null, so runs without a script write nothing to the process.
    if (!input.isNull()) p.write(input);
    // Closing the write channel ends standard input, so a console that reads statements from it
    // reaches the end of its input instead of waiting for more.
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The second --init must bring back only the deleted skupiny.db and keep the row already inserted
// into funkce.db. The final select names the table with a backslash, in capitals and without .db,
// and must still reach that same file.
TEST(MerkantSql, InitCreatesTablesAndRecreatesOnlyTheMissingOne)
{
    QTemporaryDir dir;
    const ConsoleRun first = console({"--init", dir.path()});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    // A fresh folder gets eleven table files under sklady.
    EXPECT_EQ(QDir(dir.path() + "/sklady").entryList({"*.db"}, QDir::Files).size(), 11);

    // After the folder, each further argument is run as one statement.
    ASSERT_EQ(console({dir.path(), "insert into 'sklady/funkce.db' values(1, 'Kuchař')"}).exitCode, 0);
    ASSERT_TRUE(QFile::remove(dir.path() + "/sklady/skupiny.db"));
    ASSERT_EQ(console({"--init", dir.path()}).exitCode, 0);
    EXPECT_TRUE(QFile::exists(dir.path() + "/sklady/skupiny.db"));
    EXPECT_EQ(console({dir.path(), "select * from 'sklady\\FUNKCE'"}).out, QStringLiteral("id\tfunkce\n1\tKuchař\n"));
}

TEST(MerkantSql, PrintsRowsInItsPlainFormat)
{
    QTemporaryDir dir;
    ASSERT_EQ(console({"--init", dir.path()}).exitCode, 0);
    // Each line of standard input is one statement, and the blank line between them must not cause
    // an error.
    const QByteArray script =
        "insert into 'sklady/prodej.db' values(0, 5, 'Mouka\thladká', 2, 121, 242, 21, 0, '12.12.2026', null)\n"
        "\n"
        "select sur_id, sur_name, ks * in_mon as c, out_mon, datum, kod_prodavace from 'sklady/prodej.db' order by sur_id\n";
    // A line break inside a text can only come as an argument; on standard input a line is a statement.
    ASSERT_EQ(console({dir.path(), "insert into 'sklady/prodej.db' values(0, 6, 'řádek\r\ndva', 0.5, 41, 20.5, 21, 0, null, null)"}).exitCode, 0);
    // Only the folder is passed as an argument here, so the statements come from standard input.
    const ConsoleRun r = console({dir.path()}, script);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The header is followed by tab-separated rows. A tab inside a text prints as \t, and the CR
    // LF pair prints as a single \n. A null value prints as nothing. The computed column c gives 2
    // * 121 = 242 and 0.5 * 41 = 20.5.
    EXPECT_EQ(r.out, QStringLiteral("sur_id\tsur_name\tc\tout_mon\tdatum\tkod_prodavace\n"
                                    "5\tMouka\\thladká\t242\t242\t12.12.2026\t\n"
                                    "6\třádek\\ndva\t20.5\t20.5\t\t\n"));
}

// The select naming a missing column fails, so the third statement never runs. The first insert
// stays in the table, which leaves count(*) at 1.
TEST(MerkantSql, StopsAtTheFirstErrorWithStatusOne)
{
    QTemporaryDir dir;
    ASSERT_EQ(console({"--init", dir.path()}).exitCode, 0);
    const ConsoleRun r = console({dir.path(), "insert into 'sklady/funkce.db' values(1, 'a')", "select nonsense from 'sklady/funkce.db'",
                           "insert into 'sklady/funkce.db' values(2, 'b')"});
    EXPECT_EQ(r.exitCode, 1);
    // The error text names the column that could not be resolved.
    EXPECT_TRUE(r.err.contains(QStringLiteral("nonsense")));
    EXPECT_EQ(console({dir.path(), "select count(*) from 'sklady/funkce.db'"}).out, QStringLiteral("count(*)\n1\n"));
}

} // namespace

namespace {

// Meanings of the program's dialect that its composed statements rely on.
struct DialectCase {
    // Also used as the generated test name.
    const char *name;
    QStringList statements;   // run in order on a fresh program folder
    QString out;              // expected standard output
    QString error;            // part of the expected error, empty: success
};

class DialectMeanings : public ::testing::TestWithParam<DialectCase> {};

// Each case starts from a freshly initialised folder and passes all its statements as arguments in
// one run.
TEST_P(DialectMeanings, HoldThroughTheConsole)
{
    const DialectCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_EQ(console({"--init", dir.path()}).exitCode, 0);
    QStringList args{dir.path()};
    args << c.statements;
    const ConsoleRun r = console(args);
    if (c.error.isEmpty()) {
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    } else {
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(c.error)) << r.err.toStdString();
    }
    // Standard output is compared in both branches. A failing case therefore also shows what was
    // printed before the error; it is empty when the first statement fails.
    EXPECT_EQ(r.out, c.out);
}

// The table names are quoted paths relative to the program folder, ready to paste into a
// statement.
const QString kStock = QStringLiteral("'sklady/hlavni_vozer_sur.db'");
const QString kStaff = QStringLiteral("'sklady/zamestnanci.db'");
const QString kSales = QStringLiteral("'sklady/prodej.db'");

// Worked through MinusMinusIsNotAComment: s_ks 10 with "--2" becomes 10 - (-2) = 12, and s_in_mon
// 5 - - 1 becomes 6, so -- is never read as a comment. Dates written as 1.5.2026 or 2026-05-02 are
// both printed as dd.mm.yyyy and compare as dates. The row inserted with '' does not pass the
// filter. An unreadable or impossible date fails, and the error quotes it. A missing text joins as
// empty through +. Six values fill the first six columns and leave the rest empty. Three values
// for two columns are refused with their count.
INSTANTIATE_TEST_SUITE_P(
    Console, DialectMeanings,
    ::testing::Values(
        DialectCase{"MinusMinusIsNotAComment",
                    {"insert into " + kStock + " values(1, 'Mouka', 10, 5, 6, 15, 1, 0, 0)",
                     "update " + kStock + " set s_ks = s_ks --2 where s_id = 1",
                     "update " + kStock + " set s_in_mon = s_in_mon - - 1 where s_id = 1",
                     "select s_ks, s_in_mon, 3--1 as a, - -4 as b from " + kStock},
                    "s_ks\ts_in_mon\ta\tb\n12\t6\t4\t4\n", {}},
        DialectCase{"UnreadableDateIsRefusedNamingTheValue",
                    {"insert into " + kSales + " values(0, 1, 'Chléb', 1, 10, 12, 15, 5, '05/01/2026', 1)",
                     "select count(*) from " + kSales},
                    {}, QStringLiteral("„05/01/2026“")},
        DialectCase{"ImpossibleDateInUpdateIsRefused",
                    {"insert into " + kSales + " values(0, 1, 'Chléb', 1, 10, 12, 15, 5, '1.5.2026', 1)",
                     "update " + kSales + " set datum = '2026-13-45'"},
                    {}, QStringLiteral("„2026-13-45“")},
        DialectCase{"ReadableDatesStillWork",
                    {"insert into " + kSales + " values(0, 1, 'Chléb', 1, 10, 12, 15, 5, '1.5.2026', 1)",
                     "insert into " + kSales + " values(0, 1, 'Chléb', 1, 10, 12, 15, 6, '2026-05-02', 1)",
                     "insert into " + kSales + " values(0, 1, 'Chléb', 1, 10, 12, 15, 0, '', 1)",
                     "select prod_id, datum from " + kSales + " where datum >= '01.05.2026'"},
                    "prod_id\tdatum\n5\t01.05.2026\n6\t02.05.2026\n", {}},
        DialectCase{"MissingTextInPlusCountsAsEmpty",
                    {"insert into " + kStaff + " (id, prijmeni) values(1, 'Nováková')",
                     "insert into " + kStaff + " (id, jmeno) values(2, 'Jan')",
                     "select id, jmeno + ' ' + prijmeni as cele from " + kStaff,
                     "select count(jmeno) as c from " + kStaff + " where jmeno = null or prijmeni is null"},
                    "id\tcele\n1\t Nováková\n2\tJan \nc\n1\n", {}},
        DialectCase{"FewerValuesFillTheFirstColumns",
                    {"insert into " + kStock + " values(7, 'Sůl', 2.5, 8, 9, 15)",
                     "select s_id, s_name, s_ks, s_in_mon, s_out_mon, s_dph, druh, min_ks, max_ks from " + kStock},
                    "s_id\ts_name\ts_ks\ts_in_mon\ts_out_mon\ts_dph\tdruh\tmin_ks\tmax_ks\n7\tSůl\t2.5\t8\t9\t15\t\t\t\n", {}},
        DialectCase{"MoreValuesThanColumnsIsAnError",
                    {"insert into 'sklady/funkce.db' values(1, 'Kuchař', 3)"},
                    {}, QStringLiteral("Počet hodnot (3)")}),
    [](const ::testing::TestParamInfo<DialectCase> &info) { return std::string(info.param.name); });

} // namespace
