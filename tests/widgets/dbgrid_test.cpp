/*
 * Drives DBGrid with real stock tables from StockFolder. One suite shares a 50,000-row table to
 * check that the model shows every row, follows the data set's cursor both ways without a reset,
 * keeps the order of a multi-selection and sorts through SortGridByColumn. A second suite uses
 * three small rows to check in-place editing that writes on row exit, number masks, read-only
 * queries, key signals, the colouring hook and the platform colour conversion. Each grid binds the
 * stock layout with BindGridColumns code 0 before it gets its data set.
 */
#include "widgets/dbgrid.h"

#include "gridtestutil.h"
#include "widgetsfixture.h"
#include "widgets/gridservices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace merkant;
using merkant::test::clickRow;
using merkant::test::clickTitle;
using merkant::test::StockFolder;
using merkant::test::StockRow;

namespace {

// ---------------------------------------------------------------- 50,000 rows

// One stock table of 50,000 items for the whole suite: filling it is the slow part.
class LargeGridTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test. Rows are numbered 1 to kRows, so a row's id is
    // always its index plus one.
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<StockFolder>();
        s_folder->insertNumbered(kRows);
    }
    // Releases the shared folder after the suite's last test.
    static void TearDownTestSuite() { s_folder.reset(); }

    void SetUp() override
    {
        // Qopen_vozer belongs to the shared data module, so each test gives it its own ordered
        // statement, opens it here and closes it in TearDown.
        data = s_folder->dm().Qopen_vozer;
        data->setSql(s_folder->stockSql() + QStringLiteral(" order by s_id"));
        data->open();
        grid = std::make_unique<DBGrid>(nullptr, QStringLiteral("DBTableVozer"));
        grid->setColumns(test::stockColumns());
        BindGridColumns(*grid, 0);
        grid->setDataSet(data);
        grid->resize(700, 400);
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }
    void TearDown() override
    {
        // The grid is released before the shared data set is closed.
        grid.reset();
        data->close();
    }

    static constexpr int kRows = 50000;
    static std::unique_ptr<StockFolder> s_folder;
    DataSet *data = nullptr;
    std::unique_ptr<DBGrid> grid;
};

// A non-inline static data member needs this definition outside the class.
std::unique_ptr<StockFolder> LargeGridTest::s_folder;

