/*
 * Drives the stock view screen Thl_vozer_vyrobni through the fixture's workspace, mostly on the
 * groups and items from fillRawMaterials. The tests cover which group and item commands are
 * enabled, the count and value totals and their colours, sorting, filters and the search panel,
 * and the commands that move items and change sale prices and stock limits. No dialog is shown:
 * each test installs module->runDialog, which receives the dialog, fills its fields and returns
 * the result code. Changes are checked in the table files through itemValue and column, and the
 * rows of the view through Qopen_vozer.
 */
#include "stock/hl_vozer_vyrobni.h"

#include "stock/minmaxstavy.h"
#include "stock/new_surovina.h"
#include "widgets/numberedit.h"
#include "stock/seznam_skupin.h"
#include "stockfixture.h"
#include "widgets/searchpanel.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace merkant;
using namespace merkant::stock;
using merkant::test::Item;

namespace {

class StockViewTest : public test::StockFixture {
protected:
    // Raw materials: "Mouka" (id 1) with four items, "Cukr" (id 2) with one, "Prázdná" (id 3) with none.
    void fillRawMaterials()
    {
        addGroup(0, 1, QStringLiteral("Mouka"));
        addGroup(0, 2, QStringLiteral("Cukr"));
        addGroup(0, 3, QStringLiteral("Prázdná"));
        addItems(0, {{1, QStringLiteral("Hladká"), 10, 12, 15, 1},
                     {2, QStringLiteral("Polohrubá"), 0, 14, 18, 1},
                     {3, QStringLiteral("Hrubá"), 0, 13, 16, 1},
                     {4, QStringLiteral("Žitná"), 5, 20, 25, 1},
                     {5, QStringLiteral("Krupice"), 3, 9, 11, 2}});
    }
    // Sets the warehouse the workspace will offer, then opens the view; this replaces any view tab
    // already open. Returns null if the view did not open.
    Thl_vozer_vyrobni *open(int w = 0)
    {
        workspace->nextWarehouse = w;
        EXPECT_TRUE(workspace->openCommand(Command::StockView));
        return activeScreen<Thl_vozer_vyrobni>();
    }
    // Moves the group data set to the row whose field 0 equals name; the item data set follows
    // through the change handlers.
    void selectGroup(const QString &name) { LocateAndCount(*dm->Qskupina, name, 0); }
    QStringList shownIds() { return values(*dm->Qopen_vozer, 0); }
    // Reads only warehouse 0's table, looking the row up by s_id.
    QString itemValue(int id, const QString &column)
    {
        return scalar(QStringLiteral("select %1 from %2 where s_id = %3").arg(column, table(VozerTableName(0))).arg(id));
    }
};

TEST_F(StockViewTest, WarehouseWithoutGroupsLeavesOnlyAddGroupEnabled)
{
    // Warehouse 1 has no groups, so no item query is opened and only adding a group is allowed.
    Thl_vozer_vyrobni *v = open(1);
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(dm->Qopen_vozer->isOpen());
    EXPECT_EQ(v->DBTableVozer->model()->rowCount(), 0);
    for (QAction *a : {v->Skup_0, v->Skup_1, v->Skup_2, v->Skup_3, v->Skup_4, v->Skup_5}) EXPECT_FALSE(a->isEnabled());
    EXPECT_TRUE(v->PridatSkupinu->isEnabled());
    EXPECT_FALSE(v->but_sk0->isEnabled());
    EXPECT_FALSE(v->but_sk1->isEnabled());
    EXPECT_EQ(v->LabNameSkl->text(), QStringLiteral("Vozer prodejních položek"));

    // Adding the first group from the view enables the group commands.
    prompter.answerInput(QStringLiteral("Nápoje"));
    // The scripted prompter answer becomes the name of the new group.
    v->PridatSkupinu->trigger();
    EXPECT_EQ(dm->Qskupina->recordCount(), 1);
    EXPECT_TRUE(v->Skup_0->isEnabled());
    EXPECT_TRUE(v->but_sk1->isEnabled());
    EXPECT_FALSE(v->Skup_3->isEnabled());   // the group holds no items
}

TEST_F(StockViewTest, GroupWithoutItemsDisablesItemCommands)
{
    fillRawMaterials();
    Thl_vozer_vyrobni *v = open();
    selectGroup(QStringLiteral("Prázdná"));
    // The empty group shows a count of 0 with its row buttons off, while the group-level Skup_0
    // stays on.
    EXPECT_EQ(v->All0->text(), QStringLiteral("0"));
    EXPECT_FALSE(v->but0->isEnabled());
    EXPECT_FALSE(v->but1->isEnabled());
    for (QAction *a : {v->Skup_3, v->Skup_4, v->Skup_5}) EXPECT_FALSE(a->isEnabled());
    EXPECT_TRUE(v->Skup_0->isEnabled());
}

TEST_F(StockViewTest, OpeningShowsFirstGroupByNameWithCountAndValue)
{
    fillRawMaterials();
    Thl_vozer_vyrobni *v = open();
    // Groups are ordered by name, so Cukr comes before Mouka and Prázdná.
    EXPECT_EQ(dm->Qskupina->text(0), QStringLiteral("Cukr"));   // ordered by name
    EXPECT_EQ(shownIds(), QStringList{QStringLiteral("5")});
    EXPECT_EQ(v->All0->text(), QStringLiteral("1"));
    // The value total is quantity times purchase price: Krupice gives 3 × 9 = 27.
    EXPECT_EQ(v->All1->text(), currencyText(Currency::fromDouble(27)));
    selectGroup(QStringLiteral("Mouka"));
    EXPECT_EQ(shownIds(), (QStringList{"1", "2", "3", "4"}));
    // Mouka: 10 × 12 + 0 × 14 + 0 × 13 + 5 × 20 = 220.
    EXPECT_EQ(v->All1->text(), currencyText(Currency::fromDouble(220)));
    EXPECT_TRUE(v->but0->isEnabled());
    EXPECT_TRUE(v->but1->isEnabled());
    EXPECT_TRUE(v->Skup_3->isEnabled());
}

TEST_F(StockViewTest, NegativeStockValueTurnsTheTotalRed)
{
    addGroup(0, 1, QStringLiteral("Mouka"));
    addItems(0, {{1, QStringLiteral("Hladká"), -4, 10, 12, 1}, {2, QStringLiteral("Hrubá"), 1, 5, 6, 1}});
    Thl_vozer_vyrobni *v = open();
    // -4 × 10 + 1 × 5 = -35, which is shown in red.
    EXPECT_EQ(v->All1->text(), currencyText(Currency::fromDouble(-35)));
    EXPECT_EQ(v->All1->palette().color(QPalette::WindowText), platformColor(255));
    // After the update the total is 4 × 10 + 1 × 5 = 45, and the refresh recolours it.
    dm->db().execute(QStringLiteral("update %1 set s_ks = 4 where s_id = 1").arg(table(VozerTableName(0))));
    dm->Qopen_vozer->refresh();
    EXPECT_NE(v->All1->palette().color(QPalette::WindowText), platformColor(255));
}

TEST_F(StockViewTest, CellColoursFollowQuantityAndPrice)
{
    addGroup(0, 1, QStringLiteral("Mouka"));
    addItems(0, {{1, QStringLiteral("A"), -2, 10, 12, 1}, {2, QStringLiteral("B"), 0, 10, 12, 1}, {3, QStringLiteral("C"), 5, 0, 0, 1}});
    Thl_vozer_vyrobni *v = open();
    const QColor normal = v->DBTableVozer->normalBackground();
    // In column 1, row 0 has quantity -2, which gives a red font on the negative background.
    const CellColors negative = v->DBTableVozer->gridModel()->cellColors(0, 1);
    EXPECT_EQ(negative.font, platformColor(kStockFontRed));
    EXPECT_EQ(negative.background, platformColor(kStockBackgroundNegative));
    // A quantity of zero keeps the normal background but still gets a red font.
    const CellColors zero = v->DBTableVozer->gridModel()->cellColors(1, 1);
    EXPECT_EQ(zero.font, platformColor(kStockFontRed));
    EXPECT_EQ(zero.background, normal);
    // Row 2 has zero prices, which gives it its own background.
    EXPECT_EQ(v->DBTableVozer->gridModel()->cellColors(2, 1).background, platformColor(kStockBackgroundNoPrice));
}

TEST_F(StockViewTest, GroupChangeShowsTheNewGroupAscendingBySameField)
{
    fillRawMaterials();
    // Item 6 joins Cukr, so that group has two rows to order.
    addItems(0, {{6, QStringLiteral("Moučkový"), 1, 1, 1, 2}});
    Thl_vozer_vyrobni *v = open();
    selectGroup(QStringLiteral("Mouka"));
    // Name column twice: ascending, then descending.
    v->sortItems(1, QStringLiteral("s_name"));
    v->sortItems(1, QStringLiteral("s_name"));
    // Sorted descending, Žitná comes first.
    EXPECT_EQ(values(*dm->Qopen_vozer, 1).first(), QStringLiteral("Žitná"));
    selectGroup(QStringLiteral("Cukr"));
    // The new group starts ascending by the same field, with no desc in its order by.
    EXPECT_EQ(values(*dm->Qopen_vozer, 1), (QStringList{QStringLiteral("Krupice"), QStringLiteral("Moučkový")}));
    EXPECT_TRUE(dm->Qopen_vozer->sql().endsWith(QStringLiteral(" order by s_name")));
}

TEST_F(StockViewTest, ZeroStockTwiceReversesTheOrder)
{
    fillRawMaterials();
    Thl_vozer_vyrobni *v = open();
    selectGroup(QStringLiteral("Mouka"));
    // The zero-stock items in Mouka are 2 and 3; triggering the same filter again reverses their
    // order.
    v->FiltrNulove->trigger();
    const QStringList first = shownIds();
    EXPECT_EQ(first.size(), 2);
    EXPECT_EQ(v->LabFilterName->text(), QStringLiteral("Nulové zásoby"));
    v->FiltrNulove->trigger();
    QStringList reversed = first;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(shownIds(), reversed);
    EXPECT_EQ(v->All0->text(), QStringLiteral("2"));
    // Both shown items have zero quantity, so the value total is zero.
    EXPECT_EQ(v->All1->text(), currencyText(Currency()));

    v->but_sk1->click();   // "Zobrazit vše"
    // Showing all brings back the four Mouka items and the filter name changes.
    EXPECT_EQ(shownIds().size(), 4);
    EXPECT_EQ(v->LabFilterName->text(), QStringLiteral("Zobrazit vše"));
}

TEST_F(StockViewTest, NewStockViewStartsUnfiltered)
{
    fillRawMaterials();
    addGroup(1, 1, QStringLiteral("Nápoje"));
    addItems(1, {{1, QStringLiteral("Voda"), 4, 5, 8, 1}, {2, QStringLiteral("Džus"), 0, 9, 15, 1}});
    Thl_vozer_vyrobni *v = open(0);
    // The filter does not carry over: the warehouse 1 view replaces this tab and lists Džus, whose
    // stock is zero.
    v->FiltrNulove->trigger();
    v = open(1);
    EXPECT_EQ(values(*dm->Qopen_vozer, 0), (QStringList{"1", "2"}));
    EXPECT_EQ(v->LabFilterName->text(), QStringLiteral("Zobrazit vše"));
    // Warehouse 1's grid uses p_ columns.
    EXPECT_EQ(v->DBTableVozer->columnFieldName(0), QStringLiteral("p_id"));
}

TEST_F(StockViewTest, FullStopInSearchClosesItAndSortsAscendingKeepingTheFilter)
{
    fillRawMaterials();
    Thl_vozer_vyrobni *v = open();
    selectGroup(QStringLiteral("Mouka"));
    // The in-stock items of Mouka are Hladká (10) and Žitná (5).
    v->FiltrSkladem->trigger();
    v->sortItems(1, QStringLiteral("s_name"));
    v->sortItems(1, QStringLiteral("s_name"));   // descending by name
    EXPECT_EQ(values(*dm->Qopen_vozer, 1), (QStringList{QStringLiteral("Žitná"), QStringLiteral("Hladká")}));

    v->FindPan->showPanel();
    // Typing searches the name column, which is the column the grid is sorted by.
    QTest::keyClicks(v->FindPan->edit(), QStringLiteral("hl"));
    EXPECT_EQ(dm->Qopen_vozer->text(1), QStringLiteral("Hladká"));   // search in the sorted (name) column
    // The full stop closes the panel and sorts ascending by that column, while the s_ks > 0
    // condition stays in the statement.
    QTest::keyClick(v->FindPan->edit(), Qt::Key_Period);
    EXPECT_TRUE(v->FindPan->isHidden());
    EXPECT_EQ(values(*dm->Qopen_vozer, 1), (QStringList{QStringLiteral("Hladká"), QStringLiteral("Žitná")}));
    EXPECT_EQ(v->LabFilterName->text(), QStringLiteral("Zásoby skladem"));
    EXPECT_TRUE(dm->Qopen_vozer->sql().contains(QStringLiteral(" and s_ks > 0")));
}

TEST_F(StockViewTest, MoveWithoutSelectionMovesOnlyTheCurrentItem)
{
    fillRawMaterials();
    Thl_vozer_vyrobni *v = open();
    selectGroup(QStringLiteral("Mouka"));
    // Item 2 is current and nothing is selected, so only item 2 moves.
    LocateAndCount(*dm->Qopen_vozer, QStringLiteral("2"), 0);
    QString title, current;
    module->runDialog = [&](QDialog &d) {
        auto *chooser = qobject_cast<Tseznam_skupin *>(&d);
        EXPECT_NE(chooser, nullptr);
        title = d.findChild<QLabel *>(QStringLiteral("LabTitle"))->text();
        current = d.findChild<QLabel *>(QStringLiteral("LabNameVyr"))->text();
        auto *list = d.findChild<QComboBox *>(QStringLiteral("NewPolSkup"));
        EXPECT_EQ(list->currentText(), QStringLiteral("Cukr"));   // the first group is preselected
        list->setCurrentText(QStringLiteral("Prázdná"));
        return int(QDialog::Accepted);
    };
    // Prázdná is group 3, so item 2's druh becomes 3.
    v->Skup_3->trigger();
    EXPECT_EQ(title, QStringLiteral("Nynější skladová skupina"));
    EXPECT_EQ(current, QStringLiteral("Mouka"));
    EXPECT_EQ(itemValue(2, "druh"), QStringLiteral("3"));
    EXPECT_EQ(column(QStringLiteral("select s_id from %1 where druh = 1 order by s_id").arg(table(VozerTableName(0)))),
              (QStringList{"1", "3", "4"}));
    EXPECT_EQ(dm->Qskupina->text(0), QStringLiteral("Mouka"));   // back on the group it left
    EXPECT_EQ(shownIds(), (QStringList{"1", "3", "4"}));
}

TEST_F(StockViewTest, MoveOfSelectedItemsAndCancelledChooser)
{
    fillRawMaterials();
    Thl_vozer_vyrobni *v = open();
    selectGroup(QStringLiteral("Mouka"));
    // Rows 0 and 3 hold items 1 and 4; the second call adds to the selection instead of replacing
    // it.
    v->DBTableVozer->selectGridRow(0, false);
    v->DBTableVozer->selectGridRow(3, true);
    // A rejected chooser changes no item.
    module->runDialog = [](QDialog &) { return int(QDialog::Rejected); };
    v->Skup_3->trigger();
    EXPECT_EQ(itemValue(1, "druh"), QStringLiteral("1"));

    v->DBTableVozer->selectGridRow(0, false);
    v->DBTableVozer->selectGridRow(3, true);
    module->runDialog = [](QDialog &d) {
        d.findChild<QComboBox *>(QStringLiteral("NewPolSkup"))->setCurrentText(QStringLiteral("Cukr"));
        return int(QDialog::Accepted);
    };
    v->Skup_3->trigger();
    // Cukr (group 2) now holds items 1 and 4 next to Krupice.
    EXPECT_EQ(column(QStringLiteral("select s_id from %1 where druh = 2 order by s_id").arg(table(VozerTableName(0)))),
              (QStringList{"1", "4", "5"}));
}

TEST_F(StockViewTest, PriceChangeOfThreeItemsWithTheSecondDialogCancelled)
{
    // With setDphPl on, the dialog labels say that the prices are without VAT.
    settings().setDphPl(true);
    fillRawMaterials();
    Thl_vozer_vyrobni *v = open();
    selectGroup(QStringLiteral("Mouka"));
    // Items 1, 2 and 4 are selected, while item 3 is current but not selected.
    for (int row : {0, 1, 3}) v->DBTableVozer->selectGridRow(row, true);
    LocateAndCount(*dm->Qopen_vozer, QStringLiteral("3"), 0);

    QStringList names;
    int call = 0;
    // The dialog runs once per selected item, in row order. The second run, for Polohrubá, is
    // cancelled, so only that item keeps its price and rate.
    module->runDialog = [&](QDialog &d) {
        auto *dialog = qobject_cast<Tnew_surovina *>(&d);
        EXPECT_NE(dialog, nullptr);
        names << dialog->NewPolName->text();
        EXPECT_FALSE(dialog->NewPolName->isEnabled());
        EXPECT_FALSE(dialog->NewPolKs->isEnabled());
        EXPECT_FALSE(dialog->groupPanelShown());
        EXPECT_EQ(dialog->Label3->text(), QStringLiteral("Prodej&ní cena /jed. bez DPH"));
        EXPECT_EQ(dialog->Label2->text(), QStringLiteral("&Nákupní cena cena /jed. bez DPH"));
        if (++call == 2) return int(QDialog::Rejected);
        dialog->NewPolMon->setText(QStringLiteral("99,1234"));
        dialog->NewPolDPH->setCurrentText(QStringLiteral("0"));
        return int(QDialog::Accepted);
    };
    v->Skup_4->trigger();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Hladká"), QStringLiteral("Polohrubá"), QStringLiteral("Žitná")}));
    // The entered 99,1234 reads back from the table as 99,123, and the rate becomes 0.
    EXPECT_EQ(itemValue(1, "s_out_mon"), QStringLiteral("99,123"));
    EXPECT_EQ(itemValue(1, "s_dph"), QStringLiteral("0"));
    EXPECT_EQ(itemValue(2, "s_out_mon"), QStringLiteral("18"));
    EXPECT_EQ(itemValue(2, "s_dph"), QStringLiteral("21"));
    EXPECT_EQ(itemValue(4, "s_out_mon"), QStringLiteral("99,123"));
    EXPECT_EQ(dm->Qopen_vozer->text(0), QStringLiteral("3"));   // back on the noted item
}

TEST_F(StockViewTest, PriceChangeWithTheVatListHiddenKeepsTheItemsRate)
{
    // The list offers 0, dph_sn and dph_z; the item's 21 % is none of them.
    settings().setDphPl(false);
    settings().setDphSn(5);
    settings().setDphZ(19);
    fillRawMaterials();
    Thl_vozer_vyrobni *v = open();
    selectGroup(QStringLiteral("Mouka"));
    LocateAndCount(*dm->Qopen_vozer, QStringLiteral("1"), 0);
    module->runDialog = [](QDialog &d) {
        auto *dialog = qobject_cast<Tnew_surovina *>(&d);
        // With setDphPl off the VAT list is hidden, so accepting the dialog keeps the stored 21
        // instead of taking one of the listed rates.
        EXPECT_FALSE(dialog->vatPanelShown());
        dialog->NewPolMon->setText(QStringLiteral("17"));
        return int(QDialog::Accepted);
    };
    v->Skup_4->trigger();
    EXPECT_EQ(itemValue(1, "s_out_mon"), QStringLiteral("17"));
    EXPECT_EQ(itemValue(1, "s_dph"), QStringLiteral("21"));
}

TEST_F(StockViewTest, SalePriceCommandFollowsPricesAndMargin)
{
    fillRawMaterials();
    addItems(0, {{6, QStringLiteral("Bez ceny"), 1, 0, 0, 1}});
    Thl_vozer_vyrobni *v = open();
    selectGroup(QStringLiteral("Mouka"));
    LocateAndCount(*dm->Qopen_vozer, QStringLiteral("1"), 0);
    // checkItemMenu re-evaluates the commands for the current item; item 1 has both prices set.
    v->checkItemMenu();
    EXPECT_TRUE(v->Skup_4->isEnabled());
    EXPECT_TRUE(v->Skup_5->isEnabled());
    LocateAndCount(*dm->Qopen_vozer, QStringLiteral("6"), 0);   // purchase price 0
    v->checkItemMenu();
    EXPECT_FALSE(v->Skup_4->isEnabled());

    // Under margin pricing every shown sale price differs from the stored one.
    settings().setMpc(0, true);
    // The base statement is rebuilt so that the margin setting reaches the reopened view.
    dm->rebuildBaseSql();
    v = open();
    selectGroup(QStringLiteral("Mouka"));
    for (const QString &id : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")}) {
        LocateAndCount(*dm->Qopen_vozer, id, 0);
        v->checkItemMenu();
        EXPECT_FALSE(v->Skup_4->isEnabled()) << id.toStdString();
    }
}

TEST_F(StockViewTest, StockLimitsAreWrittenUncheckedForEachSelectedItem)
{
    fillRawMaterials();
    Thl_vozer_vyrobni *v = open();
    selectGroup(QStringLiteral("Mouka"));
    v->DBTableVozer->selectGridRow(0, false);
    v->DBTableVozer->selectGridRow(1, true);
    // A minimum of 10 above a maximum of 5 is accepted and written as given.
    module->runDialog = [](QDialog &d) {
        auto *dialog = qobject_cast<TMinMaxStavy *>(&d);
        EXPECT_NE(dialog, nullptr);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Definice stavu zásoby"));
        dialog->NewPolMinKs->setText(QStringLiteral("10"));
        dialog->NewPolMaxKs->setText(QStringLiteral("5"));
        return int(QDialog::Accepted);
    };
    v->Skup_5->trigger();
    EXPECT_EQ(itemValue(1, "min_ks"), QStringLiteral("10"));
    EXPECT_EQ(itemValue(1, "max_ks"), QStringLiteral("5"));
    EXPECT_EQ(itemValue(2, "min_ks"), QStringLiteral("10"));
    // Item 3 was not selected, so its limit stays 0.
    EXPECT_EQ(itemValue(3, "min_ks"), QStringLiteral("0"));
}

TEST_F(StockViewTest, FailedRowLeavesEveryRowOfTheCommandUnchanged)
{
    fillRawMaterials();
    // Each change names its row by a condition; the second condition names an unknown column, so
    // the engine fails.
    const std::vector<SalePriceChange> changes = {{QStringLiteral("s_id = '1'"), Currency::fromDouble(1), 0},
                                                  {QStringLiteral("no_such_column = 1"), Currency::fromDouble(2), 0}};
    EXPECT_THROW(applySalePrices(*dm, 0, changes), DbError);
    // Item 1's price stays 15, so the first change was not kept.
    EXPECT_EQ(itemValue(1, "s_out_mon"), QStringLiteral("15"));
    // The same holds for moving: item 1 stays in group 1.
    EXPECT_THROW(moveItemsToGroup(*dm, 0, {QStringLiteral("s_id = '1'"), QStringLiteral("no_such_column = 1")}, 3), DbError);
    EXPECT_EQ(itemValue(1, "druh"), QStringLiteral("1"));
}

TEST_F(StockViewTest, PrintFollowsGroupFilterAndOrder)
{
    fillRawMaterials();
    Thl_vozer_vyrobni *v = open();
    selectGroup(QStringLiteral("Mouka"));
    // With zero stock filtered, the printed statement is the view's own and selects the two items
    // shown.
    v->FiltrNulove->trigger();
    v->but0->click();
    ASSERT_EQ(printed.size(), 1u);
    const PrintListArgs &a = printed[0];
    EXPECT_FALSE(a.printDirectly);
    EXPECT_FALSE(a.header);
    // The title is built from the warehouse name and the group name.
    EXPECT_EQ(a.title, QStringLiteral("Stav skladu: Vozer výrobních položek - skladová skupina: Mouka"));
    EXPECT_EQ(a.statement, dm->Qopen_vozer->sql());
    EXPECT_EQ(a.fields[4], QStringLiteral("s_out_mon"));
    EXPECT_EQ(a.captions[3], QStringLiteral("Nák. cena / jed."));
    EXPECT_EQ(a.sums[1], QStringLiteral("SUM(s_ks * s_in_mon)"));
    // The statement prints the shown rows.
    EXPECT_EQ(dm->db().query(a.statement).recordCount(), 2);
}

TEST_F(StockViewTest, NewReceiptRunsTheGoodsReceiptOnceItExists)
{
    fillRawMaterials();
    Thl_vozer_vyrobni *v = open();
    EXPECT_FALSE(v->but_sk0->isEnabled());
    // An empty ScreenCommand has no createTab, so openCommand records the command but opens
    // nothing. The button is checked again when the group changes.
    registry.add(Command::GoodsReceipt, ScreenCommand{});
    selectGroup(QStringLiteral("Mouka"));
    EXPECT_TRUE(v->but_sk0->isEnabled());
    v->but_sk0->click();
    EXPECT_EQ(workspace->opened.back(), Command::GoodsReceipt);
}

TEST_F(StockViewTest, SavedPositionIsRestoredInItsGroup)
{
    fillRawMaterials();
    Thl_vozer_vyrobni *v = open();
    selectGroup(QStringLiteral("Mouka"));
    LocateAndCount(*dm->Qopen_vozer, QStringLiteral("4"), 0);
    // Notes item 4 before leaving Mouka. Cukr opens on its only item, and coming back lands on
    // item 4 instead of the first row.
    v->saveItemPosition();
    selectGroup(QStringLiteral("Cukr"));
    EXPECT_EQ(dm->Qopen_vozer->text(0), QStringLiteral("5"));
    selectGroup(QStringLiteral("Mouka"));
    EXPECT_EQ(dm->Qopen_vozer->text(0), QStringLiteral("4"));
}

TEST_F(StockViewTest, VatSettingShowsTheVatColumnAndRenamesTheTotals)
{
    // Each pass opens a new view, replacing the previous tab, under the setting written just
    // before.
    for (bool vat : {false, true}) {
        settings().setDphPl(vat);
        Thl_vozer_vyrobni *v = open();
        EXPECT_EQ(v->DBTableVozer->gridColumn(5).visible, vat);
        EXPECT_EQ(v->DBTableVozer->gridColumn(3).title, vat ? QStringLiteral("Cena bez DPH") : QStringLiteral("Cena celkem"));
        EXPECT_EQ(v->Label3->text(), vat ? QStringLiteral("Cena celkem bez DPH:") : QStringLiteral("Cena celkem:"));
        // The total label sits at x 96 with VAT and at x 50 without it.
        EXPECT_EQ(v->All1->x(), vat ? 96 : 50);
    }
}

} // namespace
