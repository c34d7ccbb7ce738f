/*
 * Tests a SearchPanel attached to a DBGrid over four stock items ordered by number. Space in the
 * grid opens the panel with its edit focused. Typing moves the data set's cursor and the grid's
 * current row to the matching record. Escape closes the panel, gives focus back to the grid and
 * emits finished with the key. When nothing matches, the last record is current and is the only
 * row selected. A full stop closes the panel once that is enabled.
 */
#include "widgets/searchpanel.h"

#include "gridtestutil.h"
#include "widgets/dbgrid.h"
#include "widgets/gridservices.h"
#include "widgetsfixture.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace merkant;

namespace {

class SearchPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Ids 1 to 4 with two names starting with Č, so a search for "če" must pick between Čočka
        // and Česnek.
        folder.insert({{1, QStringLiteral("Mouka"), 1, 1}, {2, QStringLiteral("Cukr"), 1, 1}, {3, QStringLiteral("Čočka"), 1, 1},
                       {4, QStringLiteral("Česnek"), 1, 1}});
        data = folder.dm().Qopen_vozer;
        // Ordered by s_id, so grid row r holds item r + 1.
        data->setSql(folder.stockSql() + QStringLiteral(" order by s_id"));
        data->open();
        auto *layout = new QVBoxLayout(&window);
        grid = new DBGrid(&window, QStringLiteral("DBTableVozer"));
        grid->setColumns(test::stockColumns());
        BindGridColumns(*grid, 0);
        grid->setDataSet(data);
        panel = new SearchPanel(grid, &window);
        layout->addWidget(panel);
        layout->addWidget(grid);
        window.resize(600, 300);
        window.show();
        window.activateWindow();
        // The window must be active for key clicks sent to the grid and the edit to arrive.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
    }

    test::StockFolder folder;
    DataSet *data = nullptr;
    QWidget window;
    DBGrid *grid = nullptr;
    SearchPanel *panel = nullptr;
};

TEST_F(SearchPanelTest, SpaceOpensTypingSearchesTheSortedColumnEscapeReturnsToTheGrid)
{
    SortState sort;
    // Column 1 holds the item name, so the search compares typed text with names.
    sort.sortedColumn = QStringLiteral("1");
    panel->setSortState(&sort);
    ASSERT_FALSE(panel->isVisible());

    QTest::keyClick(grid, Qt::Key_Space);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->edit()->hasFocus());
    EXPECT_EQ(panel->objectName(), QStringLiteral("FindPan"));

    panel->edit()->insert(QStringLiteral("če"));   // typed as the user would; QTest cannot type č
    // "če" fits Česnek, item 4, and not Čočka, which goes on with "čo".
    EXPECT_EQ(data->text(0), QStringLiteral("4"));
    EXPECT_EQ(grid->currentIndex().row(), 3);

    // The spy is made just before Escape, so the one signal it holds comes from that key.
    QSignalSpy finished(panel, &SearchPanel::finished);
    QTest::keyClick(panel->edit(), Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(grid->hasFocus());
    ASSERT_EQ(finished.count(), 1);
    // finished carries the key that closed the panel.
    EXPECT_EQ(finished.at(0).at(0).toInt(), int(Qt::Key_Escape));
    EXPECT_EQ(data->text(0), QStringLiteral("4")) << "closing keeps the found row";
}

TEST_F(SearchPanelTest, NoMatchLeavesTheLastRowCurrentAndHighlighted)
{
    // The lists of suppliers and employees select several rows; the stock view one.
    for (const bool multi : {false, true}) {
        grid->setMultiSelect(multi);
        // The cursor goes to the second record and row 1 alone is selected, so any later move is
        // plain to see.
        data->first();
        data->next();
        grid->selectGridRow(1, false);
        ASSERT_EQ(grid->selectedRowsInOrder(), std::vector<int>{1});

        panel->showPanel();
        panel->edit()->clear();
        // No sort state is given in this test, so the typed digits are matched against the item
        // number; 9 matches none of the ids 1 to 4.
        QTest::keyClicks(panel->edit(), QStringLiteral("9"));
        // The cursor rests on the last record, and that is the one row shown as
        // chosen, so the commands act on the row the user sees.
        EXPECT_FALSE(data->eof()) << multi;
        EXPECT_EQ(data->text(0), QStringLiteral("4")) << multi;
        EXPECT_EQ(grid->currentIndex().row(), 3) << multi;
        EXPECT_EQ(grid->selectedRowsInOrder(), std::vector<int>{3}) << multi;

        // A later match moves both together again.
        panel->edit()->clear();
        QTest::keyClicks(panel->edit(), QStringLiteral("2"));
        // 2 matches item 2, which is grid row 1.
        EXPECT_EQ(data->text(0), QStringLiteral("2")) << multi;
        EXPECT_EQ(grid->selectedRowsInOrder(), std::vector<int>{1}) << multi;

        grid->setFocus();
        // The panel hides once focus has left it and the events have been handled, so the next
        // pass starts with it closed.
        QApplication::processEvents();
        EXPECT_FALSE(panel->isVisible());
    }
}

TEST_F(SearchPanelTest, FullStopClosesWhenAskedTo)
{
    panel->setFullStopCloses(true);
    panel->showPanel();
    QTest::keyClick(panel->edit(), Qt::Key_Period);
    EXPECT_FALSE(panel->isVisible());
    // The full stop closes the panel and is not left behind in the edit.
    EXPECT_TRUE(panel->edit()->text().isEmpty());
}

} // namespace
