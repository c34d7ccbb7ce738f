/*
 * Tests the item dialog, the group chooser and the stock-limit dialog against the fixture's data
 * and scripted prompter. Each item-dialog test fills a NewSurovinaSetup, either by hand or from a
 * named preset, passes it to prepare(), and then checks captions, which panels are shown, whether
 * the confirm button is enabled, and the values parsed from typed text. Keyboard flow is driven
 * with QTest on shown dialogs. The window is made active wherever focus is checked, since focus
 * only follows an active window.
 */
#include "stock/new_surovina.h"

#include "stock/minmaxstavy.h"
#include "widgets/numberedit.h"
#include "stock/seznam_skupin.h"
#include "stockfixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace merkant;
using namespace merkant::stock;
using namespace Qt::StringLiterals;

namespace {

class ItemDialogTest : public test::StockFixture {};

TEST_F(ItemDialogTest, ConfirmIsEnabledOnlyForACompleteLine)
{
    addGroup(0, 1, QStringLiteral("Mouka"));
    struct Case {
        const char *what;
        bool groupPanel;
        bool withGroups;
        const char *name;
        bool nameLocked;
        double quantity;
        double price;
        bool enabled;
    };
    // Only the first and the fourth rows expect the confirm button enabled. The other rows each
    // break one condition: no group to choose while the group panel is shown, an empty name, a
    // zero quantity or a negative price.
    const Case cases[] = {
        {"complete line with a group", true, true, "Hladká", false, 1, 2, true},
        {"group panel shown, no group to choose", true, false, "Hladká", false, 1, 2, false},
        {"group panel hidden, empty name", false, false, "", false, 1, 2, false},
        {"locked name with preset text", false, false, "Hladká", true, 1, 2, true},
        {"zero quantity", false, false, "Hladká", false, 0, 2, false},
        {"negative price", false, false, "Hladká", false, 1, -2, false},
    };
    for (const Case &c : cases) {
        // A new dialog is built for every row, so state from one row cannot carry into the next.
        Tnew_surovina dialog(*dm, prompter);
        NewSurovinaSetup s;
        s.groupPanel = c.groupPanel;
        // Without a group list, a shown group panel has nothing selectable, and that alone keeps
        // the confirm button disabled in the second row.
        if (c.withGroups) s.groups = &openGroupList(*dm, 0);
        s.name = QString::fromUtf8(c.name);
        s.nameLocked = c.nameLocked;
        s.quantity = Currency::fromDouble(c.quantity);
        s.price = Currency::fromDouble(c.price);
        dialog.prepare(s);
        EXPECT_EQ(dialog.SpeedButton3->isEnabled(), c.enabled) << c.what;
    }
}

TEST_F(ItemDialogTest, ReceiptPreparationFillsGroupsAndVatAndReadsTheValues)
{
    // With dphPl on and rates 12 and 21 configured, the dialog should preselect "21", and the
    // price label then reads as a price without VAT.
    settings().setDphPl(true);
    settings().setDphSn(12);
    settings().setDphZ(21);
    addGroup(2, 1, QStringLiteral("Pečivo"));
    addGroup(2, 2, QStringLiteral("Dorty"));
    Tnew_surovina dialog(*dm, prompter);
    dialog.prepare(NewSurovinaSetup::receiptNewItem(2, openGroupList(*dm, 2), 2));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Přidat novou položku do příjemky"));
    EXPECT_EQ(dialog.property("Tag").toInt(), 2);
    EXPECT_EQ(dialog.groupName(), QStringLiteral("Dorty"));
    EXPECT_EQ(dialog.vat(), QStringLiteral("21"));
    EXPECT_EQ(dialog.Label3->text(), QStringLiteral("&Nákupní cena /jed. bez DPH"));
    dialog.NewPolName->setText(QStringLiteral("Věneček"));
    dialog.NewPolKs->setText(QStringLiteral("2,5"));
    // The text uses a space for grouping and a comma for decimals. 1 234,5678 is read as 1234.5678
    // and rounded to three decimals, giving 1234.568.
    dialog.NewPolMon->setText(QStringLiteral("1 234,5678"));
    EXPECT_TRUE(dialog.SpeedButton3->isEnabled());
    EXPECT_EQ(dialog.quantity(), Currency::fromDouble(2.5));
    EXPECT_EQ(dialog.price(), Currency::fromDouble(1234.568));   // three decimals
    // Focus is cleared first, so that setValue shows the formatted text with a no-break space and
    // the currency suffix.
    dialog.NewPolMon->clearFocus();
    dialog.NewPolMon->setValue(dialog.price());
    EXPECT_EQ(dialog.NewPolMon->text(), QStringLiteral("1\u00a0234,568 Kč"));
}

TEST_F(ItemDialogTest, CallerPresetsSetCaptionsAndLocks)
{
    Tnew_surovina edit(*dm, prompter);
    // A line being edited gets a different confirm caption and a locked name. Its preset name,
    // quantity and price already make the line complete.
    edit.prepare(NewSurovinaSetup::receiptEditLine(0, true, nullptr, QString(), QStringLiteral("Mouka"),
                                                   Currency::fromDouble(3), Currency::fromDouble(4), QStringLiteral("0")));
    EXPECT_EQ(edit.SpeedButton3->text(), QStringLiteral("&Upravit"));
    EXPECT_FALSE(edit.groupPanelShown());
    EXPECT_FALSE(edit.NewPolName->isEnabled());
    EXPECT_TRUE(edit.SpeedButton3->isEnabled());

    Tnew_surovina sale(*dm, prompter);
    sale.prepare(NewSurovinaSetup::saleLine(QStringLiteral("Voda"), Currency::fromDouble(1), Currency::fromDouble(8),
                                            QStringLiteral("0")));
    EXPECT_EQ(sale.SpeedButton1->text(), QStringLiteral("&Zrušit"));
    EXPECT_EQ(sale.Label3->text(), QStringLiteral("Prodej&ní cena /jed."));   // no VAT panel
    EXPECT_FALSE(sale.vatPanelShown());
}

TEST_F(ItemDialogTest, EnterMovesOnAndConfirmsFromTheVatListEscCancels)
{
    // The VAT panel is switched on here, so Enter in the price moves focus to the VAT list instead
    // of confirming.
    settings().setDphPl(true);
    Tnew_surovina dialog(*dm, prompter);
    dialog.prepare(NewSurovinaSetup::receiptFromStock(QStringLiteral("Mouka"), Currency::fromDouble(1),
                                                      Currency::fromDouble(2), QStringLiteral("0")));
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    dialog.NewPolMon->setFocus();
    QTest::keyClick(dialog.NewPolMon, Qt::Key_Return);
    EXPECT_TRUE(dialog.NewPolDPH->hasFocus());
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(dialog.NewPolDPH, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));

