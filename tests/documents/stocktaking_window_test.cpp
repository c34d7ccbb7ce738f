/*
 * Drives the stocktaking window of warehouse 1 through its grid and buttons. It checks the working
 * table, the totals shown, the row colours, the questions asked and the stock written back on
 * closing. Each test hands its body to runLive, which runs it inside openCommand while the window
 * is shown; the scripted prompter answers questions in the order they were queued and records what
 * it showed. SetUp stocks milk 10, rolls 5 and butter 4 at purchase prices 20, 2 and 40, a book
 * total of 370. Values are read back from the tables as text with a decimal comma.
 */
#include "documents/inventura_hl_vozer.h"
#include "documents/inventura_logic.h"
#include "stocktakingfixture.h"

#include <QAbstractItemView>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace merkant;
using namespace merkant::documents;
using merkant::test::StockItem;

namespace {

// Grid column index of the counted quantity. Tests edit cells and check colours by this index.
constexpr int kCount = 5;   // "Skut. množ."

class StocktakingWindowTest : public test::DocumentsFixture {
protected:
    void SetUp() override
    {
        addItems(1, {{1, QStringLiteral("Mléko"), 10, 20, 25}, {2, QStringLiteral("Rohlík"), 5, 2, 3}, {3, QStringLiteral("Máslo"), 4, 40, 50}});
        // With printing on close switched off, closing asks only the one warning question.
        settings().setHlPrint(false);
        workspace->nextWarehouse = 1;
    }
    // Opens "Inventura skladu" and runs `body` while the window is shown.
    void runLive(const std::function<void(Tinventura_hl_vozer &)> &body)
    {
        // Set when the script runs, so the test fails if the command never showed the window.
        bool ran = false;
        dialogScript.push_back([&](QDialog &d) {
            auto *w = qobject_cast<Tinventura_hl_vozer *>(&d);
            EXPECT_NE(w, nullptr);
            if (!w) return 0;
            ran = true;
            w->show();
            body(*w);
            // The script returns the dialog's own result, so a close that accepts it inside the
            // body reaches openCommand as Accepted.
            const int result = w->result();
            w->hide();
            return result;
        });
        EXPECT_TRUE(workspace->openCommand(Command::Stocktaking));
        EXPECT_TRUE(ran);
    }
    // Types a count into the row's counted cell and confirms it with Enter.
    static void typeCount(Tinventura_hl_vozer &w, int row, const QString &text)
    {
        DBGrid *g = w.DBTableInventuraHl;
        g->setCurrentIndex(g->model()->index(row, kCount));
        g->edit(g->currentIndex());
        QLineEdit *editor = nullptr;   // closed editors linger until deleted later
        for (QLineEdit *e : g->findChildren<QLineEdit *>(QStringLiteral("CountEdit")))
            if (e->isVisible()) editor = e;
        // An ASSERT inside a void helper returns from typeCount only; the test body then carries
        // on.
        ASSERT_NE(editor, nullptr);
        // Typing over a selection replaces the count already shown instead of adding to it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();   // the editor commits through the event queue
    }
    static QColor background(Tinventura_hl_vozer &w, int row, int column)
    {
        return w.DBTableInventuraHl->model()->index(row, column).data(Qt::BackgroundRole).value<QColor>();
    }
    QString working(int id, const QString &column)
    {
        // Reads the working copy that the window edits, not the warehouse stock. Rows are matched
        // by id, so id 1 is milk.
        return scalar(QStringLiteral("select %1 from %2 where id = %3").arg(column, table(QStringLiteral("inventur_1.db"))).arg(id));
    }
};

TEST_F(StocktakingWindowTest, CountedBelowBookShowsTheDifferenceAndClosingSetsTheStock)
{
    runLive([&](Tinventura_hl_vozer &w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Inventura - Vozer prodejních položek"));
        EXPECT_EQ(w.NumInventur->text(), QStringLiteral("202600001"));
        EXPECT_EQ(w.DateTimePicker1->date(), QDate(2026, 12, 12));
        EXPECT_EQ(w.All0->text(), QStringLiteral("3"));
        EXPECT_EQ(w.All1->text(), QStringLiteral("370,00 Kč"));
        EXPECT_EQ(w.All3->text(), QStringLiteral("0,00 Kč"));

        typeCount(w, 0, QStringLiteral("8"));
        EXPECT_EQ(working(1, QStringLiteral("ks_sk")), QStringLiteral("8"));
        // Milk has 10 on the books and 8 counted, so the stored difference is 8 − 10 = −2.
        EXPECT_EQ(working(1, QStringLiteral("rozdil")), QStringLiteral("-2"));
        EXPECT_EQ(w.All1->text(), QStringLiteral("370,00 Kč"));
        EXPECT_EQ(w.All2->text(), QStringLiteral("330,00 Kč"));
        // The value after counting is 330, and the difference is −2·20 = −40 at purchase price.
        EXPECT_EQ(w.All3->text(), QStringLiteral("-40,00 Kč"));

        // The row turns light red; the counted column keeps its own colour.
        const QColor counted = w.palette().color(QPalette::ToolTipBase);
        // Columns 0 to 6 span the row. All of them take the negative colour except the counted
        // cell, which keeps the counted-cell colour.
        for (int c = 0; c < 7; ++c)
            EXPECT_EQ(background(w, 0, c), c == kCount ? counted : platformColor(kInventuraNegative)) << c;
        EXPECT_EQ(background(w, 1, 0), w.palette().color(QPalette::Base));
        typeCount(w, 2, QStringLiteral("4,5"));
        // Butter counted at 4,5 against 4 on the books is a surplus. Its row takes the positive
        // colour, and the total difference moves by 0,5·40 = +20, from −40 to −20.
        EXPECT_EQ(background(w, 2, 0), platformColor(kInventuraPositive));
        EXPECT_EQ(w.All3->text(), QStringLiteral("-20,00 Kč"));

        prompter.answer(Prompter::Yes);
        w.closeInventura();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    });
    // With "hl_print" off the irreversible step is the only question.
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text,
              QStringLiteral("** !! POZOR !! **\r\n\nChystáte se uzavřít inventuru hlavního skladu \"Vozer prodejních položek\".\r\n"
                             "Tato operace je nevratná, opravdu pokračovat ?"));
    EXPECT_EQ(prompter.shown()[0].caption, QStringLiteral("Varování"));
    EXPECT_EQ(prompter.shown()[0].icon, Prompter::Icon::Warning);
    // Closing writes every row's count into the warehouse table, including rows nobody edited.
    EXPECT_EQ(stockOf(1, 1), QStringLiteral("8"));
    EXPECT_EQ(stockOf(1, 2), QStringLiteral("5"));   // untouched: its book quantity written back
    EXPECT_EQ(stockOf(1, 3), QStringLiteral("4,5"));
    // Closing the stocktaking closes every open tab once.
    EXPECT_EQ(workspace->closeAllCount, 1);
    // Closing also closes the working data set and deletes the temporary file.
    EXPECT_FALSE(dm->Tinventura->isOpen());
    EXPECT_FALSE(QFile::exists(df() + QStringLiteral("inventur_tmp.db")));
}

