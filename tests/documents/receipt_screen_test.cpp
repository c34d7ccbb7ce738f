/*
 * Tests the goods-receipt screen Tprijem_na_hl_vozer and the receipt_logic functions behind it.
 * Each test seeds groups, suppliers and items through the fixture and opens the receipt of one
 * warehouse. It then queues dialog steps and picker results before the call that uses them,
 * because each dialog or picker consumes the front entry of its queue. Results are checked by
 * querying the pending lines (pr_id 0) and the stock tables directly, and by reading the screen's
 * widgets and the prompter's last message.
 */
#include "receiptfixture.h"

#include "documents/receipt_logic.h"
#include "widgets/codeedit.h"
#include "widgets/dbgrid.h"

#include <QDateEdit>
#include <QLabel>
#include <QComboBox>
#include <QProgressBar>
#include <QToolButton>

namespace merkant::test {
namespace {

using documents::Tprijem_na_hl_vozer;

class ReceiptTest : public ReceiptFixture {
protected:
    // An empty result gives -99999, so a missing row fails the numeric comparison instead of
    // throwing or reading nothing.
    double number(const QString &sql)
    {
        const ResultSet r = dm->db().query(sql);
        return r.isEmpty() ? -99999 : r.asNumber(0);
    }
    QString lines() const { return table(QStringLiteral("prijem_hl_vozer.db")); }
    // Ordering by sur_id descending lists temporary numbers from -1 downward, for example -1 then
    // -2.
    QStringList pendingIds(int w) { return column(QStringLiteral("select sur_id from %1 where pr_id = 0 and vozer_id = %2 order by sur_id desc").arg(lines()).arg(w)); }
};

TEST_F(ReceiptTest, TypedItemsGetTemporaryNumbersAndAFreedNumberIsUsedAgain)
{
    addGroup(1, 1, QStringLiteral("Pečivo"));
    Tprijem_na_hl_vozer *s = openReceipt(1);
    ASSERT_TRUE(s);
    for (const char *name : {"Chléb", "Rohlík"}) {
        steps.push_back(itemDialog(QString::fromUtf8(name), 2, 10, QStringLiteral("Pečivo")));
        s->newItem();
    }
    // Two typed items get -1 and -2. The totals show 2 lines and 2×10 + 2×10 = 40,00 Kč.
    EXPECT_EQ(pendingIds(1), (QStringList{"-1", "-2"}));
    EXPECT_EQ(s->All0->text(), QStringLiteral("2"));
    EXPECT_EQ(s->All1->text(), QStringLiteral("40,00 Kč"));
    EXPECT_TRUE(s->but3->isEnabled());
    // The group chosen in the dialog, Pečivo with id 1, is stored as the line's druh.
    EXPECT_EQ(scalar(QStringLiteral("select druh from %1 where sur_id = -2").arg(lines())), QStringLiteral("1"));

    // After -2 is deleted only -1 remains. The next typed item takes -2 again and holds the new
    // name.
    documents::deleteReceiptLines(*dm, 1, {QStringLiteral("-2")});
    steps.push_back(itemDialog(QStringLiteral("Bageta"), 1, 5, QStringLiteral("Pečivo")));
    s->newItem();
    EXPECT_EQ(pendingIds(1), (QStringList{"-1", "-2"}));
    EXPECT_EQ(scalar(QStringLiteral("select sur_name from %1 where sur_id = -2").arg(lines())), QStringLiteral("Bageta"));
    // Each warehouse numbers its own pending receipt.
    typedLine(0, QStringLiteral("Mouka"), 1, 1);
    EXPECT_EQ(pendingIds(0), (QStringList{"-1"}));
}

// Máslo is seeded with stock -3 and VAT 15 in group 4, and the same pick is queued twice. The
// receipt should end with one line instead of two.
TEST_F(ReceiptTest, TakingOverAnItemAlreadyOnTheReceiptAddsOnlyItsQuantity)
{
    addGroup(1, 4, QStringLiteral("Mléčné"));
    addItems(1, {{5, QStringLiteral("Máslo"), -3, 40, 50, 4, 0, 0, 15}});
    Tprijem_na_hl_vozer *s = openReceipt(1);
    const documents::PickedItem butter{QStringLiteral("p_id = '5'"), QStringLiteral("5")};
    picks = {{butter}, {butter}};
    // The dialog comes preset with the stock (-3) and the stored price.
    steps.push_back([](QDialog &d) {
        auto &dialog = dynamic_cast<stock::Tnew_surovina &>(d);
        EXPECT_EQ(dialog.NewPolKs->value(), Currency::fromDouble(-3));
        // With the preset quantity -3 the dialog cannot be confirmed, and the name of a stock item
        // cannot be edited. The step then types 10 at 42 and confirms.
        EXPECT_FALSE(dialog.canConfirm());
        EXPECT_FALSE(dialog.NewPolName->isEnabled());
        return itemDialog(QString(), 10, 42)(d);
    });
    // The Negative filter adds " where p_ks < 0" to the picker statement, while All leaves the
    // base statement as it is.
    s->takeOverFromStock(documents::StockFilter::Negative);
    steps.push_back(itemDialog(QString(), 5, 99));
    // The second take-over adds 5 to the existing line: 10 + 5 = 15. The first price, 42, is kept
    // over the 99 typed this time.
    s->takeOverFromStock(documents::StockFilter::All);

    ASSERT_EQ(pickerRequests.size(), 2u);
    EXPECT_EQ(pickerRequests[0].statement, dm->baseSql(1) + QStringLiteral(" where p_ks < 0"));
    EXPECT_EQ(pickerRequests[1].statement, dm->baseSql(1));
    const ResultSet r = dm->db().query(QStringLiteral("select sur_id, ks, in_mon, druh, dph from %1 where pr_id = 0").arg(lines()));
    ASSERT_EQ(r.recordCount(), 1);
    EXPECT_EQ(r.asInteger(0), 5);
    EXPECT_DOUBLE_EQ(r.asNumber(1), 15);
    EXPECT_DOUBLE_EQ(r.asNumber(2), 42);
    EXPECT_EQ(r.asInteger(3), 4);
    EXPECT_EQ(r.asInteger(4), 15);
}

// Pepř is seeded without a group (last value 0). Taking it over therefore opens a second dialog,
// the group chooser, after the item dialog.
TEST_F(ReceiptTest, AnItemWithoutAGroupAsksForOneAndFallsBackToGroupOne)
{
    addGroup(0, 3, QStringLiteral("Koření"));
    addItems(0, {{7, QStringLiteral("Pepř"), 1, 100, 0, 0}});
    Tprijem_na_hl_vozer *s = openReceipt(0);
    for (const bool choose : {true, false}) {
        // The receipt is cleared each round. Otherwise the second take-over would only add
        // quantity to the first line and keep its group.
        documents::deleteAllReceiptLines(*dm, 0);
        // Warehouse 0 columns use the letter s, so the picked condition is "s_id = '7'" rather
        // than the p_ prefix used in warehouse 1.
        picks = {{{QStringLiteral("s_id = '7'"), QStringLiteral("7")}}};
        steps.push_back(itemDialog(QString(), 1, 100));
        steps.push_back([&](QDialog &d) {
            auto &chooser = dynamic_cast<stock::Tseznam_skupin &>(d);
            EXPECT_EQ(chooser.LabNameVyr->text(), QStringLiteral("Pepř (7)"));
            chooser.NewPolSkup->setCurrentIndex(chooser.NewPolSkup->findText(QStringLiteral("Koření")));
            // Accepting stores the chosen group 3. Rejecting stores group 1, even though Koření is
            // selected in the combo box.
            return choose ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        s->takeOverFromStock(documents::StockFilter::All);
        EXPECT_EQ(scalar(QStringLiteral("select druh from %1 where sur_id = 7").arg(lines())), choose ? QStringLiteral("3") : QStringLiteral("1"));
    }
}

TEST_F(ReceiptTest, EditingAStockItemsLineKeepsItsGroup)
{
    addGroup(1, 4, QStringLiteral("Mléčné"));
    addGroup(1, 5, QStringLiteral("Pečivo"));
    addItems(1, {{5, QStringLiteral("Máslo"), 2, 40, 50, 4}});
    Tprijem_na_hl_vozer *s = openReceipt(1);
    picks = {{{QStringLiteral("p_id = '5'"), QStringLiteral("5")}}};
    steps.push_back(itemDialog(QString(), 3, 41));
    s->takeOverFromStock(documents::StockFilter::All);
    // Editing a line taken from stock shows no group panel. The quantity and price are replaced (4
    // at 45), not added, and the group stays 4.
    steps.push_back([](QDialog &d) {
        auto &dialog = dynamic_cast<stock::Tnew_surovina &>(d);
        EXPECT_FALSE(dialog.groupPanelShown());
        return itemDialog(QString(), 4, 45)(d);
    });
    s->editLine();
    const ResultSet r = dm->db().query(QStringLiteral("select ks, in_mon, druh from %1 where sur_id = 5").arg(lines()));
    EXPECT_DOUBLE_EQ(r.asNumber(0), 4);
    EXPECT_DOUBLE_EQ(r.asNumber(1), 45);
    EXPECT_EQ(r.asInteger(2), 4);

    // A typed line takes the group chosen in the dialog.
    steps.push_back(itemDialog(QStringLiteral("Koláč"), 1, 12, QStringLiteral("Mléčné")));
    s->newItem();
    // The typed line -1 is located in Qprijemky before editLine, so the edit applies to it and not
    // to the stock item's line.
    LocateAndCount(*dm->Qprijemky, QStringLiteral("-1"), 1);
    steps.push_back(itemDialog(QStringLiteral("Koláč tvarohový"), 2, 12, QStringLiteral("Pečivo")));
    s->editLine();
    // Unlike a stock item's line, the typed line takes both the new name and the new group, Pečivo
    // with id 5.
    EXPECT_EQ(scalar(QStringLiteral("select druh from %1 where sur_id = -1").arg(lines())), QStringLiteral("5"));
    EXPECT_EQ(dm->Qprijemky->text(2), QStringLiteral("Koláč tvarohový"));
}

TEST_F(ReceiptTest, PriceCheckNamesEveryLineWithoutAPrice)
{
    // A price of 0 counts as missing. Only Chléb is named in the message, as "-1 - Chléb".
    // Warehouse 0 has no lines, so its check passes.
    typedLine(1, QStringLiteral("Chléb"), 1, 0);
    typedLine(1, QStringLiteral("Rohlík"), 1, 2);
    QString message;
    EXPECT_FALSE(documents::CheckPrijemPrices(*dm, 1, message));
    EXPECT_EQ(message, QStringLiteral("V následujících přijímaných položckách není zadaná prodejní cena:\r\n\r\n-1 - Chléb\r\n\r\nzadejte ji !\r\n"));
    EXPECT_TRUE(documents::CheckPrijemPrices(*dm, 0, message));

    addSupplier(1, QStringLiteral("Mlýn"));
    Tprijem_na_hl_vozer *s = openReceipt(1);
    fillHeader(*s);
    prompter.answer(Prompter::Yes);
    // Even after the confirmation, a failed price check shows its message as a warning and stops
    // the commit, so both lines stay pending.
    s->commit();
    ASSERT_TRUE(prompter.last());
    EXPECT_EQ(prompter.last()->text, message);
    EXPECT_EQ(prompter.last()->caption, QStringLiteral("Varování"));
    EXPECT_EQ(pendingIds(1).size(), 2);
}

TEST_F(ReceiptTest, CommitStopsBeforeWritingWhenTheHeaderIsIncomplete)
{
    addSupplier(1, QStringLiteral("Mlýn"));
    typedLine(1, QStringLiteral("Chléb"), 1, 10);
    Tprijem_na_hl_vozer *s = openReceipt(1);
    struct Case {
        const char *document;
        const char *code;
        const char *message;
    };
    // Each case leaves exactly one header field empty: the supplier document number first, then
    // the supplier code. Each is expected to stop the commit with its own message.
    const Case cases[] = {{"", "1", "Nebylo zadáno žádné číslo příjemky dodavatele."}, {"FA1", "", "Nebyl zadán žádný dodavatel."}};
    for (const Case &c : cases) {
        s->KodPrijemkaDod->setText(QString::fromUtf8(c.document));
        s->KodDodavatel->setText(QString::fromUtf8(c.code));
        prompter.answer(Prompter::Yes);
        s->commit();
        EXPECT_EQ(prompter.last()->text, QString::fromUtf8(c.message));
    }
    // "No" to the question ends it too.
    fillHeader(*s);
    prompter.answer(Prompter::No);
    // Answering "No" to the confirmation also writes nothing. The line stays pending and the stock
    // table stays empty.
    s->commit();
    EXPECT_EQ(pendingIds(1).size(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1").arg(table(VozerTableName(1)))), QStringLiteral("0"));
}

TEST_F(ReceiptTest, CommitPostsNumbersAndClearsTheHeader)
{
    addSupplier(1, QStringLiteral("Mlýn"));
    addGroup(1, 3, QStringLiteral("Přísady"));
    addItems(1, {{1, QStringLiteral("Mouka hladká"), 10, 20, 30, 2}});
    // The typed name differs from stock item 1 only in letter case. Droždí is typed into group 3
    // and matches no item.
    typedLine(1, QStringLiteral("MOUKA HLADKÁ"), 5, 30);
    typedLine(1, QStringLiteral("Droždí"), 2, 8, 3);
    Tprijem_na_hl_vozer *s = openReceipt(1);
    fillHeader(*s);
    s->DateTimePicker1->setDate(QDate(2026, 12, 10));
    const QString receiptNo = s->NumPrijemka->text();
    // The first receipt number expected for the 2026 date is 202600001. After the commit it moves
    // on to 202600002.
    EXPECT_EQ(receiptNo, QStringLiteral("202600001"));
    prompter.answer(Prompter::Yes);
    s->commit();

    // The typed name matched the stock item (letter case aside); the other is new, numbered max + 1.
    const QString stock = table(VozerTableName(1));
    // The matched item gains the received quantity (10 + 5 = 15). Its purchase price goes from the
    // stored 20 to 25 after a receipt at 30, and its stored spelling is kept.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select p_ks from %1 where p_id = 1").arg(stock)), 15);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select p_in_mon from %1 where p_id = 1").arg(stock)), 25);
    EXPECT_EQ(scalar(QStringLiteral("select p_name from %1 where p_id = 1").arg(stock)), QStringLiteral("Mouka hladká"));
    // The unmatched line becomes a new item numbered 2, one above the highest existing 1. It has
    // no sale price and keeps group 3.
    const ResultSet created = dm->db().query(QStringLiteral("select p_name, p_ks, p_out_mon, druh from %1 where p_id = 2").arg(stock));
    ASSERT_EQ(created.recordCount(), 1);
    EXPECT_EQ(created.asText(0), QStringLiteral("Droždí"));
    EXPECT_DOUBLE_EQ(created.asNumber(2), 0);
    EXPECT_EQ(created.asInteger(3), 3);

    // The lines keep their temporary numbers and carry the header.
    const ResultSet committed = dm->db().query(
        QStringLiteral("select sur_id, dokl_dod_id, dod_id, pr_id, datum from %1 order by sur_id desc").arg(lines()));
    ASSERT_EQ(committed.recordCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(committed.textAt(i, 0), i == 0 ? QStringLiteral("-1") : QStringLiteral("-2"));
        EXPECT_EQ(committed.textAt(i, 1), QStringLiteral("FA-2026-1"));
        EXPECT_EQ(committed.textAt(i, 2), QStringLiteral("1"));
        EXPECT_EQ(committed.textAt(i, 3), receiptNo);
        EXPECT_EQ(committed.textAt(i, 4), QStringLiteral("10.12.2026"));
    }
    EXPECT_EQ(s->NumPrijemka->text(), QStringLiteral("202600002"));
    EXPECT_TRUE(s->KodPrijemkaDod->text().isEmpty());
    EXPECT_TRUE(s->KodDodavatel->text().isEmpty());
    EXPECT_TRUE(s->NameDodavatel->text().isEmpty());
    // After the commit the header fields are emptied but the date is kept. The pending grid, the
    // gauge and the commit button are reset.
    EXPECT_EQ(s->DateTimePicker1->date(), QDate(2026, 12, 10));
    EXPECT_EQ(dm->Qprijemky->recordCount(), 0);
    EXPECT_EQ(s->Gauge1->value(), 0);
    EXPECT_FALSE(s->but3->isEnabled());
}

TEST_F(ReceiptTest, NameMatchingAtCommitHappensOnlyOutsideTheProductWarehouse)
{
    addSupplier(1, QStringLiteral("Mlýn"));
    // Each warehouse holds Mouka (stock 1) and gets a typed "mouka" line of 2. In warehouses 0 and
    // 1 the names match and the stock becomes 3. Warehouse 2 gets a second item instead and keeps
    // stock 1.
    for (const int w : {0, 1, 2}) {
        addItems(w, {{4, QStringLiteral("Mouka"), 1, 10, 0, 1}});
        typedLine(w, QStringLiteral("mouka"), 2, 10);
        Tprijem_na_hl_vozer *s = openReceipt(w);
        fillHeader(*s);
        prompter.answer(Prompter::Yes);
        s->commit();
        const QString x = VozerLetter(w);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1").arg(table(VozerTableName(w)))), w == 2 ? QStringLiteral("2") : QStringLiteral("1"))
            << w;
        EXPECT_DOUBLE_EQ(number(QStringLiteral("select %1_ks from %2 where %1_id = 4").arg(x, table(VozerTableName(w)))), w == 2 ? 1 : 3) << w;
    }
}

TEST_F(ReceiptTest, FirstItemOfAnEmptyWarehouseIsNumberOneAndReceiptsShareTheNumbering)
{
    addSupplier(1, QStringLiteral("Mlýn"));
    typedLine(1, QStringLiteral("Chléb"), 1, 10);
    typedLine(0, QStringLiteral("Sůl"), 1, 5);
    // Warehouse 1 commits first and warehouse 0 second. Their receipts take 202600001 and
    // 202600002 from one shared sequence, and the descending order by vozer_id lists warehouse 1
    // first.
    for (const int w : {1, 0}) {
        Tprijem_na_hl_vozer *s = openReceipt(w);
        fillHeader(*s);
        prompter.answer(Prompter::Yes);
        s->commit();
    }
    const ResultSet item = dm->db().query(QStringLiteral("select p_id, p_out_mon, min_ks, max_ks from %1").arg(table(VozerTableName(1))));
    ASSERT_EQ(item.recordCount(), 1);
    // The first item of an empty warehouse is numbered 1. Its sale price and minimum and maximum
    // stock start at 0.
    EXPECT_EQ(item.asInteger(0), 1);
    EXPECT_DOUBLE_EQ(item.asNumber(1), 0);
    EXPECT_DOUBLE_EQ(item.asNumber(2), 0);
    EXPECT_DOUBLE_EQ(item.asNumber(3), 0);
    EXPECT_EQ(column(QStringLiteral("select pr_id from %1 order by vozer_id desc").arg(lines())),
              (QStringList{QStringLiteral("202600001"), QStringLiteral("202600002")}));
}

TEST_F(ReceiptTest, HeaderIsKeptPerWarehouseAndTheSupplierNumberIsCutToItsColumn)
{
    addSupplier(3, QStringLiteral("Pekárna U Jana"));
    Tprijem_na_hl_vozer *s = openReceipt(0);
    s->KodPrijemkaDod->setText(QStringLiteral("DL-12345678901234567890-X"));
    // The document number is cut to its 20-character column: "DL-" plus 17 digits.
    EXPECT_EQ(s->KodPrijemkaDod->text(), QStringLiteral("DL-12345678901234567"));
    s->KodDodavatel->setText(QStringLiteral("3"));
    EXPECT_EQ(s->NameDodavatel->text(), QStringLiteral("Pekárna U Jana"));
    // Each warehouse keeps its own header. Warehouse 1 opens empty after warehouse 0's header was
    // filled and its tab closed.
    workspace->closeAllTabs();

    s = openReceipt(1);
    EXPECT_TRUE(s->KodPrijemkaDod->text().isEmpty());
    EXPECT_TRUE(s->KodDodavatel->text().isEmpty());
    workspace->closeAllTabs();

    // An over-long number written into the settings by hand is cut as well.
    settings().setCisloPrDod(2, QStringLiteral("123456789012345678901234"));
    s = openReceipt(2);
    EXPECT_EQ(s->KodPrijemkaDod->text(), QStringLiteral("12345678901234567890"));
    s = openReceipt(0);
    EXPECT_EQ(s->KodPrijemkaDod->text(), QStringLiteral("DL-12345678901234567"));
    EXPECT_EQ(s->KodDodavatel->text(), QStringLiteral("3"));
    EXPECT_EQ(s->NameDodavatel->text(), QStringLiteral("Pekárna U Jana"));
    // Reopening warehouse 0 restores its cut number and its supplier. The date is taken from the
    // fixture's clock, not from the header.
    EXPECT_EQ(s->DateTimePicker1->date(), clock.today());
}

TEST_F(ReceiptTest, SupplierCodeNamingNoSupplierIsClearedOnLeaving)
{
    addSupplier(3, QStringLiteral("Pekárna"));
    Tprijem_na_hl_vozer *s = openReceipt(0);
    // No supplier has code 37, so no name is shown. Finishing the edit then clears the code
    // itself.
    s->KodDodavatel->setText(QStringLiteral("37"));
    EXPECT_TRUE(s->NameDodavatel->text().isEmpty());
    emit s->KodDodavatel->editingFinished();
    EXPECT_TRUE(s->KodDodavatel->text().isEmpty());

    chosenSupplier = partners::Chosen{QStringLiteral("3"), QStringLiteral("Pekárna")};
    // The chooser returns chosenSupplier, and the screen fills both the code and the name from it.
    s->chooseSupplierFromList();
    EXPECT_EQ(s->KodDodavatel->text(), QStringLiteral("3"));
    EXPECT_EQ(s->NameDodavatel->text(), QStringLiteral("Pekárna"));
}

TEST_F(ReceiptTest, DeletingAsksAndRemovesTheChosenLines)
{
    for (const char *name : {"A", "B", "C"}) typedLine(1, QString::fromUtf8(name), 1, 1);
    Tprijem_na_hl_vozer *s = openReceipt(1);
    s->DBTablePrijemHl->selectGridRow(0, false);
    // Rows 0 and 2 of three typed lines are selected. A "No" keeps all three lines, and a "Yes"
    // leaves only -2.
    s->DBTablePrijemHl->selectGridRow(2, true);
    EXPECT_FALSE(s->but1->isEnabled());   // "Upravit" waits for a single line
    prompter.answer(Prompter::No);
    s->deleteSelected();
    EXPECT_EQ(pendingIds(1).size(), 3);
    EXPECT_EQ(prompter.last()->caption, QStringLiteral("Varování"));
    prompter.answer(Prompter::Yes);
    s->deleteSelected();
    EXPECT_EQ(pendingIds(1), (QStringList{QStringLiteral("-2")}));
    prompter.answer(Prompter::Yes);
    // deleteAll also asks first. After a "Yes" the line count reads 0.
    s->deleteAll();
    EXPECT_TRUE(pendingIds(1).isEmpty());
    EXPECT_EQ(s->All0->text(), QStringLiteral("0"));
}

TEST_F(ReceiptTest, PrintShowsThePendingReceiptWithItsHeader)
{
    typedLine(1, QStringLiteral("Chléb"), 1, 10);
    Tprijem_na_hl_vozer *s = openReceipt(1);
    // An empty supplier code is enough here, since printing does not run the commit's header
    // checks.
    fillHeader(*s, QString());
    s->print();
    ASSERT_EQ(printed.size(), 1u);
    const PrintListArgs &a = printed[0];
    EXPECT_TRUE(a.header);
    EXPECT_EQ(a.title, QStringLiteral("Příjem položek na: Vozer prodejních položek"));
    EXPECT_EQ(a.sums[0], QStringLiteral("SUM(ks)"));
    EXPECT_TRUE(a.sums[1].isEmpty());
    EXPECT_EQ(a.headerValues[0], QStringLiteral("FA-2026-1"));
    EXPECT_EQ(a.headerValues[1], s->NumPrijemka->text());
    // The header values hold the supplier document, the receipt number and, at index 3, the date
    // as dd.MM.yyyy. The statement returns the single pending line.
    EXPECT_EQ(a.headerValues[3], QStringLiteral("12.12.2026"));
    EXPECT_EQ(dm->db().query(a.statement).recordCount(), 1);
}

TEST_F(ReceiptTest, AFailureInTheMiddleOfACommitChangesNothing)
{
    addSupplier(1, QStringLiteral("Mlýn"));
    addItems(1, {{1, QStringLiteral("Mouka"), 10, 20, 30, 1}});
    Tprijem_na_hl_vozer *s = openReceipt(1);
    // Stock item 1 gets 5 more pieces, and the two typed lines become new items 2 and 3. The
    // injected trigger makes only the insert of item 3 fail, so the commit fails partway.
    picks = {{{QStringLiteral("p_id = '1'"), QStringLiteral("1")}}};
    steps.push_back(itemDialog(QString(), 5, 30));
    s->takeOverFromStock(documents::StockFilter::All);
    typedLine(1, QStringLiteral("Droždí"), 2, 8);
    typedLine(1, QStringLiteral("Cukr"), 3, 20);
    // The second new item (stock number 3) cannot be written.
    injectInsertFailure(dm->db(), df() + VozerTableName(1), QStringLiteral("new.p_id = 3"));
    fillHeader(*s);
    const QString receiptNo = s->NumPrijemka->text();
    const auto before = dataFiles();

    prompter.answer(Prompter::Yes);
    s->commit();
    EXPECT_EQ(prompter.last()->caption, QStringLiteral("Chyba"));
    // The failed commit leaves every data file byte-identical, keeps the receipt number and
    // header, and keeps all 3 pending lines.
    EXPECT_EQ(dataFiles(), before);
    EXPECT_EQ(s->NumPrijemka->text(), receiptNo);
    EXPECT_EQ(s->KodPrijemkaDod->text(), QStringLiteral("FA-2026-1"));
    EXPECT_EQ(dm->Qprijemky->recordCount(), 3);

    // Once the fault is gone the same receipt commits, and posts only once.
    removeInjectedFailure(dm->db(), df() + VozerTableName(1));
    prompter.answer(Prompter::Yes);
    s->commit();
    // The retry posts all three lines under the same number. Item 1 is raised only once (10 + 5 =
    // 15), and the stock holds 3 items.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1 where pr_id = %2").arg(lines(), receiptNo)), QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select p_ks from %1 where p_id = 1").arg(table(VozerTableName(1)))), 15);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1").arg(table(VozerTableName(1)))), QStringLiteral("3"));
}

} // namespace
} // namespace merkant::test