    // Escape rejects and hides the dialog from each of the three fields, even on a dialog that was
    // never prepared.
    for (const char *field : {"NewPolKs", "NewPolMon", "NewPolDPH"}) {
        Tnew_surovina d(*dm, prompter);
        d.show();
        QTest::keyClick(d.findChild<QWidget *>(QString::fromLatin1(field)), Qt::Key_Escape);
        EXPECT_EQ(d.result(), int(QDialog::Rejected)) << field;
        EXPECT_FALSE(d.isVisible()) << field;
    }
}

TEST_F(ItemDialogTest, EnterInThePriceConfirmsWithoutVatPanel)
{
    Tnew_surovina dialog(*dm, prompter);
    dialog.prepare(NewSurovinaSetup::receiptFromStock(QStringLiteral("Mouka"), Currency::fromDouble(1),
                                                      Currency::fromDouble(2), QStringLiteral("0")));
    dialog.show();
    QTest::keyClick(dialog.NewPolMon, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
}

TEST_F(ItemDialogTest, AddGroupButtonAddsAndSelectsTheNewGroup)
{
    addGroup(1, 1, QStringLiteral("Nápoje"));
    Tnew_surovina dialog(*dm, prompter);
    dialog.prepare(NewSurovinaSetup::receiptNewItem(1, openGroupList(*dm, 1), 0));
    // The name answer is queued before the click, because the add button asks for it through the
    // prompter.
    prompter.answerInput(QStringLiteral("Cukrovinky"));
    dialog.SpeedButton2->click();
    EXPECT_EQ(dialog.NewPolSkup->count(), 2);
    EXPECT_EQ(dialog.groupName(), QStringLiteral("Cukrovinky"));
    // The new group gets id 2, after the existing id 1 in warehouse 1, and it becomes the selected
    // entry.
    EXPECT_EQ(scalar(QStringLiteral("select id from %1 where skupina = 'Cukrovinky'").arg(table("skupiny.db"))),
              QStringLiteral("2"));
}

TEST_F(ItemDialogTest, GroupChooserNeedsANameAndAddsGroups)
{
    Tseznam_skupin chooser(*dm, prompter, openGroupList(*dm, 0), 0);
    chooser.fill();
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Skladové skupiny"));
    // The chooser starts with an empty warehouse, so its confirm button is disabled until a group
    // exists.
    EXPECT_FALSE(chooser.SpeedButton3->isEnabled());   // no groups yet
    prompter.answerInput(QStringLiteral("Koření"));
    chooser.SpeedButton2->click();
    EXPECT_EQ(chooser.groupName(), QStringLiteral("Koření"));
    EXPECT_TRUE(chooser.SpeedButton3->isEnabled());
    chooser.show();
    QTest::keyClick(chooser.NewPolSkup, Qt::Key_Return);
    EXPECT_EQ(chooser.result(), int(QDialog::Accepted));
}

TEST_F(ItemDialogTest, StockLimitDialogKeys)
{
    TMinMaxStavy dialog;
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    dialog.NewPolMinKs->setFocus();
    // Enter in the minimum only moves focus to the maximum, and Enter in the maximum accepts.
    QTest::keyClick(dialog.NewPolMinKs, Qt::Key_Return);
    EXPECT_TRUE(dialog.NewPolMaxKs->hasFocus());
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(dialog.NewPolMaxKs, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
}

// What users typed into the limits that used to be saved as 0.
TEST_F(ItemDialogTest, StockLimitDialogRefusesTextsThatAreNoNumber)
{
    // The texts cover extra separators, letters, a dot used as grouping, a unit suffix and a
    // 17-digit number.
    for (const char16_t *typed : {u"12,5,3", u"abc", u"1.234,5", u"10 ks", u"99999999999999999"}) {
        const QString text = QString::fromUtf16(typed);
        TMinMaxStavy dialog;
        // Raw value 50000 is the expected minimum after every refused text, so a refused entry
        // must leave the previous value in place.
        dialog.NewPolMinKs->setValue(Currency::fromRaw(50000));
        dialog.NewPolMaxKs->setValue(Currency::fromRaw(90000));
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        dialog.NewPolMinKs->setFocus();
        dialog.NewPolMinKs->selectAll();
        QTest::keyClicks(dialog.NewPolMinKs, text);
        EXPECT_FALSE(dialog.SpeedButton3->isEnabled()) << text.toStdString();
        dialog.NewPolMaxKs->setFocus();
        // Neither Enter in the maximum nor a click on the disabled button may accept while the
        // minimum text is invalid.
        QTest::keyClick(dialog.NewPolMaxKs, Qt::Key_Return);
        dialog.SpeedButton3->click();
        EXPECT_TRUE(dialog.isVisible()) << text.toStdString();
        EXPECT_NE(dialog.result(), int(QDialog::Accepted)) << text.toStdString();
        EXPECT_EQ(dialog.minimum(), Currency::fromRaw(50000)) << text.toStdString();

        dialog.NewPolMinKs->setFocus();
        dialog.NewPolMinKs->selectAll();
        QTest::keyClicks(dialog.NewPolMinKs, u"1 234,5"_s);
        EXPECT_TRUE(dialog.SpeedButton3->isEnabled());
        // Valid text then re-enables confirm. 1 234,5 equals raw 12345000, so one unit is 10000
        // raw and the earlier 50000 is 5.
        EXPECT_EQ(dialog.minimum(), Currency::fromRaw(12345000));
    }
}

} // namespace
