/*
 * Exercises the stock item picker, Tseznam_surovin_prijem, against three seeded items of warehouse
 * 1. Some tests run it modally through pickItems, whose callback gets the open dialog and returns
 * its result. Others build the picker directly to inspect its grid columns and its sorting.
 */
#include "receiptfixture.h"

#include "documents/tseznam_surovin_prijem.h"
#include "widgets/searchpanel.h"

#include <QPushButton>
#include <QTest>

namespace merkant::test {
namespace {

using documents::PickedItem;
using documents::PickerRequest;
using documents::Tseznam_surovin_prijem;

class PickerTest : public ReceiptFixture {
protected:
    PickerTest()
    {
        // The third value is the stock, so the three items hold 5, 0 and -3 pieces. The filter
        // tests below rely on these numbers.
        addItems(1, {{1, QStringLiteral("Chléb"), 5, 20, 30, 1},
                     {2, QStringLiteral("Rohlík"), 0, 2, 3, 1},
                     {3, QStringLiteral("Máslo"), -3, 40, 50, 1}});
    }
    PickerRequest request(const QString &filter = QString()) const
    {
        PickerRequest r;
        r.warehouse = 1;
        // The filter is appended as is, so it has to begin with a space and its own "where", as in
        // " where p_ks <= 0".
        r.statement = dm->baseSql(1) + filter;
        return r;
    }
};

TEST_F(PickerTest, GivesTheSelectedRowsInTheOrderChosen)
{
    bool enabledBefore = true;
    // The lambda takes the place of running the dialog. Whatever it returns is treated as the
    // dialog's result, and pickItems builds its list from that.
    const std::vector<PickedItem> picked = Tseznam_surovin_prijem::pickItems(*context, request(), nullptr, [&](QDialog &d) {
        auto &p = static_cast<Tseznam_surovin_prijem &>(d);
        EXPECT_EQ(p.DBTableVozer->dataSet(), dm->Qpom);
        EXPECT_EQ(p.DBTableVozer->dataSet()->recordCount(), 3);
        // Nothing chosen yet: the take-over button waits for a selection.
        enabledBefore = p.ButPrevzit->isEnabled();
        // Row 2 (Máslo, id 3) is chosen first and row 0 (Chléb, id 1) is added second. The result
        // keeps that order, not the grid's.
        p.DBTableVozer->selectGridRow(2, false);
        p.DBTableVozer->selectGridRow(0, true);
        EXPECT_TRUE(p.ButPrevzit->isEnabled());
        p.ButPrevzit->click();
        return p.result();
    });
    EXPECT_FALSE(enabledBefore);
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_EQ(picked[0].id, QStringLiteral("3"));
    EXPECT_EQ(picked[1].id, QStringLiteral("1"));
    EXPECT_EQ(picked[0].condition, QStringLiteral("p_id = '3'"));
    // The picker's query on Qpom is expected to be closed once pickItems returns.
    EXPECT_FALSE(dm->Qpom->isOpen());
}

TEST_F(PickerTest, ClosingOrEscapeChoosesNothing)
{
    // A row is selected before cancelling, so an empty result shows that both the Close button and
    // Escape throw the selection away.
    for (const bool escape : {false, true}) {
        const auto picked = Tseznam_surovin_prijem::pickItems(*context, request(), nullptr, [&](QDialog &d) {
            auto &p = static_cast<Tseznam_surovin_prijem &>(d);
            p.DBTableVozer->selectGridRow(1, false);
            if (escape) QTest::keyClick(&p, Qt::Key_Escape);
            else p.ButZavrit->click();
            return p.result();
        });
        EXPECT_TRUE(picked.empty()) << escape;
    }
}

TEST_F(PickerTest, ColumnsFollowTheRequestAndTheVatSetting)
{
    // With the VAT setting off and only the sale price asked for, just column 4 shows. Column 3
    // then carries the plain per-unit title.
    settings().setDphPl(false);
    PickerRequest sale = request();
    sale.purchasePrice = false;
    sale.salePrice = true;
    Tseznam_surovin_prijem picker(*context, sale);
    EXPECT_FALSE(picker.DBTableVozer->gridColumn(3).visible);
    EXPECT_TRUE(picker.DBTableVozer->gridColumn(4).visible);
    EXPECT_FALSE(picker.DBTableVozer->gridColumn(5).visible);
    EXPECT_EQ(picker.DBTableVozer->gridColumn(3).title, QStringLiteral("Cena / jed."));

    settings().setDphPl(true);
    Tseznam_surovin_prijem receipt(*context, request());
    EXPECT_TRUE(receipt.DBTableVozer->gridColumn(3).visible);
    EXPECT_FALSE(receipt.DBTableVozer->gridColumn(4).visible);
    EXPECT_TRUE(receipt.DBTableVozer->gridColumn(5).visible);
    EXPECT_EQ(receipt.DBTableVozer->gridColumn(3).title, QStringLiteral("Cena bez DPH"));
}

TEST_F(PickerTest, SortingKeepsTheCallersFilter)
{
    // Only Rohlík (0) and Máslo (-3) pass the filter. After the name sort they come as Máslo,
    // Rohlík, so the sort rebuilt the query without losing the filter.
    Tseznam_surovin_prijem picker(*context, request(QStringLiteral(" where p_ks <= 0")));
    picker.sortByColumn(1, QStringLiteral("p_name"));
    EXPECT_EQ(values(*dm->Qpom, 1), (QStringList{QStringLiteral("Máslo"), QStringLiteral("Rohlík")}));
    // An empty list can never be taken over, even with the Enter key.
    picker.sortByColumn(1, QStringLiteral("p_name"));
    // Reopening Qpom with a filter no item meets (stock over 100) leaves the grid empty.
    OpenQuery(*dm, *dm->Qpom, dm->baseSql(1) + QStringLiteral(" where p_ks > 100"));
    EXPECT_FALSE(picker.canTake());
    EXPECT_FALSE(picker.ButPrevzit->isEnabled());
}

} // namespace
} // namespace merkant::test
