/*
 * Tests the free functions that screens use around DBGrid. These cover stock cell colouring by
 * quantity and price, field binding per layout code, sorting that toggles direction while keeping
 * the current record, and collecting selected rows as values and quoted conditions. They also
 * cover filling combos from a data set or the VAT rates, incremental search on the active tab's
 * sorted column, and an icon list. The fixture opens Qopen_vozer on the stock table with layout 0,
 * so columns 0 to 3 are s_id, s_name, s_ks and s_in_mon.
 */
#include "widgets/gridservices.h"

#include "gridtestutil.h"
#include "storage/settings.h"
#include "widgets/dbgrid.h"
#include "widgetsfixture.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>

using namespace merkant;
using merkant::test::StockFolder;
using merkant::test::StockRow;

namespace {

class GridServicesTest : public ::testing::Test {
protected:
    // By default rows are ordered by id, so grid row i holds the i-th inserted id; passing an
    // empty tail leaves the order to the engine.
    void openStock(const QString &tail = QStringLiteral(" order by s_id"))
    {
        data = folder.dm().Qopen_vozer;
        data->setSql(folder.stockSql() + tail);
        data->open();
        grid.setColumns(test::stockColumns());
        BindGridColumns(grid, 0);
        grid.setDataSet(data);
    }

    StockFolder folder;
    DBGrid grid;
    DataSet *data = nullptr;
};

// ---------------------------------------------------------------- ColorStockCell

struct ColorCase {
    const char *what;
    double ks;
    double price;
    bool alreadyColoured;   // the background was changed by an earlier rule
    QColor font;
    QColor background;
};

TEST_F(GridServicesTest, ColorStockCellFollowsQuantityAndPrice)
{
    const QColor text(Qt::black);
    const QColor normal(Qt::white);
    const QColor other(10, 20, 30);
    const QColor red(255, 0, 0);
    // Case i becomes a stock row with id i + 1 and is read at grid row i. The -0.00004 case shows
    // a tiny negative quantity rounds to zero before its sign is tested.
    const ColorCase cases[] = {
        {"negative: red text on light red", -2, 10, false, red, QColor(255, 240, 240)},
        {"negative keeps a background set before", -2, 10, true, red, other},
        {"zero: red text, normal row", 0, 10, false, red, normal},
        {"positive without price: lavender", 5, 0, false, text, QColor(233, 233, 243)},
        {"positive with negative price: lavender", 5, -1, false, text, QColor(233, 233, 243)},
        {"positive without price keeps a background set before", 5, 0, true, text, other},
        {"positive with price: unchanged", 5, 10, false, text, normal},
        {"tiny negative rounds to zero", -0.00004, 10, false, red, normal},
    };
    std::vector<StockRow> rows;
    for (size_t i = 0; i < std::size(cases); ++i)
        rows.push_back({int(i) + 1, QStringLiteral("x"), cases[i].ks, cases[i].price});
    folder.insert(rows);
    openStock();

    for (size_t i = 0; i < std::size(cases); ++i) {
        const ColorCase &c = cases[i];
        // Colours start as text on the normal background, or on another colour that stands for an
        // earlier rule. ColorStockCell changes them in place.
        QColor font = text;
        QColor background = c.alreadyColoured ? other : normal;
        // Field 3 is the purchase price and field 2 the quantity in layout 0.
        EXPECT_TRUE(ColorStockCell(grid, int(i), font, background, normal, 3, 2)) << c.what;
        EXPECT_EQ(font, c.font) << c.what;
        EXPECT_EQ(background, c.background) << c.what;
    }
}

TEST_F(GridServicesTest, ColorStockCellRefusesAFieldThatIsNoNumberAndIgnoresAnEmptySet)
{
    folder.insert({{1, QStringLiteral("Mouka"), -2, 10}});
    openStock();
    QColor font(Qt::black);
    QColor background(Qt::white);
    // Field 1 is the item name.
    EXPECT_FALSE(ColorStockCell(grid, 0, font, background, Qt::white, 1, 2));
    // Naming field 1 in the second place fails the same way, and neither failed call touches the
    // colours.
    EXPECT_FALSE(ColorStockCell(grid, 0, font, background, Qt::white, 3, 1));
    EXPECT_EQ(font, QColor(Qt::black));
    EXPECT_EQ(background, QColor(Qt::white));

    // An empty set has no row to read, so the call succeeds and leaves both colours unchanged.
    openStock(QStringLiteral(" where s_id < 0"));
    EXPECT_TRUE(ColorStockCell(grid, 0, font, background, Qt::white, 3, 2));
    EXPECT_EQ(font, QColor(Qt::black));
    EXPECT_EQ(background, QColor(Qt::white));
}

// ---------------------------------------------------------------- BindGridColumns

TEST(BindGridColumns, BindsEachLayoutAndLeavesOtherCodesAlone)
{
    // A QApplication has to exist before any widget is created.
    test::app();
    const struct {
        int code;
        QStringList fields;
    } cases[] = {
        {0, {"s_id", "s_name", "s_ks", "s_in_mon", "s_out_mon", "s_dph", "min_ks", "max_ks"}},
        {1, {"p_id", "p_name", "p_ks", "p_in_mon", "p_out_mon", "p_dph", "min_ks", "max_ks"}},
        {2, {"v_id", "v_name", "v_ks", "v_in_mon", "v_out_mon", "v_dph", "min_ks", "max_ks"}},
        {3, {"sur_id", "sur_name", "druh", "ks", "in_mon", "sm", "dph", "H"}},
        {4, {"sur_id", "sur_name", "ks", "out_mon", "sm", "dph", "G", "H"}},
        {5, {"id", "firma", "jmeno", "prijmeni", "ico", "dic", "G", "H"}},
        {6, {"id", "name", "in_mon", "out_mon", "ks", "ks_sk", "rozdil", "dph"}},
        {7, {"id", "funkce", "jmeno", "prijmeni", "r_c", "ulice", "mesto", "psc"}},
        {8, {"sur_name", "datum", "kod", "ks", "in_mon", "F", "G", "H"}},
        {9, {"sur_name", "datum", "kod", "ks", "in_mon", "out_mon", "sm", "H"}},
        {10, {"s_id", "s_name", "s_ks", "rozdil", "s_in_mon", "sm", "G", "H"}},
        {11, {"p_id", "p_name", "p_ks", "rozdil", "p_in_mon", "sm", "G", "H"}},
        {12, {"v_id", "v_name", "v_ks", "rozdil", "v_in_mon", "sm", "G", "H"}},
        {-1, {"A", "B", "C", "D", "E", "F", "G", "H"}},
        {13, {"A", "B", "C", "D", "E", "F", "G", "H"}},
    };
    for (const auto &c : cases) {
        DBGrid grid;
        std::vector<GridColumn> cols;
        // Eight placeholder columns named A to H, all titled t. A layout code renames only the
        // fields, and columns it does not cover keep their placeholder, as code 3's H and code 8's
        // F, G and H show.
        for (const char *name : {"A", "B", "C", "D", "E", "F", "G", "H"}) cols.push_back({name, QStringLiteral("t")});
        grid.setColumns(cols);
        // Codes -1 and 13 lie outside 0 to 12 and change nothing.
        BindGridColumns(grid, c.code);
        QStringList bound;
        for (int i = 0; i < grid.columnCountShown(); ++i) bound << grid.columnFieldName(i);
        EXPECT_EQ(bound, c.fields) << "code " << c.code;
        EXPECT_EQ(grid.gridColumn(0).title, QStringLiteral("t")) << "titles stay";
    }
}

// ---------------------------------------------------------------- SortGridByColumn

TEST_F(GridServicesTest, SortTogglesOnTheSameColumnAndStartsAscendingOnAnother)
{
    folder.insert({{1, QStringLiteral("Cukr"), 3, 10}, {2, QStringLiteral("Anýz"), 1, 30}, {3, QStringLiteral("Bob"), 2, 20}});
    openStock();
    SortState state;
    const QString base = folder.stockSql();
    // Record 2 is Bob in id order. It must stay current across every sort even though its row
    // moves.
    data->setRecNo(2);   // Bob
    const struct {
        int column;
        const char *order;      // expected ending of the statement
        const char *firstName;  // first row after the sort
    } clicks[] = {
        {1, " order by s_name", "Anýz"},
        {1, " order by s_name  DESC", "Cukr"},
        {1, " order by s_name ", "Anýz"},
        {2, " order by s_ks", "Anýz"},
        {3, " order by s_in_mon", "Cukr"},
        {3, " order by s_in_mon  DESC", "Anýz"},
    };
    // Each pass sets the state as a title click would. The same field toggles ascending,
    // descending, ascending, with the third statement ending in one trailing space, and a new
    // field starts ascending.
    for (const auto &c : clicks) {
        state.sortField = grid.columnFieldName(c.column);
        state.sortedColumn = QString::number(c.column);
        ASSERT_TRUE(SortGridByColumn(grid, state, 0, base));
        EXPECT_TRUE(data->sql().endsWith(QLatin1String(c.order))) << data->sql().toStdString();
        EXPECT_EQ(data->result().textAt(0, 1), QString::fromUtf8(c.firstName)) << c.order;
        EXPECT_EQ(data->text(1), QStringLiteral("Bob")) << "the current record stays current";
        EXPECT_EQ(state.previousField, state.sortField);
        for (int i = 0; i < grid.columnCountShown(); ++i) {
            // Only the sorted column's title is bold and coloured as sorted; every other title
            // goes back to normal.
            EXPECT_EQ(grid.gridColumn(i).titleBold, i == c.column);
            EXPECT_EQ(grid.gridColumn(i).titleColor, i == c.column ? kTitleColorSorted : kTitleColorNormal);
        }
    }
}

TEST_F(GridServicesTest, SortWithoutSortFieldOrdersByTheKeyField)
{
    folder.insert({{2, QStringLiteral("B"), 1, 1}, {1, QStringLiteral("A"), 1, 1}});
    openStock(QString());
    SortState state;
    // An empty sortedColumn makes the sort fall back to column 0, the key field s_id, and write
    // both back into the state.
    state.sortedColumn.clear();
    SortGridByColumn(grid, state, 0, folder.stockSql());
    EXPECT_TRUE(data->sql().endsWith(QStringLiteral(" order by s_id")));
    EXPECT_EQ(state.sortField, QStringLiteral("s_id"));
    EXPECT_EQ(state.sortedColumn, QStringLiteral("0"));
    // The stock view marks a fresh order with "0" so that the next sort on the
    // same field comes out ascending.
    state.direction = QStringLiteral("0");
    SortGridByColumn(grid, state, 0, folder.stockSql());
    // The "0" marker is used up: direction comes back empty.
    EXPECT_EQ(state.direction, QString());
    // The first record is id 2, and it is still current after the sort moves it to the second row.
    EXPECT_EQ(data->text(0), QStringLiteral("2")) << "the first record stays current";
}

// ---------------------------------------------------------------- CollectSelectedRows

TEST_F(GridServicesTest, SelectedValuesWithApostrophesGiveConditionsThatRunSafely)
{
    // The third name is shaped like an injection. Collected conditions must double each apostrophe
    // so that deleting by them removes exactly the two selected rows.
    folder.insert({{1, QStringLiteral("O'Brien's mouka"), 1, 1},
                   {2, QStringLiteral("O"), 1, 1},
                   {3, QStringLiteral("x' or '1'='1"), 1, 1}});
    openStock();
    grid.setMultiSelect(true);
    // Rows are selected 2 then 0, so that is the output order. Fields 1 and 0 give the name first,
    // then the id.
    grid.selectGridRow(2, true);
    grid.selectGridRow(0, true);
    ResFields out;
    CollectSelectedRows(grid, {1, 0}, 1, out);
    ASSERT_EQ(out.count, 2);
    EXPECT_EQ(out.conditions[0], (QStringList{"s_name = 'x'' or ''1''=''1'", "s_id = '3'"}));
    EXPECT_EQ(out.values[1], (QStringList{"O'Brien's mouka", "1"}));

    // Each condition's first entry is the name comparison. Running it leaves only O, which shows
    // the quoting holds.
    for (const QStringList &c : out.conditions)
        folder.db().execute(QStringLiteral("delete from %1 where %2").arg(folder.stockTable(), c[0]));
    const ResultSet left = folder.db().query(QStringLiteral("select s_name from %1").arg(folder.stockTable()));
    ASSERT_EQ(left.recordCount(), 1);
    EXPECT_EQ(left.textAt(0, 0), QStringLiteral("O"));
}

TEST_F(GridServicesTest, WithoutSelectionTheCurrentRowIsCollected)
{
    folder.insert({{1, QStringLiteral("A"), 1, 1}, {2, QStringLiteral("B"), 1, 1}});
    openStock();
    grid.setMultiSelect(true);
    grid.clearRowSelection();
    // With nothing selected, the current record (id 2) is collected on its own.
    data->setRecNo(1);
    ResFields out;
    CollectSelectedRows(grid, {0}, 0, out);
    EXPECT_EQ(out.count, 1);
    EXPECT_EQ(out.conditions, (std::vector<QStringList>{{"s_id = '2'"}}));

    // The same out is reused, so the call itself must bring count back down to 0.
    openStock(QStringLiteral(" where s_id < 0"));
    CollectSelectedRows(grid, {0}, 0, out);
    EXPECT_EQ(out.count, 0) << "an empty list gives no condition";
}

// ---------------------------------------------------------------- combos

TEST_F(GridServicesTest, FillComboFromDataSetSelection)
{
    // The names repeat, so selecting Cukr lands on the last match, index 2. An empty text selects
    // index 0, an unknown name leaves -1, and the old item is always replaced.
    folder.insert({{1, QStringLiteral("Cukr"), 0, 0}, {2, QStringLiteral("Mouka"), 0, 0}, {3, QStringLiteral("Cukr"), 0, 0}});
    DataSet *q = folder.dm().Qpom2;
    const struct {
        const char *select;
        int index;
    } cases[] = {{"Mouka", 1}, {"Cukr", 2}, {"", 0}, {"Sůl", -1}};
    for (const auto &c : cases) {
        q->setSql(QStringLiteral("select s_name from %1 order by s_id").arg(folder.stockTable()));
        q->open();
        QComboBox combo;
        combo.addItem(QStringLiteral("old"));
        EXPECT_TRUE(FillComboFromDataSet(*q, combo, QString::fromUtf8(c.select)));
        EXPECT_EQ(combo.count(), 3);
        EXPECT_EQ(combo.currentIndex(), c.index) << c.select;
        // Filling walks the data set to its end.
        EXPECT_TRUE(q->eof());
    }
    q->setSql(QStringLiteral("select s_name from %1 where s_id < 0").arg(folder.stockTable()));
    q->open();
    QComboBox empty;
    FillComboFromDataSet(*q, empty, QStringLiteral("Cukr"));
    EXPECT_EQ(empty.count(), 0);
    EXPECT_EQ(empty.currentIndex(), -1);
}

TEST_F(GridServicesTest, FillDphComboReadsTheRatesAtEachCall)
{
    // Settings works on the program folder, so rates written through it are seen by the next fill.
    Settings settings(folder.dm().programFolder());
    QComboBox combo;
    // The default rates put 5 and 19 at items 1 and 2, and index 2 selects the second of them.
    ASSERT_TRUE(FillDphCombo(combo, 2, settings));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("5"));
    EXPECT_EQ(combo.itemText(2), QStringLiteral("19"));
    EXPECT_EQ(combo.currentIndex(), 2);

