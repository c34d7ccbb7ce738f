/*
 * Drives the sale screen Tprodej through the sale fixture. Lines are sold by scripted item
 * dialogs, and prompts are answered in advance through the prompter. Results are read back from
 * prodej.db, from each warehouse's stock and from the screen's widgets. The tests follow a line
 * from sale through merging, deletion, commit under a new number, refusals, rollback after an
 * injected database fault, seller lookup, VAT-dependent totals, printing, closing with Escape and
 * row colours. Each Yes or No answer is set before the call that asks, and loops clear the pending
 * sale with deleteAll so that every case starts again from the constructor's stock.
 */
#include "sale_fixture.h"

#include "storage/inifile.h"
#include "widgets/codeedit.h"
#include "widgets/searchpanel.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QToolButton>

using namespace merkant;
using namespace merkant::documents;
using merkant::test::LineAnswer;

namespace {

// The exact question commit asks first, compared verbatim with its mixed line breaks.
const QString kCommitQuestion = QStringLiteral(
    "NEVRATNÁ OPERACE !\r\n\nChystáte zaúčtovat prodejku položek z hlavního skladu.\r\nTato operace je bez možnosti návratu a "
    "dalších úprav.\r\n\nChcete přezto provést zaúčtování ?");

class SaleScreenTest : public test::SaleFixture {
protected:
    // Warehouse 0 holds 10 of Mouka at 12.40 and none of Cukr, and warehouse 1 holds 4 of Limonáda
    // at 19. Later expected stocks and totals are derived from these figures.
    SaleScreenTest()
    {
        // Item 1 exists in the raw materials and in the goods, with different stock.
        // VAT 19 % is among the list's rates, 21 % is not.
        addItems(0, {{1, QStringLiteral("Mouka hladká"), 10, 8, 12.4, 1, 0, 0, 19}, {2, QStringLiteral("Cukr"), 0, 20, 30, 1, 0, 0, 19}});
        // Sirup starts below zero and gives no rate of its own; its sale line later stores 21.
        addItems(1, {{1, QStringLiteral("Limonáda"), 4, 10, 19, 1, 0, 0, 19}, {3, QStringLiteral("Sirup"), -2, 40, 60, 1}});
        addEmployee(7, QStringLiteral("Jana"), QStringLiteral("Malá"));
    }
    // Calls sellerCodeLeft after setting the code so that the name lookup runs as when the field
    // loses focus, and answers Yes before commit asks. Any further prompt, such as a refusal,
    // still shows up in prompter.shown().
    void commitAs(Tprodej *s, const QString &seller)
    {
        s->KodDodavatel->setText(seller);
        s->sellerCodeLeft();
        prompter.answer(Prompter::Yes);
        s->commit();
    }
};

TEST_F(SaleScreenTest, OpensWithTheNextNumberTodayAndTheRememberedSeller)
{
    settings().setKodZamestnance(QStringLiteral("7"));
    // A committed line numbered 202600004 already exists, so the new sale takes the next number.
    // The remembered seller 7 is filled in and its name is looked up on opening.
    dm->db().execute(QStringLiteral("insert into %1 values(0,1,'x',1,1,1,21,202600004,'01.03.2026',7)").arg(table("prodej.db")));
    Tprodej *s = openSale();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->NumPrijemka->text(), QStringLiteral("202600005"));
    EXPECT_EQ(s->DatumProdeje->date(), QDate(2026, 12, 12));
    EXPECT_EQ(s->KodDodavatel->text(), QStringLiteral("7"));
    EXPECT_EQ(s->NameDodavatel->text(), QStringLiteral("Jana Malá"));
    // With no lines the three list buttons are off, adding stays on and the close button is
    // hidden.
    for (QToolButton *b : {s->but0, s->but1, s->but2}) EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(s->ButPridat->isEnabled());
    EXPECT_FALSE(s->ButZavrit->isVisibleTo(s));
}