TEST_F(StocktakingWindowTest, CountsThatAreNoNumberAreRefused)
{
    struct Case {
        const char *typed;
        const char *stored;
    };
    // Cases that still read 10 afterwards were refused: letters, two decimal commas, a number too
    // large, and exponent notation. A space as thousands separator and a decimal point are
    // accepted and stored with a comma, and zero is a valid count.
    const Case cases[] = {
        {"abc", "10"}, {"12,5,3", "10"}, {"99999999999999999999", "10"}, {"1e3", "10"},
        {"12,5", "12,5"}, {"1 234,5", "1234,5"}, {"0", "0"}, {"7.25", "7,25"},
    };
    runLive([&](Tinventura_hl_vozer &w) {
        for (const Case &c : cases) {
            typeCount(w, 0, QString::fromUtf8(c.typed));
            // A refused text keeps its editor open; moving on drops it.
            w.DBTableInventuraHl->setCurrentIndex(w.DBTableInventuraHl->model()->index(1, kCount));
            EXPECT_EQ(working(1, QStringLiteral("ks_sk")), QString::fromUtf8(c.stored)) << c.typed;
            // Restores the count to 10 so the next case starts from the same value.
            typeCount(w, 0, QStringLiteral("10"));
        }
    });
}

TEST_F(StocktakingWindowTest, DownOnTheLastRowAddsNoItem)
{
    runLive([&](Tinventura_hl_vozer &w) {
        DBGrid *g = w.DBTableInventuraHl;
        // Row 2 is the last one. Pressing Down past it must not append an empty record to the
        // grid, the data set or the working table.
        g->setCurrentIndex(g->model()->index(2, kCount));
        QTest::keyClick(g, Qt::Key_Down);
        QTest::keyClick(g, Qt::Key_Down);
        EXPECT_EQ(g->model()->rowCount(), 3);
        EXPECT_EQ(dm->Tinventura->recordCount(), 3);
        EXPECT_EQ(w.All0->text(), QStringLiteral("3"));
    });
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1").arg(table(QStringLiteral("inventur_1.db")))), QStringLiteral("3"));
}

TEST_F(StocktakingWindowTest, PrintingOnCloseAsksTwiceAndPrintsTheCounts)
{
    settings().setHlPrint(true);
    runLive([&](Tinventura_hl_vozer &w) {
        typeCount(w, 0, QStringLiteral("8"));
        prompter.answer(Prompter::Yes);
        // Two answers are queued: the first for the irreversible-close warning, the second for
        // whether to print.
        prompter.answer(Prompter::Yes);
        w.closeInventura();
    });
    ASSERT_EQ(prompter.shown().size(), 2u);
    EXPECT_EQ(prompter.shown()[1].text, QStringLiteral("Potvrzení\r\n\nVytisknout inventuru ?"));
    EXPECT_EQ(prompter.shown()[1].caption, QStringLiteral("Potvrzení"));
    EXPECT_EQ(prompter.shown()[1].icon, Prompter::Icon::Information);
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].caption, QStringLiteral("Inventura skladu"));
    // The preview receives one row per stock item, here 3.
    EXPECT_EQ(previews[0].rows, 3);
    EXPECT_EQ(stockOf(1, 1), QStringLiteral("8"));
}

