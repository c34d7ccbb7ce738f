/*
 * Tests the stock-level overview screen and the stock-groups tab, both opened through workspace
 * commands, as a user would open them. SetUp stores goods in warehouse 1 that cover each below- or
 * above-limit case and opens the overview. The tests then switch filters and warehouses, refresh,
 * sort and print, and read the shown list back from dm->QprehledStav. The print test replaces the
 * module's preview hook, so the report and its rows are captured instead of shown.
 */
#include "stock/prehled_stavu.h"

#include "reports/bandreport.h"
#include "stock/seznam_skupin_edit.h"
#include "stockfixture.h"
#include "widgets/dbgrid.h"

#include <QAction>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

using namespace merkant;
using namespace merkant::stock;
using merkant::test::Item;

namespace {

class OverviewTest : public test::StockFixture {
protected:
    void SetUp() override
    {
        // Goods: below minimum (2), no minimum but negative (3), above maximum (4), no maximum (5).
        addItems(1, {{1, QStringLiteral("V pořádku"), 5, 10, 12, 1, 2, 10},
                     {2, QStringLiteral("Chybí"), 1, 10, 12, 1, 4, 0},
                     {3, QStringLiteral("Záporná"), -3, 10, 12, 1, 0, 0},
                     {4, QStringLiteral("Přebývá"), 30, 2, 3, 1, 0, 20},
                     {5, QStringLiteral("Bez maxima"), 99, 2, 3, 1, 0, 0}});
        // Opening the screen through the command runs the default below-minimum filter on
        // warehouse 1.
        workspace->openCommand(Command::StockLevels);
        view = activeScreen<Tprehled_stavu>();
        ASSERT_NE(view, nullptr);
    }
    QStringList ids() { return values(*dm->QprehledStav, 0); }
    Tprehled_stavu *view = nullptr;
};

TEST_F(OverviewTest, BelowMinimumNeverListsItemsWithoutAMinimum)
{
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Přehled stavu zásob"));
    EXPECT_TRUE(view->skl1->isChecked());
    EXPECT_EQ(view->skl0->text(), QStringLiteral("Vozer výrobních položek"));
    // Item 3 is negative but has no minimum, so only item 2 is listed. The total 30 equals the
    // shortage (4 − 1) times the fourth value 10.
    EXPECT_EQ(ids(), QStringList{QStringLiteral("2")});
    EXPECT_EQ(view->All0->text(), QStringLiteral("1"));
    EXPECT_EQ(view->All1->text(), currencyText(Currency::fromDouble(30)));
    EXPECT_TRUE(view->but0->isEnabled());
    // A refresh keeps the same rule, and the total is the total of the list.
    view->podstav->click();
    EXPECT_EQ(ids(), QStringList{QStringLiteral("2")});
    EXPECT_EQ(view->All1->text(), currencyText(Currency::fromDouble(30)));
}

TEST_F(OverviewTest, AboveMaximumShowsTheSurplus)
{
    view->nadstav->click();
    EXPECT_EQ(ids(), QStringList{QStringLiteral("4")});
    EXPECT_EQ(view->DBTablePrehledStav->columnFieldName(3), QStringLiteral("rozdil"));
    // The surplus is the quantity minus the maximum, 30 − 20 = 10. The total 20 is 10 times the
    // item's fourth value 2.
    EXPECT_EQ(dm->QprehledStav->text(QStringLiteral("rozdil")), QStringLiteral("10"));
    EXPECT_EQ(view->All1->text(), currencyText(Currency::fromDouble(20)));
}

TEST_F(OverviewTest, WarehouseWithNothingBelowMinimumShowsAnEmptyList)
{
    // Warehouse 2 has no goods. The list is empty, the columns are still set up, and printing is
    // disabled.
    view->skl2->click();
    EXPECT_TRUE(dm->QprehledStav->isEmpty());
    EXPECT_EQ(view->DBTablePrehledStav->columnFieldName(0), QStringLiteral("v_id"));
    EXPECT_EQ(view->All0->text(), QStringLiteral("0"));
    EXPECT_FALSE(view->but0->isEnabled());
}

TEST_F(OverviewTest, SortingAndTabReturnAfterARefreshRunTheRefreshedList)
{
    // Ananas is added after the screen opened and is below its minimum of 3. Only the refresh
    // brings it into the list.
    addItems(1, {{6, QStringLiteral("Ananas"), 0, 10, 12, 1, 3, 0}});
    view->podstav->click();
    ASSERT_TRUE(workspace->sortByColumn(view, 1, QStringLiteral("p_name")));
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("6"), QStringLiteral("2")}));
    EXPECT_TRUE(prompter.shown().empty());
    const OpenFormInfo *e = workspace->activeEntry();
    // The entry's stored SQL returns both rows, so it holds the refreshed query and not the one
    // the screen first opened with.
    EXPECT_EQ(dm->db().query(e->currentSql).recordCount(), 2);
}

