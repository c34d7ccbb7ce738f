// The maintenance console, run as a separate process.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ConsoleRun {
    int exitCode = -1;
    QString out;
    QString err;
};

ConsoleRun console(const QStringList &args, const QByteArray &input = QByteArray())
{
    QProcess p;
    p.start(QStringLiteral(MERKANT_SQL_BIN), args);
    if (!input.isNull()) p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

TEST(MerkantSql, InitCreatesTablesAndRecreatesOnlyTheMissingOne)
{
    QTemporaryDir dir;
    const ConsoleRun first = console({"--init", dir.path()});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(QDir(dir.path() + "/sklady").entryList({"*.db"}, QDir::Files).size(), 11);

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
    const QByteArray script =
        "insert into 'sklady/prodej.db' values(0, 5, 'Mouka\thladká', 2, 121, 242, 21, 0, '12.12.2026', null)\n"
        "\n"
        "select sur_id, sur_name, ks * in_mon as c, out_mon, datum, kod_prodavace from 'sklady/prodej.db' order by sur_id\n";
    // A line break inside a text can only come as an argument; on standard input a line is a statement.
    ASSERT_EQ(console({dir.path(), "insert into 'sklady/prodej.db' values(0, 6, 'řádek\r\ndva', 0.5, 41, 20.5, 21, 0, null, null)"}).exitCode, 0);
    const ConsoleRun r = console({dir.path()}, script);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("sur_id\tsur_name\tc\tout_mon\tdatum\tkod_prodavace\n"
                                    "5\tMouka\\thladká\t242\t242\t12.12.2026\t\n"
                                    "6\třádek\\ndva\t20.5\t20.5\t\t\n"));
}

TEST(MerkantSql, StopsAtTheFirstErrorWithStatusOne)
{
    QTemporaryDir dir;
    ASSERT_EQ(console({"--init", dir.path()}).exitCode, 0);
    const ConsoleRun r = console({dir.path(), "insert into 'sklady/funkce.db' values(1, 'a')", "select nonsense from 'sklady/funkce.db'",
                           "insert into 'sklady/funkce.db' values(2, 'b')"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("nonsense")));
    EXPECT_EQ(console({dir.path(), "select count(*) from 'sklady/funkce.db'"}).out, QStringLiteral("count(*)\n1\n"));
}

} // namespace
