/*
 * Tests importing slips from a recipe program. Each slip is a pair of tables with one file name:
 * recipes under rec/ and raw-material lines beside them. The fixture writes such pairs and runs
 * importSlips or the receipt form's import command. It then reads the product lines of
 * prijem_hl_vozer.db and their per-portion composition in prijem_sur_vyr.db. The cases cover
 * per-portion division and repeated imports adding portions while keeping the first composition.
 * They also cover zero-portion recipes being skipped and named, the dialog's lower-cased file
 * names, and the command's state without the slip folder.
 */
#include "receiptfixture.h"

#include "documents/import_dialog.h"
#include "documents/import_logic.h"
#include "widgets/dbgrid.h"

#include <QLabel>
#include <QListWidget>
#include <QMenu>

namespace merkant::test {
namespace {

using documents::Tprijem_vydejek_ornel;

class ImportTest : public ReceiptFixture {
protected:
    struct Recipe {
        int cislo;
        QString nazev;
        int porce;
    };
    // A raw-material line; recipe links it to a Recipe's cislo, and cena is the line's whole
    // price.
    struct Line {
        int cislo;
        QString surovina;
        double grams;
        double cena;
        int recipe;
    };

    ImportTest()
    {
        addGroup(2, 1, QStringLiteral("Hotová jídla"));
        addItems(2, {{12, QStringLiteral("Guláš"), 0, 18, 0, 1}});
        QDir().mkpath(m_program + QStringLiteral("data/Vydejky/rec"));
    }