TEST_F(OverviewTest, PrintHeadingColumnsAndSums)
{
    const BandReport *shown = nullptr;
    QString heading, caption, sum1;
    double sum2x = 0;
    int rows = -1;
    // Captures what would be previewed, so the test can inspect the report without showing a
    // window.
    module->preview = [&](const BandReport &report, const ResultSet &r, QWidget *) {
        shown = &report;
        heading = report.element(QStringLiteral("nadpis"))->text;
        caption = report.caption;
        sum1 = report.element(QStringLiteral("sum1"))->text;
        sum2x = report.element(QStringLiteral("sum2"))->x;
        rows = r.recordCount();
    };
    view->but0->click();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(heading, QStringLiteral("Přehled stavu zásob: Podstav položek"));
    EXPECT_EQ(caption, QStringLiteral("Přehled stavu zásob"));
    EXPECT_EQ(sum1, QStringLiteral("sum(p_in_mon)"));
    EXPECT_EQ(sum2x, 632);
    EXPECT_EQ(rows, 1);
}

class GroupsTabTest : public test::StockFixture {};

TEST_F(GroupsTabTest, CommandsWorkOnTheTabsWarehouse)
{
    // The warehouse is chosen before the command, because the tab takes it when it opens.
    workspace->nextWarehouse = 2;
    ASSERT_TRUE(workspace->openCommand(Command::StockGroups));
    auto *tab = activeScreen<Tseznam_skupin_edit>();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->property("Tag").toInt(), 8);
    EXPECT_EQ(tab->LabNameVozer->text(), QStringLiteral("Vozer prodejních výrobků"));
    // Both buttons stay disabled while the tab's warehouse has no groups.
    EXPECT_FALSE(tab->but0->isEnabled());
    EXPECT_FALSE(tab->but1->isEnabled());

    prompter.answerInput(QStringLiteral("Dorty"));
    tab->AddButton->click();
    EXPECT_EQ(scalar(QStringLiteral("select vozer_id from %1 where skupina = 'Dorty'").arg(table("skupiny.db"))),
              QStringLiteral("2"));
    EXPECT_TRUE(tab->but0->isEnabled());
    EXPECT_TRUE(tab->but1->isEnabled());

    // "Všechny položky" with a group that holds items.
    addGroup(2, 2, QStringLiteral("Chleby"));
    addItems(2, {{1, QStringLiteral("Šumava"), 3, 20, 30, 2}});
    prompter.clear();
    prompter.answer(Prompter::Yes);
    tab->findChild<QAction *>(QStringLiteral("VsechnyPolozky"))->trigger();
    EXPECT_EQ(prompter.last()->text, QStringLiteral("Tyto skladové skupiny nebyly smazány:\r\n\n\"Chleby\",\r\nobsahují skladové zásoby !"));
    // "Dorty" was empty and is deleted, and only the group that holds an item remains.
    EXPECT_EQ(column(QStringLiteral("select skupina from %1").arg(table("skupiny.db"))), QStringList{QStringLiteral("Chleby")});
    EXPECT_EQ(dm->Qskupina->recordCount(), 1);
}

} // namespace