TEST_F(LargeGridTest, ShowsEveryRowAndFollowsCodeCursorWithoutReset)
{
    QAbstractItemModel *m = grid->model();
    ASSERT_EQ(m->rowCount(), kRows);
    EXPECT_EQ(m->index(kRows - 1, 0).data().toString(), QStringLiteral("50000"));
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("1"));

    // The cursor move must reach the view as a current-index change; a model reset here would fail
    // the count at the end.
    QSignalSpy resets(m, &QAbstractItemModel::modelReset);
    // Record numbers are zero-based and match model rows, so record 42000 is row 42000.
    data->setRecNo(42000);
    const QModelIndex current = grid->currentIndex();
    EXPECT_EQ(current.row(), 42000);
    // The visual rect overlapping the viewport proves the grid scrolled to the new row.
    EXPECT_TRUE(grid->viewport()->rect().intersects(grid->visualRect(current))) << "the current row is scrolled into view";
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(LargeGridTest, ArrowKeysAndClicksMoveTheCursorAndNotify)
{
    QSignalSpy changed(data, &DataSet::dataChanged);
    QSignalSpy resets(grid->model(), &QAbstractItemModel::modelReset);

    // Down from record 0 reaches record 1. Ctrl+End then jumps to the last record, whose id is
    // 50000.
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(data->recNo(), 1);
    QTest::keyClick(grid.get(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(data->recNo(), kRows - 1);
    EXPECT_EQ(data->text(0), QStringLiteral("50000"));

    // Starting from a known record and clearing the spy means only the click counts, giving
    // exactly one dataChanged for one move.
    data->setRecNo(10);
    changed.clear();
    clickRow(*grid, 13);
    EXPECT_EQ(data->recNo(), 13);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(LargeGridTest, MultiSelectKeepsTheOrderTheUserSelectedIn)
{
    grid->setMultiSelect(true);
    grid->clearRowSelection();
    // Ctrl-clicks toggle rows, and row 31 is clicked twice so it ends deselected. The result is
    // click order 25, 12, 40, not row order.
    for (int row : {25, 12, 31, 40}) clickRow(*grid, row, Qt::ControlModifier);
    clickRow(*grid, 31, Qt::ControlModifier);   // deselects
    EXPECT_EQ(grid->selectedRowsInOrder(), (std::vector<int>{25, 12, 40}));

    ResFields out;
    // Rows come out in selection order with ids one above their row. Row 25 gives 26, row 12 gives
    // 13, and the third, row 40, gives the condition s_id = '41'.
    CollectSelectedRows(*grid, {0, 1}, 0, out);
    EXPECT_EQ(out.count, 3);
    ASSERT_EQ(out.values.size(), 3u);
    EXPECT_EQ(out.values[0], QStringList{QStringLiteral("26")});
    EXPECT_EQ(out.values[1], QStringList{QStringLiteral("13")});
    EXPECT_EQ(out.conditions[2], QStringList{QStringLiteral("s_id = '41'")});
    // Collecting moves the data set through each row in turn, so it stops on the last one visited
    // and the grid's current row follows.
    EXPECT_EQ(data->recNo(), 40) << "left on the last row visited";
    EXPECT_EQ(grid->currentIndex().row(), 40);
    EXPECT_EQ(grid->selectedRowCount(), 3) << "visiting the rows keeps the selection";
}

TEST_F(LargeGridTest, TitleClickSortsThroughTheServiceAndKeepsTheRecord)
{
    SortState state;
    const QString base = s_folder->stockSql();
    // The title click is turned into a sort here. The state records the clicked column and its
    // field, and SortGridByColumn rebuilds the statement from base.
    QObject::connect(grid.get(), &DBGrid::titleClicked, grid.get(), [&](int column, const QString &field) {
        state.sortField = field;
        state.sortedColumn = QString::number(column);
        SortGridByColumn(*grid, state, 0, base);
    });
    // Record 12344 holds id 12345. After each sort that record must still be current even though
    // its row changes.
    data->setRecNo(12344);
    ASSERT_EQ(data->text(0), QStringLiteral("12345"));
    const QString name = data->text(1);

    clickTitle(*grid, 1);
    EXPECT_TRUE(data->sql().endsWith(QStringLiteral(" order by s_name"))) << data->sql().toStdString();
    EXPECT_EQ(data->text(0), QStringLiteral("12345"));
    EXPECT_EQ(data->text(1), name);
    EXPECT_EQ(grid->currentIndex().row(), data->recNo());
    const ResultSet &rows = data->result();
    // Ascending by name means the first row's name compares below the last row's.
    EXPECT_LT(rows.textAt(0, 1), rows.textAt(kRows - 1, 1));
    EXPECT_TRUE(grid->gridColumn(1).titleBold);
    EXPECT_EQ(grid->gridColumn(1).titleColor, kTitleColorSorted);
    EXPECT_FALSE(grid->gridColumn(0).titleBold);
    EXPECT_EQ(grid->gridColumn(0).titleColor, kTitleColorNormal);

    // A second click on the same column reverses the order. The expected statement has two spaces
    // before DESC.
    clickTitle(*grid, 1);
    EXPECT_TRUE(data->sql().endsWith(QStringLiteral(" order by s_name  DESC"))) << data->sql().toStdString();
    EXPECT_GT(data->result().textAt(0, 1), data->result().textAt(kRows - 1, 1));
    EXPECT_EQ(data->text(0), QStringLiteral("12345"));
    EXPECT_EQ(grid->currentIndex().row(), data->recNo());
}

// ---------------------------------------------------------------- small tables

class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Rows are id, name, quantity, purchase price and selling price. Row 2 has a negative
        // quantity and row 3 a zero purchase price, which the colouring test relies on.
        folder.insert({{1, QStringLiteral("Mouka"), 10, 12.5, 15},
                       {2, QStringLiteral("Cukr"), -2, 20, 25},
                       {3, QStringLiteral("Sůl"), 5, 0, 8}});
    }

    void showOn(DataSet *data)
    {
        grid.setColumns(test::stockColumns());
        BindGridColumns(grid, 0);
        grid.setDataSet(data);
        grid.resize(700, 300);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    // Reads a field straight from the table file, past the grid and the data set, so a test sees
    // what has actually been written.
    QString stored(int id, const QString &field)
    {
        const ResultSet rs = folder.db().query(QStringLiteral("select %1 from %2 where s_id = %3").arg(field, folder.stockTable()).arg(id));
        return rs.isEmpty() ? QStringLiteral("<none>") : rs.textAt(0, 0);
    }

    StockFolder folder;
    DBGrid grid;
};

// The fixed-price screen edits the stock table in place.
TEST_F(GridTest, InPlaceEditIsWrittenWhenTheRowIsLeftAndEscapeCancels)
{
    // TprodejCen is opened on the table file itself rather than on a statement; the query-based
    // test below shows a statement-based set stays read-only.
    DataSet *table = folder.dm().TprodejCen;
    table->setTableName(folder.dataFolder() + QStringLiteral("hlavni_vozer_sur.db"));
    table->open();
    showOn(table);
    // Only column 4, the selling price, is made writable, so column 1 must stay read-only even
    // with editing allowed.
    grid.setColumnReadOnly(4, false);
    grid.setEditingAllowed(true);
    EXPECT_FALSE(grid.model()->flags(grid.model()->index(0, 1)) & Qt::ItemIsEditable);
    ASSERT_TRUE(grid.model()->flags(grid.model()->index(0, 4)) & Qt::ItemIsEditable);

    auto typeInto = [&](int row, const QString &text) {
        const QModelIndex idx = grid.model()->index(row, 4);
        grid.setCurrentIndex(idx);
        grid.edit(idx);
        QLineEdit *editor = nullptr;
        for (QLineEdit *e : grid.viewport()->findChildren<QLineEdit *>())
            if (e->isVisible()) editor = e;   // closed editors linger until deleted
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();   // the delegate commits on a queued call
    };

    // The value uses a decimal comma. It stays pending in Edit state and is written only when the
    // cursor leaves the row.
    typeInto(0, QStringLiteral("17,5"));
    EXPECT_EQ(table->state(), DataSet::State::Edit);
    EXPECT_EQ(stored(1, "s_out_mon"), QStringLiteral("15")) << "not written while the row is current";
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(table->recNo(), 1);
    EXPECT_EQ(stored(1, "s_out_mon"), QStringLiteral("17,5"));

    typeInto(1, QStringLiteral("99"));
    // The pending value already shows with the money mask before it is written.
    EXPECT_EQ(grid.model()->index(1, 4).data().toString(), QStringLiteral("99,00 Kč"));
    // Escape drops the pending edit: the set returns to Browse, the cell shows the stored 25
    // again, and leaving the row writes nothing.
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_EQ(table->state(), DataSet::State::Browse);
    EXPECT_EQ(grid.model()->index(1, 4).data().toString(), QStringLiteral("25,00 Kč"));
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(stored(2, "s_out_mon"), QStringLiteral("25"));

    // Texts that are no number are refused with a message, never stored as 0;
    // the editor reads numbers by the same rule as every number field.
    QSignalSpy failed(&grid, &DBGrid::editFailed);
    // A non-number, a second comma and a seventeen-digit value each raise editFailed. In each case
    // the stored 17,5 stays as it was.
    for (const char *typed : {"abc", "12,5,3", "99999999999999999"}) {
        typeInto(0, QString::fromLatin1(typed));
        QTest::keyClick(&grid, Qt::Key_Down);
        EXPECT_EQ(stored(1, "s_out_mon"), QStringLiteral("17,5")) << typed;
    }
    ASSERT_EQ(failed.count(), 3);
    EXPECT_TRUE(failed.at(0).at(0).toString().startsWith(QStringLiteral("\u201eabc\u201c není platné číslo."))) << failed.at(0).at(0).toString().toStdString();
    // Spaces between thousands and a trailing currency are accepted, and the plain number 1234,5
    // is stored.
    typeInto(0, QStringLiteral("1 234,5 Kč"));
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(stored(1, "s_out_mon"), QStringLiteral("1234,5"));
}

// Money shows as money, quantities with at most four decimals, whole titles.
TEST_F(GridTest, NumbersShowWithTheirMasksAndTitlesFit)
{
    // Quantity 1234.56789 and price 2345.678 feed the derived columns, with rozdil as quantity
    // minus one and sm as price times quantity.
    folder.insert({{4, QStringLiteral("Máslo"), 1234.56789, 2345.678}});
    DataSet *q = folder.dm().QprehledStav;
    q->setSql(QStringLiteral("select s_id, s_name, s_ks, s_ks - 1 as rozdil, s_in_mon, s_in_mon * s_ks as sm from %1 where s_id = 4")
                  .arg(folder.stockTable()));
    q->open();
    // A width of 10 is deliberately narrow, so the header check at the end proves each section was
    // widened to its title.
    std::vector<GridColumn> cols(6);
    const char *titles[] = {"Kód", "Název položky", "Množství", "Rozdíl", "Nák. cena / jed.", "Cena celkem"};
    for (size_t i = 0; i < cols.size(); ++i) {
        cols[i].title = QString::fromUtf8(titles[i]);
        cols[i].width = 10;
    }
    grid.setColumns(cols);
    // Code 10 binds id, name, quantity, rozdil, purchase price and sm, in the same order as the
    // statement's fields.
    BindGridColumns(grid, 10);
    grid.setDataSet(q);
    auto cell = [&](int column) { return grid.model()->index(0, column).data().toString(); };
    EXPECT_EQ(cell(0), QStringLiteral("4"));
    // Quantities round to four decimals and group thousands with a non-breaking space. So
    // 1234.56789 shows as 1 234,5679, and rozdil, 1233.56789, shows as 1 233,5679.
    EXPECT_EQ(cell(2), QStringLiteral("1\u00a0234,5679"));
    EXPECT_EQ(cell(3), QStringLiteral("1\u00a0233,5679"));
    // Money rounds to two decimals and adds Kč, so 2345.678 shows as 2 345,68 Kč.
    EXPECT_EQ(cell(4), QStringLiteral("2\u00a0345,68 Kč"));
    EXPECT_EQ(cell(5), QStringLiteral("2\u00a0895\u00a0898,76 Kč"));
    // The editor still gets the plain number.
    EXPECT_EQ(grid.model()->index(0, 4).data(Qt::EditRole).toString(), QStringLiteral("2345,678"));

    const QFontMetrics fm(grid.horizontalHeader()->font());
    for (int i = 0; i < 6; ++i)
        EXPECT_GT(grid.horizontalHeader()->sectionSize(i), fm.horizontalAdvance(QString::fromUtf8(titles[i]))) << titles[i];
}

TEST_F(GridTest, QueryDataIsNeverEditable)
{
    // A statement-based data set stays read-only even after the same calls that make the
    // table-based one editable.
    DataSet *q = folder.dm().Qopen_vozer;
    q->setSql(folder.stockSql());
    q->open();
    showOn(q);
    grid.setColumnReadOnly(4, false);
    grid.setEditingAllowed(true);
    EXPECT_FALSE(grid.model()->flags(grid.model()->index(0, 4)) & Qt::ItemIsEditable);
}

TEST_F(GridTest, KeysReachTheScreenAndLeavingTheGridIsReported)
{
    DataSet *q = folder.dm().Qopen_vozer;
    q->setSql(folder.stockSql() + QStringLiteral(" order by s_id"));
    q->open();

    // A second focusable widget in the same window gives focus somewhere to go when it leaves the
    // grid.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *other = new QLineEdit(&window);
    grid.setParent(&window);
    layout->addWidget(&grid);
    layout->addWidget(other);
    grid.setColumns(test::stockColumns());
    BindGridColumns(grid, 0);
    grid.setDataSet(q);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QSignalSpy space(&grid, &DBGrid::spacePressed);
    QSignalSpy enter(&grid, &DBGrid::enterPressed);
    QSignalSpy del(&grid, &DBGrid::deletePressed);
    QSignalSpy left(&grid, &DBGrid::focusLeft);
    QTest::keyClick(&grid, Qt::Key_Space);
    QTest::keyClick(&grid, Qt::Key_Return);
    QTest::keyClick(&grid, Qt::Key_Delete);
    EXPECT_EQ(space.count(), 1);
    EXPECT_EQ(enter.count(), 1);
    EXPECT_EQ(del.count(), 1);

    // A receiver that accepts a key keeps the grid from moving.
    QObject::connect(&grid, &DBGrid::keyPressed, &grid, [](QKeyEvent *e) {
        if (e->key() == Qt::Key_Down) e->accept();
    });
    // The receiver accepted Down, so the cursor stays on record 0.
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(q->recNo(), 0);

    grid.setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(grid.hasFocus());
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(left.count(), 1);
    // The window is a local that deletes its children, so the fixture's grid must be detached
    // first or it would be deleted twice.
    grid.setParent(nullptr);
}

TEST_F(GridTest, ColouringHookColoursCellsFromTheirOwnRow)
{
    DataSet *q = folder.dm().Qopen_vozer;
    q->setSql(folder.stockSql() + QStringLiteral(" order by s_id"));
    q->open();
    showOn(&*q);
    // The hook passes each cell's own row to ColorStockCell, with field 3 as purchase price and
    // field 2 as quantity.
    grid.setCellColorHook([this](int row, int, CellColors &c) {
        ColorStockCell(grid, row, c.font, c.background, grid.normalBackground(), 3, 2);
    });
    QAbstractItemModel *m = grid.model();
    EXPECT_EQ(m->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), grid.normalBackground());
    // Row 1 (quantity -2) gets red text and a light red background in every column. Row 2 (price
    // 0) gets a lavender background.
    EXPECT_EQ(m->index(1, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(m->index(1, 5).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 240, 240));
    EXPECT_EQ(m->index(2, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(233, 233, 243));
    EXPECT_EQ(q->recNo(), 0) << "colouring reads rows without moving the cursor";
}

TEST(PlatformColor, BlueIsInTheHighByte)
{
    // Worked example: 16768185 is 0xFFDCB9, read as blue 0xFF = 255, green 0xDC = 220 and red 0xB9
    // = 185. Going back, 242, 242, 242 packs to 0xF2F2F2, which is 15921906.
    EXPECT_EQ(platformColor(16768185), QColor(185, 220, 255));
    EXPECT_EQ(platformColorValue(QColor(242, 242, 242)), 15921906);
}

} // namespace