TEST_F(SaleScreenTest, StockFallsWhenSoldReturnsWhenDeletedAndStaysWhenCommitted)
{
    Tprodej *s = openSale();
    sell(s, 0, 1, {3.0, {}});
    EXPECT_EQ(stockOf(0, 1), QStringLiteral("7"));
    EXPECT_EQ(lines(), QStringList({"0/1 Mouka hladká 3 12,4"}));
    EXPECT_EQ(s->All0->text(), QStringLiteral("1"));
    EXPECT_TRUE(s->but2->isEnabled());

    prompter.answer(Prompter::Yes);
    // Deleting the only line puts its 3 back and turns the list buttons off again.
    s->deleteSelected();
    EXPECT_EQ(stockOf(0, 1), QStringLiteral("10"));
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_FALSE(s->but2->isEnabled());

    sell(s, 0, 1, {3.0, {}});
    // lines() without a condition lists only pending lines, so it is empty after commit. The
    // committed line is found instead by its number, seller and date, and stock stays at 7. The
    // screen then moves to the next number and clears the seller.
    commitAs(s, QStringLiteral("7"));
    EXPECT_EQ(prompter.last()->text, kCommitQuestion);
    EXPECT_EQ(stockOf(0, 1), QStringLiteral("7"));
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(lines(QStringLiteral("prod_id = 202600001 and kod_prodavace = 7 and datum = '12.12.2026'")),
              QStringList({"0/1 Mouka hladká 3 12,4"}));
    EXPECT_EQ(s->NumPrijemka->text(), QStringLiteral("202600002"));
    EXPECT_TRUE(s->KodDodavatel->text().isEmpty());
    EXPECT_TRUE(s->NameDodavatel->text().isEmpty());
    EXPECT_EQ(dm->Qprodejky->recordCount(), 0);
}