    ASSERT_TRUE(settings.setDphSn(10));
    ASSERT_TRUE(settings.setDphZ(21));
    // Refilling replaces the items rather than appending, so there are still three: 0, 10 and 21.
    ASSERT_TRUE(FillDphCombo(combo, 1, settings));
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("0"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("10"));
    EXPECT_EQ(combo.itemText(2), QStringLiteral("21"));
    EXPECT_EQ(combo.currentIndex(), 1);
}

// ---------------------------------------------------------------- TabIncSearch

class FakeTabs : public ActiveTabInfo {
public:
    // Stands in for the tab container. It reports which form is active and hands out that tab's
    // sort state.
    const QWidget *activeForm() const override { return form; }
    SortState *activeSortState() override { return &state; }
    const QWidget *form = nullptr;
    SortState state;
};

TEST_F(GridServicesTest, TabIncSearchUsesTheActiveTabsSortedColumn)
{
    folder.insert({{10, QStringLiteral("Žloutek"), 0, 0}, {20, QStringLiteral("ananas"), 0, 0}, {30, QStringLiteral("Žito"), 0, 0}});
    openStock();
    QWidget form;
    QWidget otherForm;
    QLineEdit edit;
    FakeTabs tabs;
    tabs.form = &form;
    // The active tab is sorted by column 1, the name.
    tabs.state.sortedColumn = QStringLiteral("1");

    // Lower-case ži finds Žito (id 30) and not Žloutek, so the match ignores case for Czech
    // letters too.
    edit.setText(QStringLiteral("ži"));
    EXPECT_TRUE(TabIncSearch(&form, grid, edit, &tabs));
    EXPECT_EQ(data->text(0), QStringLiteral("30")) << "names, upper case with Czech letters";

    edit.setText(QStringLiteral("2"));
    // A form that is not the active one searches column 0, so 2 finds id 20 at grid row 1.
    TabIncSearch(&otherForm, grid, edit, &tabs);
    EXPECT_EQ(data->text(0), QStringLiteral("20")) << "not the active tab: column 0";
    EXPECT_EQ(grid.currentIndex().row(), 1);
}

// ---------------------------------------------------------------- FillIconList

TEST(FillIconList, ItemsKeepTheirLinePosition)
{
    test::app();
    QListWidget view;
    view.addItem(QStringLiteral("old"));
    QPixmap a(16, 16);
    a.fill(Qt::red);
    QPixmap b(16, 16);
    b.fill(Qt::blue);
    const std::vector<QIcon> images{QIcon(a), QIcon(b)};
    // Three items share two images, yet each gets an icon. kStateIndexRole stores each item's line
    // position 0, 1 and 2, and the old item is gone.
    ASSERT_TRUE(FillIconList(view, {"z_skl_dtb_1.zip", "z_skl_dtb_2.zip", "z_skl_dtb_3.zip"}, images, 1));
    EXPECT_EQ(view.viewMode(), QListView::IconMode);
    ASSERT_EQ(view.count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(view.item(i)->data(kStateIndexRole).toInt(), i);
        EXPECT_FALSE(view.item(i)->icon().isNull());
    }
    EXPECT_EQ(view.item(2)->text(), QStringLiteral("z_skl_dtb_3.zip"));
}

} // namespace
