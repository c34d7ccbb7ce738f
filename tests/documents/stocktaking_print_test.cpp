/*
 * Prints the stocktaking of warehouse 1 from the live window, turns the saved PDF back into text
 * with pdftotext, and checks the counted sheet and the blank counting sheet line by line.
 * printLive queues a dialog script that enters a count of 8 on the first row and then presses one
 * of the two print actions. The preview hook saves the report as a PDF in the temporary folder,
 * and pdfPages reads that PDF back. Lines are compared after their whitespace is collapsed, so
 * each expected line lists its cells separated by single spaces.
 */
#include "documents/inventura_hl_vozer.h"
#include "reports/reportoutput.h"
#include "stocktakingfixture.h"

#include <QProcess>
#include <QRegularExpression>

using namespace merkant;
using namespace merkant::documents;
using merkant::test::StockItem;

namespace {

// The text of a PDF as `pdftotext -layout` gives it, runs of spaces made one
// per line; pages are separated by form feeds.
QStringList pdfPages(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    // The wait is capped at a minute. If pdftotext cannot start, the output is empty, the single
    // empty piece is dropped below, and the page-count assertions fail instead of the test
    // hanging.
    p.waitForFinished(60000);
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    // No-break and narrow no-break spaces become plain spaces, so simplified() below collapses
    // them together with the ordinary ones.
    text.replace(QChar(0x00A0), u' ').replace(QChar(0x202F), u' ');
    QStringList pages = text.split(u'\f');
    // A trailing form feed leaves an empty last piece. It is dropped so that the list size equals
    // the page count.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    for (QString &page : pages) {
        QStringList lines = page.split(u'\n');
        for (QString &l : lines) l = l.simplified();
        page = lines.join(u'\n');
    }
    return pages;
}

// This is a whole-line match, so a header has to match all its cells in order; appearing inside a
// longer line does not count.
bool hasLine(const QString &page, const QString &line) { return page.split(u'\n').contains(line); }

class StocktakingPrintTest : public test::DocumentsFixture {
protected:
    // Prints from the live window with "Tisk inventury" or the blank sheet;
    // the preview writes a PDF instead and its pages are returned.
    QStringList printLive(bool blank)
    {
        const QString file = m_dir.filePath(QStringLiteral("print.pdf"));
        // The lambda captures file by reference. That is fine because the hook only runs while
        // openCommand below is executing, within this call.
        onPreview = [&](const BandReport &report, const ResultSet &rows) {
            QString error;
            EXPECT_TRUE(saveReportPdf(report, rows, file, &error)) << error.toStdString();
        };
        workspace->nextWarehouse = 1;
        dialogScript.push_back([&](QDialog &d) {
            auto &w = dynamic_cast<Tinventura_hl_vozer &>(d);
            DataSet &t = *dm->Tinventura;
            t.first();
            // The first row is counted as 8 before printing. The blank sheet still prints the book
            // quantity, which is why its first line reads 1,0000 for item 1.
            t.setValue(t.fieldIndex(QStringLiteral("ks_sk")), 8.0);
            t.post();
            if (blank) w.printBlank();
            else w.printInventura();
            return 0;
        });
        EXPECT_TRUE(workspace->openCommand(Command::Stocktaking));
        return pdfPages(file);
    }
};

