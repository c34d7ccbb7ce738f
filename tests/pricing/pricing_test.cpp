/*
 * Tests pricing in two parts. The pure helpers build the bulk-change question, factor and
 * statements and recompute a tax calculator row. The screen tests run in a started program whose
 * goods warehouse holds four items at 5, 19 and 0 % VAT, and whose second warehouse holds one
 * item. They open the fixed-prices tab through the workspace with a chosen warehouse, drive the
 * bulk price and VAT dialogs, answer through the prompter, and read prices and rates back from the
 * warehouse tables. The tax calculator is driven from the keyboard.
 */
#include "app/appfixture.h"

#include "app/mainwindow.h"
#include "app/workspace.h"
#include "pricing/pricelogic.h"
#include "pricing/tdanova_kalkulacka.h"
#include "pricing/tprodejni_ceny.h"
#include "pricing/tupdate_dph.h"
#include "pricing/tupp_all_pr_ceny.h"
#include "reports/tisk_prijem_surovin.h"
#include "storage/resultset.h"
#include "storage/sqlengine.h"
#include "widgets/dbgrid.h"
#include "widgets/numberedit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

using namespace Qt::StringLiterals;

namespace merkant::test {
namespace {

using namespace pricing;

TEST(PriceLogic, QuestionFactorAndStatements)
{
    EXPECT_EQ(bulkQuestion(u"povýšit"_s, 10, u"bez rozdílu"_s, u"&prodejních "_s).toStdString(),
              "** !! POZOR !! **\r\n\nChystáte se povýšit o 10% bez rozdílu z cen prodejních .\r\n"
              "Tuto operaci nelze vrátit zpět.\r\n\nChcete opravdu provést tuto operaci ?");
    // The factor is 1 + percent/100 with three decimals: 5 gives 1.050 and 100 gives 2.000.
    EXPECT_EQ(bulkFactor(5), u"1.050"_s);
    EXPECT_EQ(bulkFactor(100), u"2.000"_s);
    BulkChange c;
    c.warehouse = 1;
    c.lower = true;
    c.percent = 10;
    c.vatRate = 5;
    // Lowering divides by the factor, so 10 % gives "/ 1.100". Warehouse 1 is the p-prefixed
    // table, and vatRate 5 filters on p_dph = 5.
    EXPECT_EQ(bulkUpdateSql(u"/d/sklady/"_s, c).toStdString(),
              "update '/d/sklady/hlavni_vozer_prod.db' set p_out_mon = p_in_mon / 1.100 where p_dph = 5");
    // Warehouse 2 maps to the v-prefixed table.
    EXPECT_EQ(vatUpdateSql(u"/d/sklady/"_s, 2, u"5"_s, u"19"_s).toStdString(),
              "update '/d/sklady/hlavni_vozer_vyr.db' set v_dph = 19 where v_dph = 5");
}

TEST(TaxCalculatorRows, ComputedFromTheTypedCell)
{
    const auto cur = [](double v) { return Currency::fromDouble(v); };
    struct Case {
        int kind;
        double typed;
        int rate;
        VatRounding rounding;
        double base, vat, total;
    };
    // Kind 0 types the base, 1 the VAT and 2 the total. A total of 100 at 19 % gives base 100/1.19
    // = 84.03 and VAT 15.97, and VAT 10 at 5 % gives base 200. For 33.33 at 19 %, the VAT of
    // 6.3327 rounds to 6.5 in halves, 6 in units and 6.3 with one decimal.
    const Case cases[] = {
        {0, 100, 19, VatRounding::None, 100, 19, 119},
        {2, 100, 19, VatRounding::TwoDecimals, 84.03, 15.97, 100},
        {1, 10, 5, VatRounding::None, 200, 10, 210},
        {2, 100, 0, VatRounding::None, 100, 0, 100},
        {0, 33.33, 19, VatRounding::Halves, 33.33, 6.5, 39.83},
        {0, 33.33, 19, VatRounding::Units, 33.33, 6, 39.33},
        {0, 33.33, 19, VatRounding::OneDecimal, 33.33, 6.3, 39.63},
    };
    for (const Case &c : cases) {
        TaxRow typed;
        (c.kind == 0 ? typed.base : c.kind == 1 ? typed.vat : typed.total) = cur(c.typed);
        const TaxRow r = recalcTaxRow(c.kind, typed, cur(c.rate), c.rounding);
        EXPECT_EQ(r.base, cur(c.base)) << c.kind << " " << c.typed;
        EXPECT_EQ(r.vat, cur(c.vat)) << c.kind << " " << c.typed;
        EXPECT_EQ(r.total, cur(c.total)) << c.kind << " " << c.typed;
    }
}

// A program whose goods warehouse holds four items.
class PricingTest : public ProgramFixture {
protected:
    WorkspaceTabs *ws() { return program->mainWindow()->workspace(); }
    // The quoted path of a warehouse's table in the program folder's sklady subfolder.
    QString table(int w) { return u"'%1sklady/%2'"_s.arg(folder(), VozerTableName(w)); }
    void exec(const QString &sql) { program->dataModule()->db().execute(sql); }
    int warehouse = 1;