TEST_F(SaleScreenTest, AddingLinesMergesOnlyTheSameItemOfTheSameWarehouse)
{
    struct Sold {
        int w;
        int item;
        LineAnswer answer;
    };
    struct Case {
        const char *what;
        std::vector<Sold> sold;
        QStringList lines;
        std::vector<std::pair<int, QString>> stockOfItem1;   // (warehouse, stock)
    };
    // Merging sums the quantities (3 + 2 = 5), keeps the second price 14.5 and takes stock down to
    // 5. The same item number in another warehouse makes a separate line. A LineAnswer with false
    // as its third field cancels the dialog and leaves stock untouched.
    const Case cases[] = {
        {"2 more of the same item: one line of 5 with the second prices",
         {{0, 1, {3.0, 12.0}}, {0, 1, {2.0, 14.5}}},
         {"0/1 Mouka hladká 5 14,5"},
         {{0, "5"}, {1, "4"}}},
        {"the same number from two warehouses: two lines",
         {{0, 1, {3.0, {}}}, {1, 1, {1.0, {}}}},
         {"0/1 Mouka hladká 3 12,4", "1/1 Limonáda 1 19"},
         {{0, "7"}, {1, "3"}}},
        {"a cancelled dialog writes nothing", {{0, 1, {3.0, {}, false}}}, {}, {{0, "10"}, {1, "4"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Tprodej *s = openSale();
        for (const Sold &x : c.sold) sell(s, x.w, x.item, x.answer);
        EXPECT_EQ(lines(), c.lines);
        EXPECT_EQ(s->All0->text(), QString::number(c.lines.size()));
        for (const auto &[w, stock] : c.stockOfItem1) EXPECT_EQ(stockOf(w, 1), stock) << "warehouse " << w;
        // deleteAll puts every quantity back, so each case starts again from 10 and 4.
        prompter.answer(Prompter::Yes);
        s->deleteAll();
        EXPECT_EQ(stockOf(0, 1), QStringLiteral("10"));
        EXPECT_EQ(stockOf(1, 1), QStringLiteral("4"));
    }
}

TEST_F(SaleScreenTest, ItemDialogOffersTheWholeStockAndTheRoundedPrice)
{
    // Zok on and ZokN off for warehouse 0 select whole-crown rounding for both the offered and the
    // saved price.
    settings().setZok(0, true);
    settings().setZokN(0, false);
    Tprodej *s = openSale();

    // Stock 10 at a stored 12.40: offered 10 at 12; a typed 12.60 is saved as 13.
    sell(s, 0, 1, {{}, 12.60});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].name, QStringLiteral("Mouka hladká"));
    EXPECT_EQ(seen[0].quantity, Currency::fromDouble(10));
    EXPECT_EQ(seen[0].price, Currency::fromDouble(12));
    EXPECT_EQ(seen[0].quantityLabel, QStringLiteral("M&nožství (Kg,L,ks), nejvýše 10,0000"));
    EXPECT_EQ(lines(), QStringList({"0/1 Mouka hladká 10 13"}));
    EXPECT_EQ(stockOf(0, 1), QStringLiteral("0"));

    // More than a positive stock cannot be confirmed.
    sell(s, 1, 1, {5.0, {}});
    // Warehouse 1 holds only 4 of item 1, so a typed 5 leaves OK disabled and nothing is written.
    EXPECT_FALSE(seen.back().okEnabled);
    EXPECT_EQ(stockOf(1, 1), QStringLiteral("4"));

    // With no stock or a negative one nothing is offered and any quantity sells.
    sell(s, 0, 2, {4.0, {}});
    EXPECT_EQ(seen.back().quantity, Currency());
    EXPECT_EQ(seen.back().quantityLabel, QStringLiteral("M&nožství (Kg,L,ks)"));
    EXPECT_TRUE(seen.back().okEnabled);
    sell(s, 1, 3, {1.5, {}});
    EXPECT_TRUE(seen.back().okEnabled);
    // Cukr goes from 0 down by 4 to −4, and Sirup goes from −2 down by 1.5 to −3.5.
    EXPECT_EQ(stockOf(0, 2), QStringLiteral("-4"));
    EXPECT_EQ(stockOf(1, 3), QStringLiteral("-3,5"));
    // The VAT list is hidden: the line keeps the item's own rate, though the list lacks it.
    EXPECT_EQ(scalar(QStringLiteral("select dph from %1 where vozer_id = 1 and sur_id = 3").arg(table("prodej.db"))),
              QStringLiteral("21"));
    // The picker was opened once per sell call with that warehouse's name, in order. Its statement
    // for warehouse 0 begins with the item list query.
    EXPECT_EQ(pickerWarehouses, QStringList({VozerNames(0), VozerNames(1), VozerNames(0), VozerNames(1)}));
    EXPECT_TRUE(pickerSql.front().startsWith(ProdejItemSql(*dm, 0))) << pickerSql.front().toStdString();
}

TEST_F(SaleScreenTest, CommitIsRefusedWithoutSellerOrPrice)
{
    struct Case {
        const char *what;
        QString seller;
        double price;
        QString message;
    };
    // A missing code and code 99, which matches no employee, both count as no seller. A line
    // priced 0 is refused with each such line listed as code, dash and name.
    const Case cases[] = {
        {"no seller", QString(), 12, QStringLiteral("Nebyl zadán žádný prodávající.")},
        {"a seller code that names nobody", QStringLiteral("99"), 12, QStringLiteral("Nebyl zadán žádný prodávající.")},
        {"a line without sale price", QStringLiteral("7"), 0,
         QStringLiteral("V následujících prodávaných položckách není zadaná prodejní cena:\r\n\r\n1 - Mouka hladká\r\n\r\n"
                        "zadejte ji !\r\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Tprodej *s = openSale();
        sell(s, 0, 1, {2.0, {}});
        // A zero price cannot be typed in the dialog; an older line can carry one.
        dm->db().execute(QStringLiteral("update %1 set out_mon = %2").arg(table("prodej.db")).arg(c.price));
        const QStringList before = snapshot(QStringLiteral("prodej.db"));
        prompter.clear();
        commitAs(s, c.seller);
        // Prompt 0 is the commit question that commitAs answered Yes; prompt 1 is the refusal.
        ASSERT_EQ(prompter.shown().size(), 2u);
        EXPECT_EQ(prompter.shown()[1].text, c.message);
        EXPECT_EQ(prompter.shown()[1].caption, QStringLiteral("Varování"));
        // A refused commit leaves the table and the document number exactly as they were.
        EXPECT_EQ(snapshot(QStringLiteral("prodej.db")), before);
        EXPECT_EQ(s->NumPrijemka->text(), QStringLiteral("202600001"));
        prompter.answer(Prompter::Yes);
        s->deleteAll();
    }
    // Answering No to the question does nothing at all.
    Tprodej *s = openSale();
    sell(s, 0, 1, {2.0, {}});
    s->KodDodavatel->setText(QStringLiteral("7"));
    prompter.clear();
    prompter.answer(Prompter::No);
    s->commit();
    // Answered No, commit shows only its question and writes nothing.
    EXPECT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(lines().size(), 1);
}

TEST_F(SaleScreenTest, FaultInTheSecondStatementLeavesBothTablesAsTheyWere)
{
    struct Case {
        const char *what;
        QString faultyFile;
        QString event;
        std::function<void(Tprodej *)> act;
        QString message;
    };
    const QString stock0 = VozerTableName(0);
    // Each case names a table file, the statement kind that fails in it and the screen action that
    // runs into it. Both warehouse snapshots and the line table must then match, showing the
    // action's other writes were undone with the failing one.
    const Case cases[] = {
        {"new line, stock update fails", stock0, "UPDATE", [this](Tprodej *s) { sell(s, 0, 2, {1.0, {}}); },
         QStringLiteral("Položku „Cukr“ se nepodařilo přidat do prodejky; prodejka ani stav skladu se nezměnily.")},
        {"more of a pending line, stock update fails", stock0, "UPDATE", [this](Tprodej *s) { sell(s, 0, 1, {1.0, {}}); },
         QStringLiteral("Položku „Mouka hladká“ se nepodařilo přidat do prodejky; prodejka ani stav skladu se nezměnily.")},
        {"delete selected, line delete fails", "prodej.db", "DELETE",
         [this](Tprodej *s) {
             // Both pending lines are selected, the second added to the selection.
             s->DBTableProdejHl->selectGridRow(0, false);
             s->DBTableProdejHl->selectGridRow(1, true);
             prompter.answer(Prompter::Yes);
             s->deleteSelected();
         },
         QStringLiteral("Vybrané položky se nepodařilo vymazat; prodejka ani stav skladu se nezměnily.")},
        {"delete all, line delete fails", "prodej.db", "DELETE",
         [this](Tprodej *s) {
             prompter.answer(Prompter::Yes);
             s->deleteAll();
         },
         QStringLiteral("Položky prodejky se nepodařilo vymazat; prodejka ani stav skladu se nezměnily.")},
        {"commit, numbering fails", "prodej.db", "UPDATE", [this](Tprodej *s) { commitAs(s, QStringLiteral("7")); },
         QStringLiteral("Prodejku se nepodařilo zaúčtovat; zůstává rozpracovaná beze změny.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Tprodej *s = openSale();
        // One line per warehouse gives every action something to undo; the three snapshots are
        // taken after these sales.
        sell(s, 0, 1, {3.0, {}});
        sell(s, 1, 1, {1.0, {}});
        const QStringList sales = snapshot(QStringLiteral("prodej.db"));
        const QStringList raw = snapshot(stock0);
        const QStringList goods = snapshot(VozerTableName(1));
        injectFault(c.faultyFile, c.event);
        prompter.clear();
        c.act(s);
        ASSERT_NE(prompter.last(), nullptr);
        EXPECT_TRUE(prompter.last()->text.startsWith(c.message)) << prompter.last()->text.toStdString();
        // The message begins with the screen's own text and carries the database error raised by
        // the trigger.
        EXPECT_TRUE(prompter.last()->text.contains(QStringLiteral("injected fault")));
        EXPECT_EQ(snapshot(QStringLiteral("prodej.db")), sales);
        EXPECT_EQ(snapshot(stock0), raw);
        EXPECT_EQ(snapshot(VozerTableName(1)), goods);
        // Neither the number nor the line count advanced, so the screen's state is unchanged too.
        EXPECT_EQ(s->NumPrijemka->text(), QStringLiteral("202600001"));
        EXPECT_EQ(dm->Qprodejky->recordCount(), 2);
        // Mend the table and clear the sale for the next case.
        dm->db().releaseFiles();
        sqlite3 *db = nullptr;
        sqlite3_open((df() + c.faultyFile).toUtf8().constData(), &db);
        sqlite3_exec(db, "drop trigger injected_fault", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        prompter.answer(Prompter::Yes);
        s->deleteAll();
        EXPECT_TRUE(lines().isEmpty());
    }
}

TEST_F(SaleScreenTest, SellerCodeLooksUpTheNameAndForgetsUnknownCodes)
{
    addEmployee(8, QString(), QStringLiteral("Novák"));
    Tprodej *s = openSale();
    struct Case {
        const char *typed;
        const char *nameWhileTyping;
        const char *codeAfterLeaving;
        const char *nameAfterLeaving;
    };
    const Case cases[] = {
        {"7", "Jana Malá", "7", "Jana Malá"},
        {"8", " Novák", "8", " Novák"},   // an employee with only a surname
        {"99", "", "", ""},
        {"", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        s->KodDodavatel->clear();
        // keyClicks types key by key, so the name follows each keystroke. Leaving the field with
        // an unknown code clears both fields, while an empty one stays empty.
        QTest::keyClicks(s->KodDodavatel, QString::fromUtf8(c.typed));
        EXPECT_EQ(s->NameDodavatel->text(), QString::fromUtf8(c.nameWhileTyping));
        s->sellerCodeLeft();
        EXPECT_EQ(s->KodDodavatel->text(), QString::fromUtf8(c.codeAfterLeaving));
        EXPECT_EQ(s->NameDodavatel->text(), QString::fromUtf8(c.nameAfterLeaving));
    }
    // Letters never get in.
    s->KodDodavatel->clear();
    QTest::keyClicks(s->KodDodavatel, QStringLiteral("a8b"));
    EXPECT_EQ(s->KodDodavatel->text(), QStringLiteral("8"));

    // The chooser fills code and name.
    sale->chooseEmployee = [](AppContext &, const QString &current, QWidget *) {
        EXPECT_EQ(current, QStringLiteral("8"));
        return std::optional<partners::Chosen>(partners::Chosen{QStringLiteral("7"), QStringLiteral("Jana Malá")});
    };
    s->chooseSeller();
    EXPECT_EQ(s->KodDodavatel->text(), QStringLiteral("7"));
    EXPECT_EQ(s->NameDodavatel->text(), QStringLiteral("Jana Malá"));

    // Closing the screen remembers the code for the next sale.
    workspace->closeAllTabs();
    EXPECT_EQ(IniFile(m_program + QStringLiteral("sklady/prodej_hl.ini")).readString("prodej", "kod_zamestnance"),
              QStringLiteral("7"));
    s = openSale();
    EXPECT_EQ(s->NameDodavatel->text(), QStringLiteral("Jana Malá"));
}

TEST_F(SaleScreenTest, TotalsFollowTheVatSetting)
{
    struct Case {
        bool vat;
        const char *label1;
        bool total2Shown;
    };
    // Turning VAT off relabels the first total and hides the second panel and grid column 5. The
    // second total is still computed: 20.00 + 5.00 = 25.00 without VAT and 23.80 + 5.95 = 29.75
    // with 19 %.
    const Case cases[] = {{true, "Celkem bez DPH", true}, {false, "Cena celkem", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.vat);
        settings().setDphPl(c.vat);
        Tprodej *s = openSale();
        sell(s, 0, 1, {2.0, 10.0});   // 20.00, VAT 19 %: 23.80
        sell(s, 1, 1, {1.0, 5.0});    // 5.00, VAT 19 %: 5.95
        EXPECT_EQ(s->LabAll1->text(), QString::fromUtf8(c.label1));
        EXPECT_EQ(s->All1->text(), QStringLiteral("25,00 Kč"));
        EXPECT_EQ(s->PanAll2->isVisibleTo(s), c.total2Shown);
        EXPECT_EQ(s->All2->text(), QStringLiteral("29,75 Kč"));
        EXPECT_EQ(s->DBTableProdejHl->gridColumn(5).visible, c.vat);
        // Moving through the lines keeps the totals.
        dm->Qprodejky->last();
        EXPECT_EQ(s->All1->text(), QStringLiteral("25,00 Kč"));
        prompter.answer(Prompter::Yes);
        s->deleteAll();
        EXPECT_EQ(s->All1->text(), QStringLiteral("0,00 Kč"));
        EXPECT_EQ(s->All0->text(), QStringLiteral("0"));
    }
}

TEST_F(SaleScreenTest, PrintsThePendingSaleInTheGridsOrder)
{
    settings().setDphPl(true);
    Tprodej *s = openSale();
    sell(s, 0, 1, {2.0, 10.0});
    sell(s, 1, 3, {1.0, 5.0});
    s->KodDodavatel->setText(QStringLiteral("7"));
    // Sorting by the name column adds an order by clause to the query, and print passes that very
    // statement on, so the print-out follows the grid.
    ASSERT_TRUE(workspace->sortByColumn(s, 1, QStringLiteral("sur_name")));
    s->print();
    ASSERT_EQ(printed.size(), 1u);
    const PrintListArgs &a = printed[0];
    EXPECT_EQ(a.title, QStringLiteral("Prodejka: 202600001, prodávající: 7 - Jana Malá"));
    EXPECT_FALSE(a.header);
    EXPECT_EQ(a.statement, dm->Qprodejky->sql());
    EXPECT_TRUE(a.statement.contains(QStringLiteral("order by sur_name")));
    EXPECT_EQ(a.fields[4], QStringLiteral("sm"));
    EXPECT_EQ(a.sums[1], QStringLiteral("SUM(ks * out_mon)"));

    // The same print-out as a PDF.
    PreparedPrintList p = preparePrintList(dm->db(), df(), true, a, QDate(2026, 12, 12));
    const QString pdf = m_program + QStringLiteral("prodejka.pdf");
    ASSERT_TRUE(p.report->savePdf(*p.rows, pdf));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished());
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("Prodejka: 202600001, prodávající: 7 - Jana Malá"))) << out.toStdString();
    EXPECT_LT(out.indexOf(QStringLiteral("Mouka hladká")), out.indexOf(QStringLiteral("Sirup")));

    // Without VAT the second sum stays empty.
    settings().setDphPl(false);
    s->print();
    EXPECT_TRUE(printed.back().sums[1].isEmpty());
}

TEST_F(SaleScreenTest, EscapeInTheListClosesTheScreenAndKeepsThePendingSale)
{
    Tprodej *s = openSale();
    sell(s, 0, 1, {3.0, {}});
    // The form is watched through a QPointer, which becomes null once the form is deleted while
    // events are processed.
    QPointer<Tprodej> guard(s);
    s->DBTableProdejHl->setFocus();
    QTest::keyClick(s->DBTableProdejHl, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(workspace->activeForm(), nullptr);
    EXPECT_EQ(lines().size(), 1);
    EXPECT_EQ(stockOf(0, 1), QStringLiteral("7"));
    // The next sale screen shows it again.
    s = openSale();
    EXPECT_EQ(dm->Qprodejky->recordCount(), 1);
    // The kept line gives 3 × 12.40 = 37.20.
    EXPECT_EQ(s->All1->text(), QStringLiteral("37,20 Kč"));
}

} // namespace

namespace {

TEST_F(SaleScreenTest, DeletingSelectedLinesPutsBackOnlyTheirQuantities)
{
    Tprodej *s = openSale();
    sell(s, 0, 1, {3.0, {}});
    sell(s, 1, 1, {2.0, {}});
    sell(s, 1, 3, {1.0, {}});
    // Column 2 holds item names. Rows are located by name because the test does not fix the grid's
    // order.
    const QStringList shown = values(*dm->Qprodejky, 2);
    const int flour = static_cast<int>(shown.indexOf(QStringLiteral("Mouka hladká")));
    const int syrup = static_cast<int>(shown.indexOf(QStringLiteral("Sirup")));
    s->DBTableProdejHl->selectGridRow(flour, false);
    s->DBTableProdejHl->selectGridRow(syrup, true);
    prompter.clear();
    prompter.answer(Prompter::Yes);
    s->deleteSelected();
    EXPECT_EQ(prompter.shown()[0].caption, QStringLiteral("Varování"));
    EXPECT_TRUE(prompter.shown()[0].text.startsWith(QStringLiteral("** !! POZOR !! **\r\n\nChystáte se vymazat všechny vybrané")));
    // Only the selected lines go: Mouka goes back to 10 and Sirup from −3 back to −2. Limonáda
    // stays at 4 − 2 = 2, and the total is 2 × 19 = 38.00.
    EXPECT_EQ(lines(), QStringList({"1/1 Limonáda 2 19"}));
    EXPECT_EQ(stockOf(0, 1), QStringLiteral("10"));
    EXPECT_EQ(stockOf(1, 1), QStringLiteral("2"));
    EXPECT_EQ(stockOf(1, 3), QStringLiteral("-2"));
    EXPECT_EQ(s->All0->text(), QStringLiteral("1"));
    EXPECT_EQ(s->All1->text(), QStringLiteral("38,00 Kč"));

    // Answering No keeps everything.
    prompter.answer(Prompter::No);
    s->deleteAll();
    EXPECT_EQ(lines().size(), 1);
}

TEST_F(SaleScreenTest, LinesAreColouredByQuantityAndSalePrice)
{
    Tprodej *s = openSale();
    sell(s, 0, 1, {3.0, {}});
    sell(s, 1, 1, {2.0, {}});
    // An older line without a price, and one with a negative quantity (a return).
    dm->db().execute(QStringLiteral("update %1 set out_mon = 0 where vozer_id = 0").arg(table("prodej.db")));
    dm->db().execute(QStringLiteral("update %1 set ks = -1 where vozer_id = 1").arg(table("prodej.db")));
    // The query is reopened so that the grid sees the zero price and the quantity −1 written
    // straight into the table.
    OpenQuery(*dm, *dm->Qprodejky, dm->Qprodejky->sql());
    const QStringList names = values(*dm->Qprodejky, 2);
    const CellColors noPrice = s->DBTableProdejHl->gridModel()->cellColors(static_cast<int>(names.indexOf("Mouka hladká")), 1);
    const CellColors negative = s->DBTableProdejHl->gridModel()->cellColors(static_cast<int>(names.indexOf("Limonáda")), 1);
    // A zero sale price colours the background; a negative quantity colours both the font and the
    // background.
    EXPECT_EQ(noPrice.background, platformColor(kStockBackgroundNoPrice));
    EXPECT_EQ(negative.font, platformColor(kStockFontRed));
    EXPECT_EQ(negative.background, platformColor(kStockBackgroundNegative));
}

} // namespace
