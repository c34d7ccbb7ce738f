/*
 * Checks the history list dialog on its own and through the commands. It covers which documents
 * are listed, how the current-year box filters them and where that choice is kept, and how
 * selection gates Otevřít and the Enter key. It also covers a sales table that cannot be read.
 * Direct tests fill module->uppList from receiptHistoryList or saleHistoryList before building the
 * dialog, because the dialog lists from it. Command tests instead queue scripts made by look,
 * which record what the dialog showed when it opened.
 */
#include "documents/history_list.h"
#include "stocktakingfixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace merkant;
using namespace merkant::documents;
using merkant::test::DocLine;

namespace {

class HistoryListTest : public test::DocumentsFixture {
protected:
    // Writes `lines` separate lines under one number with item ids 10, 11 and on, so a multi-line
    // receipt must still come out as a single list item.
    void receipt(int w, qint64 number, const QString &date, int lines = 1)
    {
        for (int i = 0; i < lines; ++i) addReceiptLines({{w, 10 + i, QStringLiteral("Mouka"), 2, 15, number, date, 1}});
    }
    static QStringList captions(const Tseznam_historie &list)
    {
        QStringList out;
        for (int i = 0; i < list.HistoryList->count(); ++i) out << list.HistoryList->item(i)->text();
        return out;
    }
    // What the list showed when a command opened it, and the box's state then.
    struct Seen {
        QStringList items;
        bool actualYear = false;
    };
    // The snapshot is taken before `then` runs, so it records the opening state even when `then`
    // clicks the box. Seen is captured by reference and must outlive the script's use.
    std::function<int(QDialog &)> look(Seen &seen, std::function<void(Tseznam_historie &)> then = {})
    {
        return [&seen, then](QDialog &d) {
            auto &list = dynamic_cast<Tseznam_historie &>(d);
            seen.items = captions(list);
            seen.actualYear = list.ChbAktualniRok->isChecked();
            if (then) then(list);
            return list.result();
        };
    }
};

TEST_F(HistoryListTest, CurrentYearInJanuaryLeavesOutDecember)
{
    // On 5 January 2027 with the box on, the 30.12.2026 receipt falls outside the current year.
    clock.set(QDateTime(QDate(2027, 1, 5), QTime(8, 0)));
    receipt(1, 202600417, QStringLiteral("30.12.2026"));
    receipt(1, 202700001, QStringLiteral("04.01.2027"));
    receipt(0, 202700002, QStringLiteral("05.01.2027"));   // another warehouse
    addReceiptLines({{1, 1, QStringLiteral("Nezaúčtovaná"), 1, 1, 0, QString(), 0}});   // the pending receipt
    settings().setHistoryActualYear(true);
    // Only warehouse 1 is listed, so the warehouse-0 receipt never shows, and the pending receipt
    // with number 0 is absent in both modes.
    module->uppList = receiptHistoryList(*dm, 1, clock.year());
    Tseznam_historie list(*context, *module);
    EXPECT_TRUE(list.ChbAktualniRok->isChecked());
    EXPECT_EQ(captions(list), QStringList{QStringLiteral("202700001 04.01.2027")});
    // Clearing the box refilters at once, without reopening the dialog.
    list.ChbAktualniRok->click();
    EXPECT_EQ(captions(list), (QStringList{QStringLiteral("202600417 30.12.2026"), QStringLiteral("202700001 04.01.2027")}));
    // The keys follow the shown items, one number per item in the same order.
    EXPECT_EQ(module->keys.first, (QStringList{QStringLiteral("202600417"), QStringLiteral("202700001")}));
    EXPECT_EQ(module->keys.flag, -1);
}

TEST_F(HistoryListTest, TwoReceiptsOfOneDayAreTwoItemsInNumberOrder)
{
    // Numbers are inserted out of order with 3 and 2 lines. The list has one item per number,
    // sorted by number, not by insertion order.
    receipt(2, 202600012, QStringLiteral("12.12.2026"), 3);
    receipt(2, 202600011, QStringLiteral("12.12.2026"), 2);
    receipt(2, 202600009, QStringLiteral("01.12.2026"));
    module->uppList = receiptHistoryList(*dm, 2, clock.year());
    Tseznam_historie list(*context, *module);
    EXPECT_EQ(captions(list), (QStringList{QStringLiteral("202600009 01.12.2026"), QStringLiteral("202600011 12.12.2026"),
                                           QStringLiteral("202600012 12.12.2026")}));
    EXPECT_FALSE(list.ButOtevrit->isEnabled());

    // Choosing enables "Otevřít" and gives the number; Enter then opens.
    list.show();
    list.HistoryList->item(1)->setSelected(true);
    EXPECT_TRUE(list.ButOtevrit->isEnabled());
    // documentNumber comes from the selected item, here the second one.
    EXPECT_EQ(list.documentNumber(), 202600011);
    QTest::keyClick(list.HistoryList, Qt::Key_Return);
    EXPECT_EQ(list.result(), QDialog::Accepted);
    // Clearing the selection disables the button again.
    list.HistoryList->clearSelection();
    EXPECT_FALSE(list.ButOtevrit->isEnabled());
}

TEST_F(HistoryListTest, EmptyHistoryOpensNothing)
{
    module->uppList = saleHistoryList(*dm, clock.year());
    Tseznam_historie list(*context, *module);
    list.show();
    EXPECT_EQ(list.HistoryList->count(), 0);
    // With no item, Enter does not accept and the dialog stays open; only Escape closes it, as
    // rejected.
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_TRUE(list.isVisible());
    QTest::keyClick(&list, Qt::Key_Escape);
    EXPECT_FALSE(list.isVisible());
    EXPECT_EQ(list.result(), QDialog::Rejected);
}

TEST_F(HistoryListTest, YearChoiceIsSharedBetweenKindsOfDocuments)
{
    receipt(0, 202600001, QStringLiteral("02.02.2026"));
    addSaleLines({{0, 1, QStringLiteral("Chléb"), 1, 30, 202500044, QStringLiteral("31.12.2025"), 1},
                  {1, 2, QStringLiteral("Pivo"), 2, 25, 202600005, QStringLiteral("02.01.2026"), 1}});
    Seen receipts, sales, again;
    // The three scripts answer the three commands below in order. Each rejects, so every
    // openCommand returns false.
    dialogScript.push_back(look(receipts, [](Tseznam_historie &l) {
        EXPECT_EQ(l.windowTitle(), QStringLiteral("Historie příjmu zboží na sklad"));
        EXPECT_EQ(l.LabName->text(), QStringLiteral("&Seznam příjemek - Vozer výrobních položek"));
        l.ChbAktualniRok->click();
        l.reject();
    }));
    dialogScript.push_back(look(sales, [](Tseznam_historie &l) {
        EXPECT_EQ(l.windowTitle(), QStringLiteral("Historie prodeje zboží ze skladu"));
        EXPECT_EQ(l.LabName->text(), QStringLiteral("&Seznam prodejek"));
        l.ChbAktualniRok->click();
        l.reject();
    }));
    dialogScript.push_back(look(again));
    EXPECT_FALSE(workspace->openCommand(Command::ReceiptHistory));
    EXPECT_FALSE(workspace->openCommand(Command::SaleHistory));
    EXPECT_FALSE(workspace->openCommand(Command::SaleHistory));
    EXPECT_FALSE(receipts.actualYear);
    EXPECT_TRUE(sales.actualYear);   // as the receipt history left it
    // With the box on, the 2025 sale drops out and only the 2026 one remains.
    EXPECT_EQ(sales.items, QStringList{QStringLiteral("202600005 02.01.2026")});
    EXPECT_FALSE(again.actualYear);
    // After the sales list's click the box is off again, so both years show.
    EXPECT_EQ(again.items, (QStringList{QStringLiteral("202500044 31.12.2025"), QStringLiteral("202600005 02.01.2026")}));
    // The setting keeps the state the last dialog left.
    EXPECT_FALSE(settings().historyActualYear());
}

TEST_F(HistoryListTest, TableThatCannotBeReadLeavesTheListEmpty)
{
    QFile file(resolvePath(df() + QStringLiteral("prodej.db")));
    // The database lets go of its files before the table file is truncated and filled with text
    // that is no table.
    dm->db().releaseFiles();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a table");
    file.close();
    module->uppList = saleHistoryList(*dm, clock.year());
    Tseznam_historie list(*context, *module);
    EXPECT_EQ(list.HistoryList->count(), 0);
    EXPECT_FALSE(list.ButOtevrit->isEnabled());
    // The failure is reported once through the prompter, leaving an empty list with Otevřít
    // disabled.
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Chyba při otevírání databáze !")});
}

} // namespace