    void SetUp() override
    {
        ProgramFixture::SetUp();
        ASSERT_TRUE(startProgram());
        // The VAT payer flag starts on; the price list test turns it off.
        settings().setDphPl(true);
        const QString insert = u"insert into %1 (p_id, p_name, p_ks, p_in_mon, p_out_mon, p_dph, druh) values "_s.arg(table(1));
        exec(insert + u"(3, 'Káva', 2, 100, 150, 19, 1)"_s);
        exec(insert + u"(1, 'Mouka', 10, 10, 12, 5, 1)"_s);
        exec(insert + u"(2, 'Cukr', 4, 20, 25, 5, 1)"_s);
        exec(insert + u"(4, 'Sůl', 1, 8, 9, 0, 1)"_s);
        exec(u"insert into %1 (v_id, v_name, v_in_mon, v_out_mon, v_dph) values (1, 'Chléb', 20, 30, 5)"_s.arg(table(2)));
        // The workspace asks this lambda which warehouse to use; the empty-warehouse test sets it
        // to 0.
        ws()->warehouseChooser = [this] { return warehouse; };
    }

    Tprodejni_ceny *openPrices()
    {
        if (!ws()->openCommand(Command::FixedPrices)) return nullptr;
        auto *s = qobject_cast<Tprodejni_ceny *>(ws()->activeForm());
        // The preview does nothing, so printing shows no window.
        if (s) s->preview = [](const BandReport &, const ResultSet &, QWidget *) {};
        return s;
    }

