/*
 * Drives the receipt and sale history commands from start to finish. Each test seeds document
 * lines and queues a dialog script that picks one document number in the history list. It then
 * opens the command and checks the form's header fields, grid, totals and the print arguments its
 * print button produces. The script is pushed before openCommand so that the history dialog the
 * command shows is answered by it. Both document kinds keep a person's code when that person no
 * longer exists, and leave the name empty.
 */
#include "documents/history_prijem.h"
#include "documents/history_prodej.h"
#include "reports/tisk_prijem_surovin.h"
#include "stocktakingfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

using namespace merkant;
using namespace merkant::documents;
using merkant::test::DocLine;

namespace {

class HistoryDocumentsTest : public test::DocumentsFixture {
protected:
    // The history list's script: opens the document with that number.
    void pickNext(qint64 number)
    {
        // Matching the number followed by a space stops a number from selecting a longer one that
        // starts with it: 202600004 would not pick 2026000041. The script then clicks Otevřít and
        // returns the dialog's result as the command's answer.
        dialogScript.push_back([number](QDialog &d) {
            auto *list = d.findChild<QListWidget *>(QStringLiteral("HistoryList"));
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->text().startsWith(QString::number(number) + u' ')) list->item(i)->setSelected(true);
            d.findChild<QPushButton *>(QStringLiteral("ButOtevrit"))->click();
            return d.result();
        });
    }
    // Reads a column's displayed text from the grid's model, row by row, so the checks compare
    // what the form shows rather than stored values.
    QStringList gridColumn(DBGrid *grid, int column)
    {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r) out << grid->model()->index(r, column).data().toString();
        return out;
    }
};

TEST_F(HistoryDocumentsTest, ReceiptOfADeletedSupplierShowsItsCodeWithoutAName)
{
    addSupplier(3, QStringLiteral("Pekárna U Lípy"));
    // Only the two warehouse-0 lines numbered 202600004 belong to the opened receipt. The Cukr
    // line has another number and the Pivo line another warehouse. Supplier 7 is never added, only
    // 3, so its name stays empty.
    addReceiptLines({{0, 5, QStringLiteral("Mouka hladká"), 25, 12.4, 202600004, QStringLiteral("11.12.2026"), 7},
                     {0, -3, QStringLiteral("Droždí"), 2, 30, 202600004, QStringLiteral("11.12.2026"), 7},
                     {0, 6, QStringLiteral("Cukr"), 10, 20, 202600005, QStringLiteral("12.12.2026"), 3},
                     {1, 8, QStringLiteral("Pivo"), 1, 15, 202600004, QStringLiteral("11.12.2026"), 3}});
    // Picks warehouse 0 for the command, which is why the warehouse-1 Pivo line with the same
    // number is absent.
    workspace->nextWarehouse = 0;
    pickNext(202600004);
    ASSERT_TRUE(workspace->openCommand(Command::ReceiptHistory));
    auto *s = qobject_cast<Tprijem_na_hl_vozer_ed *>(workspace->activeForm());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(workspace->captions.last(), QStringLiteral("Příjemka - historie"));
    EXPECT_EQ(s->NumPrijemka->text(), QStringLiteral("202600004"));
    EXPECT_EQ(s->KodPrijemkaDod->text(), QStringLiteral("DL-202600004"));
    EXPECT_EQ(s->KodDodavatel->text(), QStringLiteral("7"));
    EXPECT_EQ(s->NameDodavatel->text(), QString());
    EXPECT_EQ(s->DatumPrijemky->text(), QStringLiteral("11.12.2026"));
    EXPECT_EQ(s->LabNameVozer->text(), QStringLiteral("Vozer výrobních položek"));
    // Typed-in items keep their temporary negative numbers.
    EXPECT_EQ(gridColumn(s->DBTablePrijemHl, 0), (QStringList{QStringLiteral("-3"), QStringLiteral("5")}));
    // Counts lines, not pieces: two lines holding 27 pieces.
    EXPECT_EQ(s->All0->text(), QStringLiteral("2"));
    EXPECT_EQ(s->All1->text(), QStringLiteral("370,00 Kč"));   // 25 × 12,40 + 2 × 30
    EXPECT_EQ(s->LabCelkem->text(), QStringLiteral("Cena celkem:"));
    EXPECT_TRUE(s->but0->isEnabled());

    s->but0->click();
    ASSERT_EQ(printed.size(), 1u);
    const PrintListArgs &args = printed[0];
    EXPECT_TRUE(args.header);
    EXPECT_EQ(args.title, QStringLiteral("Příjem položek na: Vozer výrobních položek"));
    EXPECT_EQ(args.headerValues, (std::array<QString, 4>{QStringLiteral("DL-202600004"), QStringLiteral("202600004"),
                                                          QStringLiteral("7"), QStringLiteral("11.12.2026")}));
    // A receipt leaves the middle sum empty and sums the pieces and ks × in_mon.
    EXPECT_EQ(args.sums, (std::array<QString, 3>{QStringLiteral("SUM(ks)"), QString(), QStringLiteral("SUM(ks * in_mon)")}));
    // The print-out: the code printed, the supplier box empty, the same lines.
    PreparedPrintList p = preparePrintList(dm->db(), df(), false, args);
    // The report prepared from the same args, as printing would, repeats the two lines. Its code
    // box gets 7 while the supplier box, fed by the missing name, is blank.
    EXPECT_EQ(p.rows->recordCount(), 2);
    EXPECT_EQ(p.report->element(QStringLiteral("KodDod"))->text, QStringLiteral("7"));
    EXPECT_TRUE(p.report->element(QStringLiteral("dodavatel"))->text.trimmed().isEmpty());
}

