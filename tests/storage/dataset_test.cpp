// Data sets of the data module: notifications and editing a table in place.

#include "storagefixture.h"

#include <QSignalSpy>

using namespace merkant;

namespace {

// Fills funkce.db with ids 1 to 5 and texts f1 to f5 before each test.
class DataSets : public StorageFixture {
protected:
    void SetUp() override
    {
        StorageFixture::SetUp();
        for (int i = 1; i <= 5; ++i)
            exec(QStringLiteral("insert into %1 values(%2, 'f%2')").arg(table("funkce.db")).arg(i));
    }
};

TEST_F(DataSets, WalkingWithControlsDisabledSendsOneNotification)
{
    DataSet &q = *dm().Qfunkce;
    q.setSql(QStringLiteral("select funkce, id from %1 order by id").arg(table("funkce.db")));
    QSignalSpy changed(&q, &DataSet::dataChanged);
    QSignalSpy reset(&q, &DataSet::contentReset);
    q.open();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(reset.count(), 1);

    changed.clear();
    // disableControls nests, so two calls need two enableControls. Only the outermost one sends
    // the single dataChanged for the whole walk.
    q.disableControls();
    q.disableControls();
    for (q.first(); !q.eof(); q.next()) {}
    q.enableControls();
    EXPECT_EQ(changed.count(), 0);
    q.enableControls();
    EXPECT_EQ(changed.count(), 1);

    changed.clear();
    q.disableControls();
    q.enableControls();
    EXPECT_EQ(changed.count(), 0);   // nothing happened, nothing to tell
}

TEST_F(DataSets, RefreshKeepsTheRowNumber)
{
    DataSet &q = *dm().Qfunkce;
    q.setSql(QStringLiteral("select funkce, id from %1 order by id").arg(table("funkce.db")));
    q.open();
    // Row numbers start at 0, so row 3 is id 4, the row changed below. The new text shows only if
    // refresh reread the data and stayed on that row.
    q.setRecNo(3);
    exec(QStringLiteral("update %1 set funkce = 'změněno' where id = 4").arg(table("funkce.db")));
    q.refresh();
    EXPECT_EQ(q.recNo(), 3);
    EXPECT_EQ(q.text(0), QStringLiteral("změněno"));
}

TEST_F(DataSets, TableRowsEditPostAndCancel)
{
    DataSet &t = *dm().Tinventura;
    exec(createTableSql(8, df()));
    exec(QStringLiteral("insert into %1 values(1, 'Mouka', 3, 5, 10, 10, 0, 21)").arg(table("inventur_0.db")));
    exec(QStringLiteral("insert into %1 values(2, 'Cukr', 2, 4, 5, 5, 0, 21)").arg(table("inventur_0.db")));
    t.setTableName(df() + QStringLiteral("inventur_0.db"));
    t.open();
    ASSERT_EQ(t.recordCount(), 2);

    t.edit();
    // Column 5 is ks_sk and column 6 is rozdil, as the query below confirms. Both text and numbers
    // are accepted.
    t.setValue(5, QStringLiteral("7"));
    t.setValue(6, -3.0);
    t.post();
    t.next();
    // setValue on a row not put into edit() still starts an edit, and cancel throws that edit
    // away.
    t.setValue(5, QStringLiteral("1,5"));
    t.cancel();
    EXPECT_EQ(t.text(5), QStringLiteral("5"));

    const ResultSet rs = query(QStringLiteral("select ks_sk, rozdil from %1 order by id").arg(table("inventur_0.db")));
    EXPECT_EQ(rs.textAt(0, 0), QStringLiteral("7"));
    EXPECT_EQ(rs.textAt(0, 1), QStringLiteral("-3"));
    EXPECT_EQ(rs.textAt(1, 0), QStringLiteral("5"));

    t.setRecNo(0);
    t.setValue(5, QStringLiteral("8"));
    t.next();   // leaving the row posts it
    EXPECT_EQ(scalar(QStringLiteral("select ks_sk from %1 where id = 1").arg(table("inventur_0.db"))), QStringLiteral("8"));

    t.setRecNo(0);
    // After the delete, the remaining row is current and the table holds one row, while the
    // database no longer has id 1.
    t.deleteCurrent();
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.text(1), QStringLiteral("Cukr"));
    EXPECT_EQ(t.text(5), QStringLiteral("5"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1 where id = 1").arg(table("inventur_0.db"))), QStringLiteral("0"));
}

TEST_F(DataSets, CloseAllDataSetsReleasesTheFiles)
{
    dm().Qfunkce->setSql(QStringLiteral("select * from %1").arg(table("funkce.db")));
    dm().Qfunkce->open();
    // closeAllDataSets reports success and leaves the data set closed. The file can then be
    // removed, and CreateTable rebuilds it empty.
    EXPECT_TRUE(dm().closeAllDataSets());
    EXPECT_FALSE(dm().Qfunkce->isOpen());
    // With nothing attached the files can be replaced freely.
    ASSERT_TRUE(QFile::remove(df() + QStringLiteral("funkce.db")));
    ASSERT_TRUE(CreateTable(db(), 14, df()));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1").arg(table("funkce.db"))), QStringLiteral("0"));
}

} // namespace