    std::map<int, double> prices(int w = 1)
    {
        const QString x = VozerLetter(w);
        std::map<int, double> out;
        const ResultSet r = program->dataModule()->db().query(u"select %1_id, %1_out_mon from %2"_s.arg(x, table(w)));
        // Keyed by item id.
        for (int i = 0; i < r.recordCount(); ++i) out[r.textAt(i, 0).toInt()] = r.valueAt(i, 1).toDouble();
        return out;
    }
    std::map<int, int> rates(int w = 1)
    {
        const QString x = VozerLetter(w);
        std::map<int, int> out;
        const ResultSet r = program->dataModule()->db().query(u"select %1_id, %1_dph from %2"_s.arg(x, table(w)));
        for (int i = 0; i < r.recordCount(); ++i) out[r.textAt(i, 0).toInt()] = r.textAt(i, 1).toInt();
        return out;
    }
};

TEST_F(PricingTest, EmptyWarehouseIsRefused)
{
    warehouse = 0;
    EXPECT_EQ(openPrices(), nullptr);
    ASSERT_NE(prompter.last(), nullptr);
    EXPECT_EQ(prompter.last()->text, u"Nelze upravovat prodejní ceny u prázdného skladu !"_s);
    EXPECT_EQ(prompter.last()->caption, u"Potvrzení"_s);
}

TEST_F(PricingTest, BulkChanges)
{
    struct Case {
        int oper;
        int percent;
        bool fromSale;
        int scope;
        std::map<int, double> expected;
    };
    const Case cases[] = {
        // Raising by 0 % from the purchase prices copies them.
        {0, 0, false, 0, {{1, 10}, {2, 20}, {3, 100}, {4, 8}}},
        // Lowering by 100 % halves.
        {1, 100, true, 0, {{1, 6}, {2, 12.5}, {3, 75}, {4, 4.5}}},
        // Only the reduced rate (5 %).
        {0, 10, true, 2, {{1, 13.2}, {2, 27.5}, {3, 150}, {4, 9}}},
        // Only the basic rate (19 %), lowering 110 % of the purchase price.
        {1, 10, false, 1, {{1, 12}, {2, 25}, {3, 100 / 1.1}, {4, 9}}},
    };
    for (const Case &c : cases) {
        // Sale prices are reset before each case, because the dialog changes them in place.
        exec(u"update %1 set p_out_mon = 12 where p_id = 1"_s.arg(table(1)));
        exec(u"update %1 set p_out_mon = 25 where p_id = 2"_s.arg(table(1)));
        exec(u"update %1 set p_out_mon = 150 where p_id = 3"_s.arg(table(1)));
        exec(u"update %1 set p_out_mon = 9 where p_id = 4"_s.arg(table(1)));
        Tprodejni_ceny *screen = openPrices();
        ASSERT_NE(screen, nullptr);
        Tupp_all_pr_ceny dialog(*program->context(), *screen, screen);
        dialog.oper->setCurrentIndex(c.oper);
        dialog.proc->setValue(c.percent);
        (c.fromSale ? dialog.RadioButton2 : dialog.RadioButton1)->setChecked(true);
        // Scope 0 covers every rate, 1 the 19 % rate and 2 the 5 % rate, as the cases show.
        dialog.scope[c.scope]->setChecked(true);
        prompter.clear();
        prompter.answer(Prompter::Yes);
        dialog.apply();
        const std::map<int, double> got = prices();
        // For example, in case two a sale price of 12 lowered by 100 % is 12/2 = 6; case four
        // touches only the 19 % item: 100 / 1.1.
        for (const auto &[id, price] : c.expected) EXPECT_NEAR(got.at(id), price, 0.00005) << c.oper << c.percent << " item " << id;
        ASSERT_EQ(prompter.shown().size(), 2u);
        EXPECT_EQ(prompter.shown()[1].text, u"Zadané prodejní ceny byly upraveny."_s);
        // The prices data set is open again after the change.
        EXPECT_TRUE(program->dataModule()->TprodejCen->isOpen());
    }
}

TEST_F(PricingTest, BulkChangeAsksTheExactQuestionAndRefusesNegativePrices)
{
    Tprodejni_ceny *screen = openPrices();
    ASSERT_NE(screen, nullptr);
    Tupp_all_pr_ceny dialog(*program->context(), *screen, screen);
    dialog.proc->setValue(10);
    dialog.RadioButton2->setChecked(true);
    // No at the question leaves every price unchanged.
    prompter.answer(Prompter::No);
    dialog.apply();
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text.toStdString(),
              "** !! POZOR !! **\r\n\nChystáte se povýšit o 10% bez rozdílu z cen prodejních .\r\n"
              "Tuto operaci nelze vrátit zpět.\r\n\nChcete opravdu provést tuto operaci ?");
    EXPECT_EQ(prompter.shown()[0].caption, u"Potvrzení"_s);
    EXPECT_EQ(prices().at(3), 150);

