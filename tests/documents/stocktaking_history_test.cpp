/*
 * Tests closing a stocktaking of warehouse 1 and viewing it in the history. SetUp adds three items
 * and two archived stocktakings. Dialogs are driven by scripts queued in dialogScript before the
 * command that opens them, and results are checked in the inventur.db archive, the history list,
 * the read-only history view and its print preview. The last test runs InventuraClose directly,
 * makes it throw part way and compares every .db file byte for byte with its earlier copy.
 */
#include "documents/history_list.h"
#include "documents/inventura_hl_vozer.h"
#include "documents/inventura_logic.h"
#include "stocktakingfixture.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace merkant;
using namespace merkant::documents;

namespace {

class StocktakingHistoryTest : public test::DocumentsFixture {
protected:
    void SetUp() override
    {
        // Stocks of 10, 5 and 4 at prices 20, 2 and 40 give the stock value 200 + 10 + 160 = 370
        // seen in the totals.
        addItems(1, {{1, QStringLiteral("Mléko"), 10, 20, 25}, {2, QStringLiteral("Rohlík"), 5, 2, 3}, {3, QStringLiteral("Máslo"), 4, 40, 50}});
        settings().setHlPrint(false);
        // Two stocktakings closed earlier this year, one of another warehouse.
        archive(0, 202600001, QStringLiteral("2026-03-01"));
        archive(1, 202600002, QStringLiteral("2026-06-30"));
    }
    // Inserts one archived row of item 9 under the given warehouse and number, turning the ISO
    // date into the dd.MM.yyyy form the table holds.
    void archive(int w, qint64 number, const QString &isoDate)
    {
        dm->db().execute(QStringLiteral("insert into %1 values(9, 'Starý', 1, 2, 3, 3, 0, 21, %2, %3, '%4')")
                             .arg(table(QStringLiteral("inventur.db")))
                             .arg(w)
                             .arg(number)
                             .arg(QDate::fromString(isoDate, Qt::ISODate).toString(QStringLiteral("dd.MM.yyyy"))));
    }
    // The history list's script: picks the item captioned with `number`.
    std::function<int(QDialog &)> pick(const QString &number)
    {
        // Selects every entry whose caption starts with the number, then clicks ButOtevrit only if
        // it exists and is enabled. Either way the dialog's result is returned.
        return [number](QDialog &d) {
            auto *list = d.findChild<QListWidget *>(QStringLiteral("HistoryList"));
            EXPECT_NE(list, nullptr);
            for (int i = 0; list && i < list->count(); ++i)
                if (list->item(i)->text().startsWith(number)) list->item(i)->setSelected(true);
            auto *open = d.findChild<QPushButton *>(QStringLiteral("ButOtevrit"));
            if (open && open->isEnabled()) open->click();
            return d.result();
        };
    }
};

TEST_F(StocktakingHistoryTest, ArchiveCarriesNumberAndDateAndTheHistoryShowsTheSameTotals)
{
    // A staging table left by a close that was interrupted is replaced.
    dm->db().execute(QStringLiteral("create table %1 (x integer)").arg(table(QStringLiteral("inventur_tmp.db"))));
    QStringList liveTotals;
    workspace->nextWarehouse = 1;
    dialogScript.push_back([&](QDialog &d) {
        auto &w = dynamic_cast<Tinventura_hl_vozer &>(d);
        // Numbers 202600001 and 202600002 are already archived, one of them in another warehouse,
        // and the new stocktaking gets 202600003.
        EXPECT_EQ(w.NumInventur->text(), QStringLiteral("202600003"));
        w.DateTimePicker1->setDate(QDate(2026, 12, 10));
        dm->Tinventura->first();
        // Item 1 is counted at 8 instead of 10, and record 2 at 4.25; the archive below shows that
        // record to be item 3.
        dm->Tinventura->setValue(dm->Tinventura->fieldIndex(QStringLiteral("ks_sk")), 8.0);
        dm->Tinventura->setRecNo(2);
        dm->Tinventura->setValue(dm->Tinventura->fieldIndex(QStringLiteral("ks_sk")), 4.25);
        dm->Tinventura->first();
        liveTotals = {w.All0->text(), w.All1->text(), w.All2->text(), w.All3->text()};
        prompter.answer(Prompter::Yes);
        w.closeInventura();
        return w.result();
    });
    ASSERT_TRUE(workspace->openCommand(Command::Stocktaking));
    // The counted value 8 × 20 + 5 × 2 + 4.25 × 40 = 340 against 370 gives the difference −30.
    EXPECT_EQ(liveTotals, (QStringList{QStringLiteral("3"), QStringLiteral("370,00 Kč"), QStringLiteral("340,00 Kč"),
                                       QStringLiteral("-30,00 Kč")}));
    // Each item is archived with its stock, count, difference (−2, 0 and 0.25), warehouse, number
    // and chosen date. The staging table file is gone afterwards.
    EXPECT_EQ(rows(QStringLiteral("select id, ks, ks_sk, rozdil, vozer_id, inv_id, datum from %1 where inv_id = 202600003")
                       .arg(table(QStringLiteral("inventur.db")))),
              (QStringList{QStringLiteral("1|10|8|-2|1|202600003|10.12.2026"), QStringLiteral("2|5|5|0|1|202600003|10.12.2026"),
                           QStringLiteral("3|4|4,25|0,25|1|202600003|10.12.2026")}));
    EXPECT_FALSE(QFile::exists(df() + QStringLiteral("inventur_tmp.db")));

    dialogScript.push_back(pick(QStringLiteral("202600003")));
    ASSERT_TRUE(workspace->openCommand(Command::StocktakingHistory));
    auto *view = qobject_cast<Tinventura_hl_vozer *>(workspace->activeForm());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(workspace->captions.last(), QStringLiteral("Inventura - historie"));
    // The same form opens in its History role, with closing hidden, the date fixed and column 5
    // not editable.
    EXPECT_EQ(view->role(), Tinventura_hl_vozer::Role::History);
    EXPECT_EQ(view->NumInventur->text(), QStringLiteral("202600003"));
    EXPECT_EQ((QStringList{view->All0->text(), view->All1->text(), view->All2->text(), view->All3->text()}), liveTotals);
    EXPECT_FALSE(view->ButUzavrit->isVisible());
    EXPECT_FALSE(view->DateTimePicker1->isEnabled());
    EXPECT_EQ(view->DateTimePicker1->date(), QDate(2026, 12, 10));
    EXPECT_FALSE(view->DBTableInventuraHl->model()->flags(view->DBTableInventuraHl->model()->index(0, 5)) & Qt::ItemIsEditable);
    EXPECT_EQ(view->DBTableInventuraHl->model()->rowCount(), 3);

    // Its print-out covers the archived rows of that stocktaking only.
    view->printInventura();
    ASSERT_EQ(previews.size(), 1u);
    // Only the three rows of 202600003 are previewed, not the older archive rows, and Qtisky is
    // closed after printing.
    EXPECT_EQ(previews[0].rows, 3);
    EXPECT_FALSE(dm->Qtisky->isOpen());
}

TEST_F(StocktakingHistoryTest, HistoryListOfAWarehouseShowsItsStocktakingsOnly)
{
    QStringList shown;
    dialogScript.push_back([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Historie inventur skladů"));
        EXPECT_EQ(d.findChild<QLabel *>(QStringLiteral("LabName"))->text(), QStringLiteral("&Seznam inventur - Vozer prodejních položek"));
        auto *list = d.findChild<QListWidget *>(QStringLiteral("HistoryList"));
        for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
        return static_cast<int>(QDialog::Rejected);
    });
    workspace->nextWarehouse = 1;
    EXPECT_FALSE(workspace->openCommand(Command::StocktakingHistory));
    // Only warehouse 1's archived stocktaking is listed, captioned by number and date, and
    // rejecting the dialog opens no tab.
    EXPECT_EQ(shown, QStringList{QStringLiteral("202600002 30.06.2026")});
    EXPECT_EQ(workspace->tabCount(), 0);
}

TEST_F(StocktakingHistoryTest, CloseFailingHalfwayKeepsArchiveAndStockByteForByte)
{
    PrepareInventuraTable(*dm, 1);
    // One counted difference is written so that the close has something to archive.
    dm->db().execute(QStringLiteral("update %1 set ks_sk = 0, rozdil = -10 where id = 1").arg(table(QStringLiteral("inventur_1.db"))));
    dm->db().releaseFiles();
    const QStringList files = QDir(resolvePath(df())).entryList({QStringLiteral("*.db")}, QDir::Files);
    std::map<QString, QByteArray> before;
    for (const QString &f : files) before[f] = fileBytes(f);

    InventuraClose close(*dm, 1, QStringLiteral("202600003"), QDate(2026, 12, 12));
    std::vector<int> progress;
    close.progress = [&](int done, int) { progress.push_back(done); };
    // beforeItem throws DbError as item 2 is about to be handled, after progress has been reported
    // for 0, 1 and 2.
    close.beforeItem = [](int item) {
        if (item == 2) throw DbError(QStringLiteral("disk full"));
    };
    EXPECT_THROW(close.run(), DbError);
    EXPECT_EQ(progress, (std::vector<int>{0, 1, 2}));   // two items were already rewritten inside
    dm->db().releaseFiles();
    // No file was added or removed and each matches its earlier bytes, so the work already done
    // inside was undone.
    EXPECT_EQ(QDir(resolvePath(df())).entryList({QStringLiteral("*.db")}, QDir::Files), files);
    for (const QString &f : files) EXPECT_TRUE(fileBytes(f) == before[f]) << f.toStdString();
}

} // namespace
