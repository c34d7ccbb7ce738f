/*
 * Tests production receipts: a product line priced by its composition of raw materials and
 * consuming them at commit. The product dialog writes composition rows into a working table under
 * the product line's number, which is negative while the receipt is still being written. The
 * receipt's commit then lowers warehouse 0's stock by the composition quantity times the product
 * quantity and moves the rows into an archive table under ProdVyr. Tests drive the dialogs through
 * queued steps and picks, then read the tables directly. The cases cover pricing, per-product
 * consumption, raw materials found or created by name, the price check, cancelling, duplicate
 * rows, imported products and a commit that fails midway.
 */
#include "receiptfixture.h"

#include "documents/composition_dialog.h"
#include "documents/composition_logic.h"
#include "widgets/dbgrid.h"

#include <QFileInfo>

namespace merkant::test {
namespace {

using documents::Tnew_vyrobni_sur;
using documents::Tprijem_na_hl_vozer;

class CompositionTest : public ReceiptFixture {
protected:
    // Every test has a group 1 in warehouse 2 and supplier 1 to receive products into.
    CompositionTest()
    {
        addGroup(2, 1, QStringLiteral("Pečivo"));
        addSupplier(1, QStringLiteral("Vlastní výroba"));
    }
    // -99999 stands for "no row or NULL", so a missing value fails a comparison instead of reading
    // as 0.
    double number(const QString &sql)
    {
        const ResultSet r = dm->db().query(sql);
        return r.isEmpty() || r.isNull(0) ? -99999 : r.asNumber(0);
    }
    double rawStock(int id) { return number(QStringLiteral("select s_ks from %1 where s_id = %2").arg(table(VozerTableName(0))).arg(id)); }
    QString working() const { return table(QStringLiteral("prijem_sur_vyr.db")); }
    QString archive() const { return QStringLiteral("'") + df() + QStringLiteral("ProdVyr\\prijem_sur_vyr.db'"); }