TEST_F(StocktakingPrintTest, StocktakingPrintShowsCountsAndTotalsAtBothPrices)
{
    addItems(1, {{1, QStringLiteral("Mléko"), 10, 20, 25, 15}, {2, QStringLiteral("Rohlík"), 5, 2, 3}, {3, QStringLiteral("Máslo"), 4, 40, 50}});
    for (bool vat : {true, false}) {
        SCOPED_TRACE(vat);
        settings().setDphPl(vat);
        const QStringList pages = printLive(false);
        ASSERT_EQ(pages.size(), 1);
        const QString &p = pages[0];
        EXPECT_TRUE(p.contains(QStringLiteral("Inventura skladu - Vozer prodejních položek"))) << p.toStdString();
        EXPECT_TRUE(p.contains(QStringLiteral("Číslo: 202600001")));
        EXPECT_TRUE(p.contains(QStringLiteral("strana 1")));
        EXPECT_TRUE(p.contains(QStringLiteral("tisknuto dne 12.12.2026")));
        const QString header = vat ? QStringLiteral("Kód Název položky DPH % Nák. cena Prod. cena Skladem Skutečný stav Rozdíl")
                                   : QStringLiteral("Kód Název položky Nák. cena Prod. cena Skladem Skutečný stav Rozdíl");
        EXPECT_TRUE(hasLine(p, header)) << p.toStdString();
        // Only milk carries a VAT rate of 15. With the setting off, the rate cell disappears from
        // the row as well as from the header.
        EXPECT_TRUE(hasLine(p, vat ? QStringLiteral("1 Mléko 15 20,00 25,00 10,0000 8,0000 -2,0000")
                                   : QStringLiteral("1 Mléko 20,00 25,00 10,0000 8,0000 -2,0000")))
            << p.toStdString();
        EXPECT_TRUE(hasLine(p, QStringLiteral("Nákupní ceny Prodejní ceny")));
        // Book totals are 10·20 + 5·2 + 4·40 = 370 at purchase prices and 10·25 + 5·3 + 4·50 = 465
        // at sale prices. Counting 8 milk lowers them by 2·20 and 2·25, to 330 and 415. The totals
        // are the same whether or not the VAT column is shown.
        EXPECT_TRUE(hasLine(p, QStringLiteral("Celkem před inventurou v Kč 370,00 Kč Celkem před inventurou v Kč 465,00 Kč")));
        EXPECT_TRUE(hasLine(p, QStringLiteral("Celkem po inventuře v Kč 330,00 Kč Celkem po inventuře v Kč 415,00 Kč")));
        EXPECT_TRUE(hasLine(p, QStringLiteral("Rozdíl -40,00 Kč Rozdíl -50,00 Kč")));
        EXPECT_TRUE(hasLine(p, QStringLiteral("Počet položek skladu 3")));
    }
}

TEST_F(StocktakingPrintTest, BlankSheetOf120ItemsPrintsTwoColumnsPerPage)
{
    std::vector<StockItem> items;
    // Item i is stocked i times. Names are zero-padded to three digits so the regular expression
    // below can read the number back.
    for (int i = 1; i <= 120; ++i) items.push_back({i, QStringLiteral("Položka %1").arg(i, 3, 10, QLatin1Char('0')), double(i), 1, 2});
    addItems(1, items);
    const QStringList pages = printLive(true);
    ASSERT_EQ(pages.size(), 2) << pages.join(QStringLiteral("\n=====\n")).toStdString();
    static const QRegularExpression name(QStringLiteral("Položka (\\d{3})"));
    QStringList seen;
    for (const QString &page : pages) {
        EXPECT_TRUE(page.contains(QStringLiteral("Inventura skladu - Vozer prodejních položek")));
        EXPECT_TRUE(page.contains(QStringLiteral("Číslo: 202600001")));
        EXPECT_TRUE(hasLine(page, QStringLiteral("Kód Název položky Množství skladem Skutečný stav Kód Název položky Množství skladem Skutečný stav")))
            << page.toStdString();
        EXPECT_TRUE(hasLine(page, QStringLiteral("kg, l, m kg, l, m kg, l, m kg, l, m")));
        for (const QString &line : page.split(u'\n'))
            for (auto it = name.globalMatch(line); it.hasNext();) seen << it.next().captured(1);
    }
    // The first page is full: two items on every line, the second column
    // continuing where the first ended.
    const QString first = pages[0];
    // The number of lines holding two items is the number of rows per column. The first line must
    // then pair item 001 with item rows+1; with 40 rows, for example, it pairs item 001 with item
    // 041.
    int twoOnALine = 0;
    for (const QString &line : first.split(u'\n')) {
        const auto n = line.count(QStringLiteral("Položka "));
        EXPECT_TRUE(n == 0 || n == 2) << line.toStdString();
        if (n == 2) ++twoOnALine;
    }
    EXPECT_GE(twoOnALine, 30);
    EXPECT_TRUE(first.contains(QStringLiteral("1 Položka 001 1,0000 %1 Položka %2").arg(twoOnALine + 1).arg(twoOnALine + 1, 3, 10, QLatin1Char('0'))))
        << first.toStdString();
    EXPECT_EQ(seen.size(), 120);
    // The count of all 120 items is checked on the second, last page.
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Celkem surovin skladem: 120")));
}

} // namespace