    // A negative purchase price would give a negative sale price: nothing changes.
    exec(u"update %1 set p_in_mon = -5 where p_id = 4"_s.arg(table(1)));
    dialog.RadioButton1->setChecked(true);
    const auto before = prices();
    prompter.clear();
    prompter.answer(Prompter::Yes);
    dialog.apply();
    EXPECT_EQ(prices(), before);
    ASSERT_EQ(prompter.shown().size(), 2u);
    // The refusal counts the offending items, one here.
    EXPECT_TRUE(prompter.shown()[1].text.startsWith(u"Ceny nelze takto upravit: u 1 položek"_s)) << prompter.shown()[1].text.toStdString();
    // An overflowing price likewise.
    exec(u"update %1 set p_in_mon = 950000000 where p_id = 4"_s.arg(table(1)));
    prompter.clear();
    prompter.answer(Prompter::Yes);
    dialog.apply();
    EXPECT_EQ(prices(), before);
}

TEST_F(PricingTest, TypedPricesAreKeptAndPostedBeforeABulkChange)
{
    Tprodejni_ceny *screen = openPrices();
    ASSERT_NE(screen, nullptr);
    DataSet &t = *program->dataModule()->TprodejCen;
    // Clearing a price stores 0.
    t.setRecNo(1);
    const int id = t.text(0).toInt();
    // An empty value in column 4 stores 0 once posted.
    t.setValue(4, QString());
    ASSERT_TRUE(screen->postPendingEdit());
    EXPECT_EQ(prices().at(id), 0);
    // A price typed but not yet written goes in before the bulk change reads it.
    t.setRecNo(0);
    const int first = t.text(0).toInt();
    // Typed but not posted: the dialog posts it first, so 40 raised by 50 % gives 60.
    t.setValue(4, u"40"_s);
    Tupp_all_pr_ceny dialog(*program->context(), *screen, screen);
    dialog.proc->setValue(50);
    dialog.RadioButton2->setChecked(true);
    prompter.answer(Prompter::Yes);
    dialog.apply();
    EXPECT_EQ(prices().at(first), 60);
}

TEST_F(PricingTest, VatChangeMergesRatesOfOneWarehouseOnly)
{
    Tprodejni_ceny *screen = openPrices();
    ASSERT_NE(screen, nullptr);
    Tupdate_dph dialog(*program->context(), *screen, screen);
    // The rates present across the warehouses are 0, 5 and 19.
    ASSERT_EQ(dialog.dphz->count(), 3);
    dialog.dphz->setCurrentText(u"5"_s);
    dialog.dphna->setCurrentText(u"19"_s);
    prompter.answer(Prompter::Yes);
    dialog.apply();
    EXPECT_EQ(prompter.shown().at(0).text.toStdString(),
              "** !! POZOR !! **\r\n\nChystáte se změnit DPH z 5 na 19.\r\nTuto operaci nelze vrátit zpět v případě že dojde ke "
              "sloučení.\r\n\nChcete opravdu provést tuto operaci ?");
    // Only warehouse 1 changes. Items 1 and 2 at 5 % join item 3 at 19 %, and item 4 keeps 0;
    // warehouse 2's item keeps 5.
    EXPECT_EQ(rates(), (std::map<int, int>{{1, 19}, {2, 19}, {3, 19}, {4, 0}}));
    EXPECT_EQ(rates(2), (std::map<int, int>{{1, 5}}));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(PricingTest, PriceListPrintsByCodeWithoutVatWhenNotAPayer)
{
    settings().setDphPl(false);
    Tprodejni_ceny *screen = openPrices();
    ASSERT_NE(screen, nullptr);
    // A non-payer gets no VAT change button.
    EXPECT_FALSE(screen->zmenaDph->isVisible());
    Tprodejni_ceny::PriceList list = screen->preparePriceList();
    const QString pdf = dir.filePath(u"ceny.pdf"_s);
    ASSERT_TRUE(list.report->savePdf(*list.rows, pdf));
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    p.waitForFinished(60000);
    QStringList lines;
    // Blank lines are dropped and runs of spaces collapsed, so a row reads as code, name, purchase
    // and sale price.
    for (const QString &l : QString::fromUtf8(p.readAllStandardOutput()).replace(QChar(0x00A0), u' ').split(u'\n'))
        if (!l.trimmed().isEmpty()) lines << l.simplified();
    const QString all = lines.join(u'\n');
    EXPECT_TRUE(all.contains(u"Prodejní ceny položek skladu"_s)) << all.toStdString();
    EXPECT_FALSE(all.contains(u"DPH"_s));
    const auto at = [&](const QString &name) { return all.indexOf(name); };
    EXPECT_LT(at(u"1 Mouka"_s), at(u"2 Cukr"_s));
    EXPECT_LT(at(u"2 Cukr"_s), at(u"3 Káva"_s));
    EXPECT_LT(at(u"3 Káva"_s), at(u"4 Sůl"_s));
    // Prices are printed with a decimal comma and two places.
    EXPECT_TRUE(all.contains(u"1 Mouka 10,00 12,00"_s)) << all.toStdString();
}

TEST_F(PricingTest, TaxCalculatorFromTheKeyboard)
{
    program->mainWindow()->show();
    ASSERT_TRUE(ws()->openCommand(Command::TaxCalculator));
    auto *calc = program->mainWindow()->findChild<Tdanova_kalkulacka *>(u"danova_kalkulacka"_s);
    ASSERT_NE(calc, nullptr);
    EXPECT_TRUE(calc->isVisible());
    EXPECT_EQ(calc->LabDPH[1]->text(), u"19%"_s);
    // Key clicks need the calculator to be the active window.
    QApplication::setActiveWindow(calc);
    calc->zkl[1]->setFocus();
    QTest::keyClicks(calc->zkl[1], u"100"_s);
    // A base of 100 at 19 % gives VAT 19 and total 119, and ckl[2] sums the totals.
    EXPECT_EQ(calc->bdph[1]->value(), Currency::fromDouble(19));
    EXPECT_EQ(calc->sdph[1]->value(), Currency::fromDouble(119));
    EXPECT_EQ(calc->ckl[2]->value(), Currency::fromDouble(119));
    // A decimal comma waits for its digits.
    QTest::keyClicks(calc->zkl[1], u",5"_s);
    // 100,5 at 19 % gives VAT 19.095.
    EXPECT_EQ(calc->bdph[1]->value(), Currency::fromDouble(19.095));
    // Enter moves on to the VAT cell of the same row.
    QTest::keyClick(calc->zkl[1], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), calc->bdph[1]);
    // Another rounding recomputes with the active kind.
    calc->zaokrouhleni[4]->setChecked(true);
    // zaokrouhleni[4] rounds to whole units, so 19.095 becomes 19.
    EXPECT_EQ(calc->bdph[1]->value(), Currency::fromDouble(19));
    // A total typed in row 0 is its own base.
    calc->sdph[0]->setFocus();
    QTest::keyClicks(calc->sdph[0], u"50"_s);
    EXPECT_EQ(calc->zkl[0]->value(), Currency::fromDouble(50));
    // Row 1 is recomputed from its own total, 119,5: base 119,5 / 1,19 rounded to units.
    EXPECT_EQ(calc->zkl[1]->value(), Currency::fromDouble(100));
    // ckl[0] sums the row bases.
    EXPECT_EQ(calc->ckl[0]->value(), Currency::fromDouble(50 + 100));
    // Closing hides it with what was typed; the command shows the same window again.
    calc->close();
    EXPECT_FALSE(calc->isVisible());
    ASSERT_TRUE(ws()->openCommand(Command::TaxCalculator));
    // Reopening reuses the one calculator instead of making another.
    EXPECT_EQ(program->mainWindow()->findChildren<Tdanova_kalkulacka *>().size(), 1);
    EXPECT_EQ(calc->sdph[0]->value(), Currency::fromDouble(50));
    // Escape in a cell puts it away too, keeping the amounts.
    QApplication::setActiveWindow(calc);
    calc->zkl[2]->setFocus();
    QTest::keyClick(calc->zkl[2], Qt::Key_Escape);
    EXPECT_FALSE(calc->isVisible());
    EXPECT_EQ(calc->sdph[0]->value(), Currency::fromDouble(50));
    ASSERT_TRUE(ws()->openCommand(Command::TaxCalculator));
    calc->vynulovat->click();
    // vynulovat clears every amount, leaving the grand total as an empty Currency.
    EXPECT_EQ(calc->ckl[2]->value(), Currency());
}

} // namespace
} // namespace merkant::test