    // A composition row of product line P: raw-material number `id` (0 typed).
    void row(int P, int id, const QString &name, double ks, double value)
    {
        NewPolPrijem r;
        r.item = id;
        r.name = name;
        r.ks = Currency::fromDouble(ks);
        r.in_mon = Currency::fromDouble(value);
        r.w = P;
        ASSERT_TRUE(documents::PutVyrSurLine(*dm, r));
    }
    void commit(Tprijem_na_hl_vozer &s)
    {
        fillHeader(s);
        // The commit asks for confirmation; the queued Yes answers it.
        prompter.answer(Prompter::Yes);
        s.commit();
    }
    // The returned step fills the dialog, then clicks Vložit (or Zavřít when ok is false) and
    // returns the dialog's result to whoever opened it.
    static DialogStep productDialog(const std::function<void(Tnew_vyrobni_sur &)> &fill, bool ok = true)
    {
        return [=](QDialog &d) {
            auto &dialog = dynamic_cast<Tnew_vyrobni_sur &>(d);
            fill(dialog);
            if (ok) dialog.ButVlozit->click();
            else dialog.ButZavrit->click();
            return dialog.result();
        };
    }
};

// The composition is 0.2 flour at 15 plus 2 eggs at 3, so the product is worth 0.2 × 15 + 2 × 3 =
// 9. Commit consumes per product unit times 10 made: flour 10 − 0.2 × 10 = 8, eggs 100 − 2 × 10 =
// 80.
TEST_F(CompositionTest, FlourAndEggsProductIsPricedByItsCompositionAndConsumesItAtCommit)
{
    addItems(0, {{1, QStringLiteral("Mouka"), 10, 15, 0, 0}, {2, QStringLiteral("Vejce"), 100, 3, 0, 0}});
    Tprijem_na_hl_vozer *s = openReceipt(2);
    Currency shownValue;
    bool acceptBefore = true;
    steps.push_back(productDialog([&](Tnew_vyrobni_sur &d) {
        d.NewPolName->setText(QStringLiteral("Bábovka"));
        d.NewPolKs->setValue(Currency::fromDouble(10));
        acceptBefore = d.ButVlozit->isEnabled();
        // Flour taken from the raw-material warehouse, eggs typed in.
        picks = {{{QStringLiteral("s_id = '1'"), QStringLiteral("1")}}};
        steps.push_back(itemDialog(QString(), 0.2, 15));
        d.rawMaterialsFromStock();
        steps.push_back(itemDialog(QStringLiteral("vejce"), 2, 3));
        d.newRawMaterial();
        shownValue = d.NewPolMon->value();
        EXPECT_EQ(d.All0->text(), QStringLiteral("2"));
    }));
    s->newItem();
    EXPECT_FALSE(acceptBefore);   // a product needs a composition with a value
    EXPECT_EQ(shownValue, Currency::fromDouble(9));
    ASSERT_EQ(pickerRequests.size(), 1u);
    EXPECT_EQ(pickerRequests[0].warehouse, 0);

    const ResultSet line = dm->db().query(QStringLiteral("select sur_id, ks, in_mon, druh from %1").arg(table(QStringLiteral("prijem_hl_vozer.db"))));
    ASSERT_EQ(line.recordCount(), 1);
    EXPECT_EQ(line.asInteger(0), -1);
    EXPECT_DOUBLE_EQ(line.asNumber(1), 10);
    EXPECT_DOUBLE_EQ(line.asNumber(2), 9);
    EXPECT_EQ(line.asInteger(3), 1);
    // The picked flour keeps its number 1, while the typed eggs get −1.
    EXPECT_EQ(column(QStringLiteral("select id from %1 where pol_id = -1 order by id desc").arg(working())), (QStringList{"1", "-1"}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1 where pol_id = 0").arg(working())), QStringLiteral("0"));

    // The archive folder appears only with the first product commit.
    EXPECT_FALSE(QFileInfo::exists(df() + QStringLiteral("ProdVyr")));
    commit(*s);
    EXPECT_DOUBLE_EQ(rawStock(1), 8);
    EXPECT_DOUBLE_EQ(rawStock(2), 80);   // the typed name found the stored raw material
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select v_ks from %1 where v_id = 1").arg(table(VozerTableName(2)))), 10);
    EXPECT_TRUE(QFileInfo(df() + QStringLiteral("ProdVyr")).isDir());
    EXPECT_EQ(column(QStringLiteral("select id || ':' || pol_id || ':' || prij_id from %1 order by id").arg(archive())),
              (QStringList{"-1:1:202600001", "1:1:202600001"}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1").arg(working())), QStringLiteral("0"));

    // A later product receipt appends to the archive.
    typedLine(2, QStringLiteral("Rohlík"), 4, 1);
    row(-1, 1, QStringLiteral("Mouka"), 0.05, 0.75);
    commit(*s);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1").arg(archive())), QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(rawStock(1), 7.8);
}

// Chléb uses 3 × 0.5 = 1.5 flour. Buchta uses 2 × 0.25 = 0.5 flour and 2 × 0.1 = 0.2 sugar.
// Nothing of one product's composition is charged to the other.
TEST_F(CompositionTest, EachProductConsumesOnlyItsOwnRawMaterials)
{
    addItems(0, {{1, QStringLiteral("Mouka"), 10, 15, 0, 0}, {2, QStringLiteral("Cukr"), 10, 20, 0, 0}});
    typedLine(2, QStringLiteral("Chléb"), 3, 5);
    typedLine(2, QStringLiteral("Buchta"), 2, 8);
    row(-1, 1, QStringLiteral("Mouka"), 0.5, 5);
    row(-2, 1, QStringLiteral("Mouka"), 0.25, 3);
    row(-2, 2, QStringLiteral("Cukr"), 0.1, 2);
    commit(*openReceipt(2));
    EXPECT_DOUBLE_EQ(rawStock(1), 10 - 1.5 - 0.5);
    EXPECT_DOUBLE_EQ(rawStock(2), 10 - 0.2);
    EXPECT_EQ(column(QStringLiteral("select pol_id from %1 order by pol_id, id").arg(archive())), (QStringList{"1", "1", "2"}));
}

// With a 50 % margin, the created Skořice sells at 2 × 1.5 = 3. The new numbers follow the highest
// existing one (8), giving 9 and 10. Stock goes negative by 10 × 0.01 = −0.1 and 10 × 0.02 = −0.2.
// "SŮL" matches Sůl regardless of case, so Sůl drops from 5 to 5 − 10 × 0.1 = 4.
TEST_F(CompositionTest, UnknownOrVanishedRawMaterialsAreFoundByNameOrCreatedWithNegativeStock)
{
    settings().setMany(50);
    addItems(0, {{3, QStringLiteral("Sůl"), 5, 10, 0, 0}, {8, QStringLiteral("Pepř"), 1, 100, 0, 0}});
    typedLine(2, QStringLiteral("Guláš"), 10, 20);
    row(-1, 0, QStringLiteral("Skořice"), 0.01, 2);   // typed, unknown: -1
    row(-1, 7, QStringLiteral("Kmín"), 0.02, 1);      // number 7 has left the warehouse, name unknown
    row(-1, 20, QStringLiteral("SŮL"), 0.1, 1);       // number 20 has left, the name is known
    Tprijem_na_hl_vozer *s = openReceipt(2);
    commit(*s);
    EXPECT_EQ(prompter.last()->caption, QStringLiteral("Potvrzení"));   // no error on the way

    EXPECT_DOUBLE_EQ(rawStock(3), 4);
    const ResultSet created = dm->db().query(
        QStringLiteral("select s_id, s_name, s_ks, s_in_mon, s_out_mon, druh from %1 where s_id > 8 order by s_id").arg(table(VozerTableName(0))));
    ASSERT_EQ(created.recordCount(), 2);
    EXPECT_EQ(created.textAt(0, 1), QStringLiteral("Skořice"));
    EXPECT_EQ(created.valueAt(0, 0).toInt(), 9);
    EXPECT_DOUBLE_EQ(created.valueAt(0, 2).toDouble(), -0.1);
    EXPECT_DOUBLE_EQ(created.valueAt(0, 3).toDouble(), 2);
    EXPECT_DOUBLE_EQ(created.valueAt(0, 4).toDouble(), 3);   // value with the 50 % margin
    EXPECT_TRUE(created.valueAt(0, 5).isNull());   // the warehouse has no group yet
    EXPECT_EQ(created.textAt(1, 1), QStringLiteral("Kmín"));
    EXPECT_EQ(created.valueAt(1, 0).toInt(), 10);
    EXPECT_DOUBLE_EQ(created.valueAt(1, 2).toDouble(), -0.2);
    // The archive names the raw materials by their numbers now.
    EXPECT_EQ(column(QStringLiteral("select id from %1 order by id").arg(archive())), (QStringList{"3", "9", "10"}));
}

// The lowest group id, 2, wins even though group 4 was added first.
TEST_F(CompositionTest, ACreatedRawMaterialJoinsTheFirstRawMaterialGroupSoTheStockViewShowsIt)
{
    addGroup(0, 4, QStringLiteral("Koření"));
    addGroup(0, 2, QStringLiteral("Nezařazeno"));
    typedLine(2, QStringLiteral("Guláš"), 1, 20);
    row(-1, 0, QStringLiteral("Skořice"), 0.01, 2);
    commit(*openReceipt(2));
    EXPECT_EQ(scalar(QStringLiteral("select druh from %1 where s_name = 'Skořice'").arg(table(VozerTableName(0)))), QStringLiteral("2"));
}

// Rows are grouped under their product, and only rows without a value are named; Vejce, valued 3,
// is left out. Lines end with \r\n.
TEST_F(CompositionTest, PriceCheckNamesCompositionRowsWithoutAValueUnderTheirProduct)
{
    typedLine(2, QStringLiteral("Guláš"), 10, 20);
    typedLine(2, QStringLiteral("Knedlík"), 10, 5);
    row(-1, 0, QStringLiteral("Cibule"), 0.05, 0);
    row(-1, 0, QStringLiteral("Paprika"), 0.01, 0);
    row(-2, 0, QStringLiteral("Mouka"), 0.1, 0);
    row(-2, 0, QStringLiteral("Vejce"), 1, 3);
    QString message;
    EXPECT_FALSE(documents::CheckPrijemPrices(*dm, 2, message));
    EXPECT_EQ(message, QStringLiteral("V následujících přijímaných položckách není zadaná prodejní cena:\r\nGuláš:\r\n  Cibule\r\n  Paprika\r\n"
                                      "Knedlík:\r\n  Mouka\r\n\r\nzadejte ji !\r\n"));
}

TEST_F(CompositionTest, CancellingTheProductDialogLeavesTheCompositionAsItWas)
{
    addItems(0, {{1, QStringLiteral("Mouka"), 10, 15, 0, 0}});
    Tprijem_na_hl_vozer *s = openReceipt(2);
    // A new product cancelled after a raw material was typed in.
    steps.push_back(productDialog(
        [&](Tnew_vyrobni_sur &d) {
            steps.push_back(itemDialog(QStringLiteral("Sůl"), 1, 2));
            d.newRawMaterial();
            EXPECT_EQ(d.All0->text(), QStringLiteral("1"));
        },
        false));
    s->newItem();
    // Cancelling a new product removes its composition rows and adds no receipt line.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1").arg(working())), QStringLiteral("0"));
    EXPECT_TRUE(dm->Qprijemky->isEmpty());

    // Rows left under no product (an earlier crash) do not reach the next one.
    row(0, 1, QStringLiteral("Mouka"), 1, 15);
    int rowsShown = -1;
    steps.push_back(productDialog(
        [&](Tnew_vyrobni_sur &d) {
            rowsShown = d.DBTableSurVyr->dataSet()->recordCount();
            d.NewPolName->setText(QStringLiteral("Chléb"));
            d.NewPolKs->setValue(Currency::fromDouble(2));
            steps.push_back(itemDialog(QStringLiteral("Voda"), 1, 1));
            d.newRawMaterial();
            steps.push_back(itemDialog(QStringLiteral("Kvásek"), 1, 4));
            d.newRawMaterial();
        }));
    s->newItem();
    // A row under pol_id 0 is not shown to the new product. The typed rows get numbers −1 and −2
    // in the order they were entered.
    EXPECT_EQ(rowsShown, 0);
    EXPECT_EQ(column(QStringLiteral("select name from %1 where pol_id = -1 order by id desc").arg(working())),
              (QStringList{QStringLiteral("Voda"), QStringLiteral("Kvásek")}));
    EXPECT_EQ(column(QStringLiteral("select id from %1 where pol_id = -1 order by id desc").arg(working())), (QStringList{"-1", "-2"}));

    // Editing it, deleting a raw material and closing puts the row back.
    LocateAndCount(*dm->Qprijemky, QStringLiteral("-1"), 1);
    steps.push_back(productDialog(
        [&](Tnew_vyrobni_sur &d) {
            EXPECT_EQ(d.ButVlozit->text(), QStringLiteral("Z&měnit"));
            EXPECT_EQ(d.NewPolName->text(), QStringLiteral("Chléb"));
            prompter.answer(Prompter::Yes);
            d.deleteAll();
            EXPECT_EQ(d.All0->text(), QStringLiteral("0"));
        },
        false));
    s->editLine();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1 where pol_id = -1").arg(working())), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select in_mon from %1").arg(table(QStringLiteral("prijem_hl_vozer.db")))), 5);
}

// The second row for the same raw material under the same product is ignored; 0.2 and 3 from the
// first row remain.
TEST_F(CompositionTest, ARawMaterialTakenTwiceKeepsItsFirstRow)
{
    addItems(0, {{1, QStringLiteral("Mouka"), 10, 15, 0, 0}});
    typedLine(2, QStringLiteral("Chléb"), 1, 3);
    row(-1, 1, QStringLiteral("Mouka"), 0.2, 3);
    row(-1, 1, QStringLiteral("Mouka"), 5, 75);
    const ResultSet r = dm->db().query(QStringLiteral("select ks, in_mon from %1").arg(working()));
    ASSERT_EQ(r.recordCount(), 1);
    EXPECT_DOUBLE_EQ(r.asNumber(0), 0.2);
    EXPECT_DOUBLE_EQ(r.asNumber(1), 3);
}

// An imported product line (number 12) whose composition row has no value opens with the name
// locked. Closing it warns; No keeps the dialog open and the line, Yes deletes the line together
// with its composition.
TEST_F(CompositionTest, AnImportedProductWhoseCompositionHasNoValueIsOfferedForDeletion)
{
    NewPolPrijem line;
    line.item = 12;
    line.name = QStringLiteral("Guláš");
    line.ks = Currency::fromDouble(40);
    line.in_mon = Currency::fromDouble(20);
    line.group = 1;
    line.w = 2;
    ASSERT_TRUE(documents::PutPrijemLine(*dm, line));
    row(12, 0, QStringLiteral("Cibule"), 0.05, 0);
    Tprijem_na_hl_vozer *s = openReceipt(2);
    for (const auto answer : {Prompter::No, Prompter::Yes}) {
        steps.push_back([&](QDialog &d) {
            auto &dialog = dynamic_cast<Tnew_vyrobni_sur &>(d);
            EXPECT_FALSE(dialog.NewPolName->isEnabled());
            prompter.answer(answer);
            dialog.ButZavrit->click();
            EXPECT_EQ(prompter.last()->text.left(17), QStringLiteral("** !! POZOR !! **"));
            // After No the dialog is still open, so its visibility (1) is the step's result.
            return answer == Prompter::No ? int(dialog.isVisible()) : dialog.result();
        });
        s->editLine();
        EXPECT_EQ(dm->Qprijemky->recordCount(), answer == Prompter::No ? 1 : 0);
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1").arg(working())), QStringLiteral("0"));
}

// The insert that creates Povidla fails for every row. The whole commit is undone: the data files
// are unchanged, no archive table is created and both lines stay.
TEST_F(CompositionTest, AFailureWhileConsumingLeavesEveryTableAsItWas)
{
    addItems(0, {{1, QStringLiteral("Mouka"), 10, 15, 0, 0}});
    typedLine(2, QStringLiteral("Chléb"), 3, 5);
    typedLine(2, QStringLiteral("Koláč"), 2, 8);
    row(-1, 1, QStringLiteral("Mouka"), 0.5, 5);
    row(-2, 0, QStringLiteral("Povidla"), 0.1, 3);   // a raw material to be created: that insert fails
    injectInsertFailure(dm->db(), df() + VozerTableName(0), QStringLiteral("1 = 1"));
    Tprijem_na_hl_vozer *s = openReceipt(2);
    fillHeader(*s);
    const auto before = dataFiles();
    prompter.answer(Prompter::Yes);
    s->commit();
    EXPECT_EQ(prompter.last()->caption, QStringLiteral("Chyba"));
    EXPECT_EQ(dataFiles(), before);
    EXPECT_FALSE(QFileInfo::exists(Database::tableFile(df() + QStringLiteral("ProdVyr/prijem_sur_vyr.db"))));
    EXPECT_EQ(dm->Qprijemky->recordCount(), 2);
}

} // namespace
} // namespace merkant::test