TEST_F(HistoryDocumentsTest, SaleOverTwoWarehousesShowsAllItsLinesAndTotals)
{
    // One pass with VAT shown and one without; the first total's label and the middle print sum
    // depend on it.
    struct Case {
        bool vat;
        const char *firstLabel;
        const char *middleSum;
    };
    for (const Case &c : {Case{true, "Celkem bez DPH", "SUM(ks * out_mon)"}, Case{false, "Cena celkem", ""}}) {
        SCOPED_TRACE(c.vat);
        // Empties the sales table so the second pass starts from the same three lines.
        dm->db().execute(QStringLiteral("delete from %1").arg(table(QStringLiteral("prodej.db"))));
        settings().setDphPl(c.vat);
        settings().setKodZamestnance(QStringLiteral("2"));
        addEmployee(2, QStringLiteral("Eva"), QStringLiteral("Malá"));
        // The first two lines share number 202600009 across warehouses 0 and 1; the third has
        // another number. The last field is each line's VAT rate, 10 and 20, and seller 4 is never
        // added as an employee.
        addSaleLines({{0, 1, QStringLiteral("Chléb"), 2, 30, 202600009, QStringLiteral("12.12.2026"), 4, 10},
                      {1, 7, QStringLiteral("Pivo"), 4, 25, 202600009, QStringLiteral("12.12.2026"), 4, 20},
                      {1, 7, QStringLiteral("Pivo"), 1, 25, 202600010, QStringLiteral("12.12.2026"), 2, 20}});
        pickNext(202600009);
        ASSERT_TRUE(workspace->openCommand(Command::SaleHistory));
        auto *s = qobject_cast<Tprodej_ed *>(workspace->activeForm());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(workspace->captions.last(), QStringLiteral("Prodejka - historie"));
        EXPECT_EQ(s->NumPrijemka->text(), QStringLiteral("202600009"));
        EXPECT_EQ(s->DatumProdeje->text(), QStringLiteral("12.12.2026"));
        // Seller 4 has left: the code stays, the name of the sale screen's seller does not.
        EXPECT_EQ(s->KodDodavatel->text(), QStringLiteral("4"));
        EXPECT_EQ(s->NameDodavatel->text(), QString());
        // Lines from both warehouses appear in one grid.
        EXPECT_EQ(gridColumn(s->DBTableProdejHl, 1), (QStringList{QStringLiteral("Chléb"), QStringLiteral("Pivo")}));
        EXPECT_EQ(s->All0->text(), QStringLiteral("2"));
        // 2 × 30 + 4 × 25 = 160 before VAT.
        EXPECT_EQ(s->All1->text(), QStringLiteral("160,00 Kč"));
        EXPECT_EQ(s->All2->text(), QStringLiteral("186,00 Kč"));   // 60 × 1,1 + 100 × 1,2
        EXPECT_EQ(s->LabCelkem1->text(), QString::fromUtf8(c.firstLabel));
        // Checked relative to the form, so the result does not depend on the form being on screen.
        EXPECT_EQ(s->All2->isVisibleTo(s), c.vat);
        EXPECT_EQ(s->vatShown(), c.vat);

        s->but0->click();
        ASSERT_FALSE(printed.empty());
        const PrintListArgs &args = printed.back();
        // A sale prints without the receipt header block; the seller goes into the title, which
        // ends with an empty name after the dash.
        EXPECT_FALSE(args.header);
        EXPECT_EQ(args.title, QStringLiteral("Prodejka: 202600009, prodávající: 4 - "));
        EXPECT_EQ(args.sums[1], QString::fromUtf8(c.middleSum));
        // The print statement selects just the two lines of the opened sale.
        EXPECT_EQ(dm->db().query(args.statement).recordCount(), 2);
        // Employees are removed so the next pass can add employee 2 again to an empty table.
        dm->db().execute(QStringLiteral("delete from %1").arg(table(QStringLiteral("zamestnanci.db"))));
    }
}

TEST_F(HistoryDocumentsTest, SaleShowsItsSellersName)
{
    // The user set in settings is employee 2, but the line's seller is 5: the form shows the
    // document's seller, not the current user.
    addEmployee(2, QStringLiteral("Eva"), QStringLiteral("Malá"));
    addEmployee(5, QStringLiteral("Petr"), QStringLiteral("Dvořák"));
    settings().setKodZamestnance(QStringLiteral("2"));
    addSaleLines({{2, 3, QStringLiteral("Koláč"), 3, 12, 202600001, QStringLiteral("01.12.2026"), 5}});
    pickNext(202600001);
    ASSERT_TRUE(workspace->openCommand(Command::SaleHistory));
    auto *s = qobject_cast<Tprodej_ed *>(workspace->activeForm());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->KodDodavatel->text(), QStringLiteral("5"));
    EXPECT_EQ(s->NameDodavatel->text(), QStringLiteral("Petr Dvořák"));
}

} // namespace