TEST_F(StocktakingWindowTest, AnswerOtherThanYesChangesNothing)
{
    settings().setHlPrint(true);
    runLive([&](Tinventura_hl_vozer &w) {
        typeCount(w, 0, QStringLiteral("8"));
        // Refusing the warning leaves the window open, asks nothing more, keeps milk at 10 and
        // writes nothing into inventur.db.
        prompter.answer(Prompter::No);
        w.closeInventura();
        EXPECT_TRUE(w.isVisible());
    });
    EXPECT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(stockOf(1, 1), QStringLiteral("10"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1").arg(table(QStringLiteral("inventur.db")))), QStringLiteral("0"));
}

TEST_F(StocktakingWindowTest, ClosingTheWindowKeepsStockAndANewStocktakingStartsFromIt)
{
    runLive([&](Tinventura_hl_vozer &w) {
        typeCount(w, 0, QStringLiteral("8"));
        w.ButZavrit->click();
        EXPECT_EQ(w.result(), QDialog::Rejected);
    });
    // Rejecting through the close button leaves the warehouse stock at its book value.
    EXPECT_EQ(stockOf(1, 1), QStringLiteral("10"));
    // A second run starts with the same number and with a working copy rebuilt from stock, so the
    // earlier count of 8 is gone.
    runLive([&](Tinventura_hl_vozer &w) {
        EXPECT_EQ(w.NumInventur->text(), QStringLiteral("202600001"));
        EXPECT_EQ(working(1, QStringLiteral("ks_sk")), QStringLiteral("10"));
        EXPECT_EQ(w.All3->text(), QStringLiteral("0,00 Kč"));
    });
}

TEST_F(StocktakingWindowTest, EmptyWarehouseIsRefused)
{
    // Warehouse 2 has no items in this fixture.
    workspace->nextWarehouse = 2;
    EXPECT_TRUE(workspace->openCommand(Command::Stocktaking));
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("Nelze provádět inventuru u prázdného skladu !"));
    EXPECT_EQ(prompter.shown()[0].caption, QStringLiteral("Potvrzení"));
    // openCommand still reports success. The refusal only shows the message and closes no tabs.
    EXPECT_EQ(workspace->closeAllCount, 0);
}

TEST_F(StocktakingWindowTest, FailureHalfwayLeavesEveryTableAsItWasAndTheWindowOpen)
{
    // Makes the close fail with a database error when it reaches item 1.
    module->beforeCloseItem = [](int item) {
        if (item == 1) throw DbError(QStringLiteral("disk full"));
    };
    runLive([&](Tinventura_hl_vozer &w) {
        typeCount(w, 0, QStringLiteral("8"));
        typeCount(w, 2, QStringLiteral("1"));
        const QStringList files = QDir(resolvePath(df())).entryList({QStringLiteral("*.db")}, QDir::Files);
        // Each .db file in the data folder is snapshotted by content before closing, so it can be
        // compared byte for byte afterwards.
        std::map<QString, QByteArray> before;
        for (const QString &f : files) before[f] = fileBytes(f);

        prompter.answer(Prompter::Yes);
        w.closeInventura();

        EXPECT_NE(w.result(), QDialog::Accepted);
        ASSERT_NE(prompter.last(), nullptr);
        EXPECT_EQ(prompter.last()->text, QStringLiteral("Chyba v úpravě skladu !"));
        EXPECT_EQ(prompter.last()->caption, QStringLiteral("Varování"));
        EXPECT_EQ(prompter.last()->icon, Prompter::Icon::Error);
        // Releases the database's files before the folder is listed and read again.
        dm->db().releaseFiles();
        EXPECT_EQ(QDir(resolvePath(df())).entryList({QStringLiteral("*.db")}, QDir::Files), files);
        for (const QString &f : files) EXPECT_TRUE(fileBytes(f) == before[f]) << f.toStdString();
        // The entered count stays in the grid, so the same window can try again.
        EXPECT_EQ(w.DBTableInventuraHl->model()->index(0, kCount).data().toString(), QStringLiteral("8"));

        // Once the cause is gone the same window closes the stocktaking.
        module->beforeCloseItem = nullptr;
        prompter.answer(Prompter::Yes);
        w.closeInventura();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    });
    EXPECT_EQ(stockOf(1, 1), QStringLiteral("8"));
    // After the retry, both counted items are written and inventur.db holds one row per item, 3 in
    // all.
    EXPECT_EQ(stockOf(1, 3), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1").arg(table(QStringLiteral("inventur.db")))), QStringLiteral("3"));
}

} // namespace