    // A slip as the recipe program leaves it: the recipes under rec\ and the
    // raw-material lines beside, the file named `file` on disk.
    void slip(const QString &file, const std::vector<Recipe> &recipes, const std::vector<Line> &lines)
    {
        const QString folder = m_program + QStringLiteral("data/Vydejky/");
        Database &db = dm->db();
        // Both tables take the same file name, one under rec/ and one directly in the slip folder.
        db.execute(QStringLiteral("create table '%1rec/%2' (cislo integer, nazev varchar(60), porce integer)").arg(folder, file));
        db.execute(QStringLiteral("create table '%1%2' (cislo integer, surovina varchar(60), mnozstvi float, cena money, rec_cislo integer)")
                       .arg(folder, file));
        for (const Recipe &r : recipes)
            db.execute(QStringLiteral("insert into '%1rec/%2' values(%3, %4, %5)").arg(folder, file).arg(r.cislo).arg(sqlQuote(r.nazev)).arg(r.porce));
        for (const Line &l : lines)
            db.execute(QStringLiteral("insert into '%1%2' values(%3, %4, %5, %6, %7)")
                           .arg(folder, file)
                           .arg(l.cislo)
                           .arg(sqlQuote(l.surovina))
                           .arg(l.grams, 0, 'f', 2)
                           .arg(l.cena, 0, 'f', 2)
                           .arg(l.recipe));
        // Releases the database's hold on the new files before the tests import or rename them.
        db.releaseFiles();
    }
    void goulash(const QString &file = QStringLiteral("vydejka1.db"), int portions = 40, double onionGrams = 2000, double onionPrice = 30)
    {
        // Beef costs 800 minus the onion price, so every goulash slip totals 800 whatever the
        // arguments.
        slip(file, {{12, QStringLiteral("Guláš"), portions}},
             {{5, QStringLiteral("Cibule"), onionGrams, onionPrice, 12}, {6, QStringLiteral("Hovězí"), 8000, 800 - onionPrice, 12}});
    }
    documents::SlipImportResult import(const QStringList &slips)
    {
        // 15 is the VAT rate given to new product lines, as the dph column check shows.
        return documents::importSlips(*dm, documents::slipFolder(m_program), slips, QStringLiteral("15"));
    }
    // Columns by index: 0 sur_id, 1 sur_name, 2 ks, 3 in_mon, 4 dph, 5 druh.
    ResultSet productLines() { return dm->db().query(QStringLiteral("select sur_id, sur_name, ks, in_mon, dph, druh from %1 order by sur_id").arg(table(QStringLiteral("prijem_hl_vozer.db")))); }
    ResultSet composition(int P)
    {
        return dm->db().query(QStringLiteral("select id, name, ks, in_mon from %1 where pol_id = %2 order by id").arg(table(QStringLiteral("prijem_sur_vyr.db"))).arg(P));
    }
};

TEST_F(ImportTest, GoulashSlipBecomesAProductLineWithItsCompositionPerPortion)
{
    goulash();
    const auto result = import({QStringLiteral("vydejka1.db")});
    EXPECT_TRUE(result.skippedRecipes.isEmpty());
    const ResultSet line = productLines();
    ASSERT_EQ(line.recordCount(), 1);
    EXPECT_EQ(line.asInteger(0), 12);
    // 40 portions become 40 pieces at 800 / 40 = 20 each.
    EXPECT_DOUBLE_EQ(line.asNumber(2), 40);
    EXPECT_DOUBLE_EQ(line.asNumber(3), 20);
    EXPECT_EQ(line.asInteger(4), 15);
    EXPECT_EQ(line.asInteger(5), 1);   // the product's own group
    const ResultSet rows = composition(12);
    ASSERT_EQ(rows.recordCount(), 2);
    EXPECT_EQ(rows.textAt(0, 1), QStringLiteral("Cibule"));
    // Onion per portion: 2000 g / 40 = 50 g, stored as 0.05; its price 30 / 40 = 0.75.
    EXPECT_DOUBLE_EQ(rows.valueAt(0, 2).toDouble(), 0.05);
    EXPECT_DOUBLE_EQ(rows.valueAt(0, 3).toDouble(), 0.75);
}

TEST_F(ImportTest, ImportingAgainAddsPortionsAndKeepsTheFirstComposition)
{
    goulash();
    // The second slip has 20 portions and 1000 g of onion for 20. Alone it would give 0.05, 1.00
    // and a unit price of 800 / 20 = 40.
    goulash(QStringLiteral("vydejka2.db"), 20, 1000, 20);
    import({QStringLiteral("vydejka1.db")});
    import({QStringLiteral("vydejka1.db"), QStringLiteral("vydejka2.db")});
    const ResultSet line = productLines();
    ASSERT_EQ(line.recordCount(), 1);
    // 40 + 40 + 20 portions: vydejka1 is counted in both imports.
    EXPECT_DOUBLE_EQ(line.asNumber(2), 100);
    // Price 20 and onion price 0.75 are still the first slip's values, not 40 and 1.
    EXPECT_DOUBLE_EQ(line.asNumber(3), 20);
    const ResultSet rows = composition(12);
    ASSERT_EQ(rows.recordCount(), 2);
    EXPECT_DOUBLE_EQ(rows.valueAt(0, 2).toDouble(), 0.05);
    EXPECT_DOUBLE_EQ(rows.valueAt(0, 3).toDouble(), 0.75);
}

TEST_F(ImportTest, ARecipeWithoutPortionsIsLeftOutAndNamed)
{
    // Recipe 13 has 0 portions, so its 500 g line is not imported. Recipe 12's 1000 g over 10
    // portions gives 0.1.
    slip(QStringLiteral("vydejka3.db"), {{13, QStringLiteral("Polévka"), 0}, {12, QStringLiteral("Guláš"), 10}},
         {{5, QStringLiteral("Cibule"), 500, 10, 13}, {5, QStringLiteral("Cibule"), 1000, 20, 12}});
    const auto result = import({QStringLiteral("vydejka3.db")});
    EXPECT_EQ(result.skippedRecipes, QStringList{QStringLiteral("13 - Polévka")});
    EXPECT_EQ(documents::skippedRecipesMessage(result.skippedRecipes),
              QStringLiteral("Následující receptury mají nulový počet porcí a nebyly převzaty:\r\n\r\n13 - Polévka\r\n"));
    EXPECT_EQ(productLines().recordCount(), 1);
    EXPECT_EQ(composition(13).recordCount(), 0);
    EXPECT_DOUBLE_EQ(composition(12).valueAt(0, 2).toDouble(), 0.1);
}

TEST_F(ImportTest, TheDialogListsSlipsInLowerCaseAndTheReceiptImportsTheChosenOnes)
{
    goulash(QStringLiteral("vydejka1.db"));
    slip(QStringLiteral("vydejka2.db"), {{14, QStringLiteral("Knedlíky"), 4}, {13, QStringLiteral("Polévka"), 0}},
         {{7, QStringLiteral("Mouka"), 400, 8, 14}});
    const QString rec = m_program + QStringLiteral("data/Vydejky/rec/");
    // Both files get upper-case names on disk; the dialog still lists them lower-cased.
    ASSERT_TRUE(QFile::rename(rec + QStringLiteral("vydejka2.db"), rec + QStringLiteral("VYDEJKA2.DB")));
    ASSERT_TRUE(QFile::rename(m_program + QStringLiteral("data/Vydejky/vydejka2.db"), m_program + QStringLiteral("data/Vydejky/Vydejka2.DB")));

    auto *s = openReceipt(2);
    // Emitting aboutToShow updates the menu items' enabled state as opening the menu would.
    emit s->PopupNova->aboutToShow();
    EXPECT_TRUE(s->PrevzitOrnel->isEnabled());
    // ButPrevzit stays off until showSlip loads a slip; vydejka1 shows one recipe, two lines and a
    // total of 800. Both files are then chosen and taken over.
    steps.push_back([&](QDialog &d) {
        auto &dialog = dynamic_cast<Tprijem_vydejek_ornel &>(d);
        EXPECT_EQ(dialog.TableFileName->count(), 2);
        EXPECT_EQ(dialog.TableFileName->item(1)->text(), QStringLiteral("vydejka2.db"));
        EXPECT_FALSE(dialog.ButPrevzit->isEnabled());
        dialog.showSlip(QStringLiteral("vydejka1.db"));
        EXPECT_EQ(dialog.DBTableVyrobkyOrnel->dataSet()->recordCount(), 1);
        EXPECT_EQ(dialog.DBTablePolozkyOrnel->dataSet()->recordCount(), 2);
        EXPECT_EQ(dialog.All0->text(), QStringLiteral("800,00 Kč"));
        EXPECT_TRUE(dialog.ButPrevzit->isEnabled());
        dialog.TableFileName->item(0)->setSelected(true);
        dialog.TableFileName->item(1)->setSelected(true);
        dialog.ButPrevzit->click();
        return dialog.result();
    });
    // Knedlíky (14) are no product yet: the group chooser asks.
    steps.push_back([](QDialog &) { return int(QDialog::Accepted); });
    s->importOrnel();
    // Two products, 12 and 14; recipe 13 has zero portions and is skipped, which the prompter
    // reports.
    EXPECT_EQ(dm->Qprijemky->recordCount(), 2);
    EXPECT_EQ(prompter.last()->text, documents::skippedRecipesMessage({QStringLiteral("13 - Polévka")}));
    EXPECT_EQ(scalar(QStringLiteral("select druh from %1 where sur_id = 14").arg(table(QStringLiteral("prijem_hl_vozer.db")))), QStringLiteral("1"));
    // 400 g of flour over 4 portions is 100 g, stored as 0.1.
    EXPECT_DOUBLE_EQ(composition(14).valueAt(0, 2).toDouble(), 0.1);
    // The import leaves its helper queries closed.
    EXPECT_FALSE(dm->Qpom1->isOpen());
    EXPECT_FALSE(dm->Qnew_vyr_sur->isOpen());
}

TEST_F(ImportTest, WithoutTheSlipFolderTheCommandIsDisabled)
{
    // Without the folder the command stays visible but disabled on receipt 2, while receipt 1
    // hides it and shows the PopupSklad menu.
    QDir(m_program + QStringLiteral("data/Vydejky")).removeRecursively();
    auto *s = openReceipt(2);
    emit s->PopupNova->aboutToShow();
    EXPECT_FALSE(s->PrevzitOrnel->isEnabled());
    EXPECT_TRUE(s->PrevzitOrnel->isVisible());
    auto *goods = openReceipt(1);
    EXPECT_FALSE(goods->PrevzitOrnel->isVisible());
    EXPECT_TRUE(goods->PopupSklad->menuAction()->isVisible());
}

} // namespace
} // namespace merkant::test
