/*
 * Tests the receipt list print end to end. The fixture creates the storage tables in a temporary
 * data folder with two suppliers and inserts receipt lines. Each test prepares the print list from
 * SQL arguments, saves it as a PDF and reads the text back through pdftotext. The checks cover the
 * title band with its supplier box, the column and page headers, masked row values, the summary
 * line, page breaks, wrapped names, cut notes, unmatched supplier codes and a refused statement.
 * The last tests change the template directly on the report object.
 */
#include "reports/tisk_prijem_surovin.h"

#include "reports/reportlayout.h"
#include "reports/reportoutput.h"
#include "reporttestutil.h"
#include "storage/dberror.h"
#include "storage/schema.h"
#include "storage/sqlengine.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

using namespace merkant;
using merkant::test::lineWith;
using merkant::test::makeRows;
using merkant::test::pdfPages;
using merkant::test::pdfText;

namespace {

// A fixed print date keeps the page footer text the same on every run.
const QDate kPrintDate(2024, 3, 5);

// A data folder with the tables, one supplier and a pending receipt.
class PrintListTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Database db;
    QString df;
    BaseSqlTexts base;

    void SetUp() override
    {
        test::app();
        df = dir.path() + "/sklady/";
        // InitStorage creates the tables under df and returns the SQL texts; base[3] serves below
        // as the list statement.
        base = InitStorage(db, df, MarginRules{});
        // Supplier 7 has every contact field filled and is the supplier of every inserted line.
        db.execute("insert into '" + df + "dodavatele.db' (id, firma, jmeno, prijmeni, ulice, psc, mesto, ico, dic, telefon, "
                   "mobil, poznamky) values (7, 'Mlýn Dobrá s.r.o.', 'Jan', 'Novák', 'Polní 12', '110 00', 'Praha', "
                   "'12345678', 'CZ12345678', '222 333 444', '777 888 999', 'Dodává jen ve středu')");
        // Supplier 8 has no first name, surname, numbers or notes, for the box without a contact
        // person.
        db.execute("insert into '" + df + "dodavatele.db' (id, firma, ulice, psc, mesto) values (8, 'Bez kontaktu', "
                   "'Dlouhá 1', '602 00', 'Brno')");
    }

    void addLine(int id, const QString &name, double ks, double price, int dph)
    {
        // Every line goes to vozer 1 with supplier 7 and pr_id 0, the keys the statement in
        // receiptArgs filters on. Numbers are written with four decimals, and the name goes
        // through sqlQuote so that quotes inside it stay text.
        db.execute(QString("insert into '%1prijem_hl_vozer.db' (vozer_id, sur_id, sur_name, dod_id, pr_id, ks, in_mon, dph, "
                           "druh) values (1, %2, %3, 7, 0, %4, %5, %6, 0)")
                       .arg(df)
                       .arg(id)
                       .arg(sqlQuote(name))
                       .arg(ks, 0, 'f', 4)
                       .arg(price, 0, 'f', 4)
                       .arg(dph));
    }

    PrintListArgs receiptArgs(const QString &code = "7") const
    {
        PrintListArgs a;
        a.header = true;
        // The empty second sum must print nothing; the others total the quantity and the quantity
        // times price.
        a.sums = {"SUM(ks)", "", "SUM(ks * in_mon)"};
        a.captions = {"Kód položky", "Název položky", "Množství", "Cena / jed.", "Cena celkem", "DPH"};
        a.fields = {"sur_id", "sur_name", "ks", "in_mon", "sm", "dph"};
        a.statement = base[3] + " where vozer_id = 1 and pr_id = 0 ";
        a.title = "Příjem položek na: Vozer prodejních položek";
        // In order: the supplier's receipt number, the receipt number, the supplier code and the
        // receipt date, as the title band checks show.
        a.headerValues = {"FV-2024/118", "202400017", code, "04.03.2024"};
        return a;
    }

    // Renders through PrintList's preparation and returns the PDF's text.
    QString render(const PrintListArgs &args, bool vat = true, const QString &name = "list.pdf")
    {
        // Throws DbError if the statement is refused, before any PDF is written.
        PreparedPrintList p = preparePrintList(db, df, vat, args, kPrintDate);
        const QString file = dir.filePath(name);
        QString error;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_TRUE(p.report->savePdf(*p.rows, file, &error)) << error.toStdString();
        return pdfText(file);
    }
};

TEST_F(PrintListTest, ReceiptPrintsHeaderColumnsMaskedValuesAndSums)
{
    addLine(101, "Mouka hladká", 1250, 12.5, 15);
    addLine(102, "Cukr krupice", 2.5, 1999.995, 21);
    addLine(103, "Droždí", -3, 4.2, 0);
    const QString text = render(receiptArgs());
    // Three short lines fit on a single page.
    ASSERT_EQ(pdfPages(text).size(), 1);

    EXPECT_EQ(lineWith(text, "Příjem položek na"), "Příjem položek na: Vozer prodejních položek");
    EXPECT_EQ(lineWith(text, "strana"), "strana 1 tisknuto dne 05.03.2024");
    // the title band: supplier box, numbers, date
    EXPECT_TRUE(test::contains(lineWith(text, "Kód dodavatele"), "Kód dodavatele 7")) << lineWith(text, "Kód dodavatele");
    EXPECT_TRUE(test::contains(lineWith(text, "Číslo příjemky:"), "Číslo příjemky: 202400017")) << lineWith(text, "Číslo příjemky:");
    EXPECT_TRUE(test::contains(lineWith(text, "Číslo příjemky dodavatele:"), "Číslo příjemky dodavatele: FV-2024/118")) << lineWith(text, "Číslo příjemky dodavatele:");
    EXPECT_TRUE(test::contains(lineWith(text, "Datum přijetí:"), "Datum přijetí: 04.03.2024")) << lineWith(text, "Datum přijetí:");
    EXPECT_TRUE(test::contains(lineWith(text, "IČO:"), "12345678")) << lineWith(text, "IČO:");
    EXPECT_NE(text.indexOf("Mlýn Dobrá s.r.o."), -1);
    EXPECT_NE(text.indexOf("Jan Novák"), -1);
    EXPECT_NE(text.indexOf("Polní 12"), -1);
    EXPECT_NE(text.indexOf("110 00 Praha"), -1);
    EXPECT_TRUE(test::contains(lineWith(text, "DIČ:"), "CZ12345678")) << lineWith(text, "DIČ:");
    EXPECT_TRUE(test::contains(lineWith(text, "Telefon:"), "222 333 444")) << lineWith(text, "Telefon:");
    EXPECT_TRUE(test::contains(lineWith(text, "Mobil:"), "777 888 999")) << lineWith(text, "Mobil:");
    EXPECT_NE(text.indexOf("Dodává jen ve středu"), -1);

    EXPECT_EQ(lineWith(text, "Kód položky"), "Kód položky Název položky Množství Cena / jed. Cena celkem DPH");
    // Values get two decimals, and thousands get a no-break space that pdfText turns into a plain
    // space: 1250 × 12,5 = 15 625,00.
    EXPECT_EQ(lineWith(text, "Mouka"), "101 Mouka hladká 1 250,00 12,50 15 625,00 15%");
    // The unit price 1999,995 prints rounded as 2 000,00, while the line total 2,5 × 1999,995 =
    // 4999,9875 prints as 4 999,99.
    EXPECT_EQ(lineWith(text, "Cukr"), "102 Cukr krupice 2,50 2 000,00 4 999,99 21%");
    // The negative quantity keeps its sign: −3 × 4,2 = −12,60. In the summary, SUM(ks) is 1250 +
    // 2,5 − 3 = 1249,5, and SUM(ks * in_mon) is 20 612,3875, printed in whole units as 20 612.
    EXPECT_EQ(lineWith(text, "Droždí"), "103 Droždí -3,00 4,20 -12,60 0%");
    // count, SUM(ks), the empty second sum prints nothing, SUM(ks * in_mon) in whole crowns
    EXPECT_EQ(lineWith(text, "Celkem položek:"), "Celkem položek: 3 Celkové součty: 1 249,50 20 612 Kč");
}

TEST_F(PrintListTest, VatColumnIsAbsentWhenTheBusinessIsNoVatPayer)
{
    addLine(101, "Mouka hladká", 2, 12.5, 15);
    const QString text = render(receiptArgs(), false);
    // With vat false the DPH caption disappears from the header and the percent cell from each
    // row.
    EXPECT_EQ(lineWith(text, "Kód položky"), "Kód položky Název položky Množství Cena / jed. Cena celkem");
    EXPECT_EQ(lineWith(text, "Mouka"), "101 Mouka hladká 2,00 12,50 25,00");
    // Not a single percent sign anywhere shows that the VAT column left no cell behind.
    EXPECT_EQ(text.indexOf("%"), -1);
}

TEST_F(PrintListTest, SixtyRowsSpanPagesWithHeadersRepeatedAndTitleOnlyOnTheFirst)
{
    // Zero-padded numbers mean no item name is contained in another, so each indexOf below finds
    // only its own row.
    for (int i = 1; i <= 60; ++i) addLine(i, QString("Položka číslo %1").arg(i, 2, 10, QChar('0')), 1, 10, 15);
    const QStringList pages = pdfPages(render(receiptArgs()));
    // Sixty rows at these band heights need exactly two pages.
    ASSERT_EQ(pages.size(), 2);
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(lineWith(pages[p], "strana"), QString("strana %1 tisknuto dne 05.03.2024").arg(p + 1).toStdString());
        EXPECT_NE(pages[p].indexOf("Příjem položek na:"), -1);
        EXPECT_NE(pages[p].indexOf("Kód položky Název položky"), -1) << "column header on page " << p + 1;
    }
    // The supplier title band appears only on the first page, while the page and column headers
    // repeat.
    EXPECT_NE(pages[0].indexOf("Dodavatel"), -1);
    EXPECT_EQ(pages[1].indexOf("Dodavatel"), -1);
    // every row printed once, in order, the summary after the last
    const QString all = pages.join("\n");
    int last = -1;
    for (int i = 1; i <= 60; ++i) {
        const QString item = QString("Položka číslo %1").arg(i, 2, 10, QChar('0'));
        const int at = all.indexOf(item);
        EXPECT_GT(at, last) << item.toStdString();
        // A second hit after the first would mean a row was printed twice, for example around the
        // page break.
        EXPECT_EQ(all.indexOf(item, at + 1), -1) << item.toStdString();
        last = at;
    }
    // The summary comes only after the last row, so page 1 has none.
    EXPECT_EQ(pages[0].indexOf("Celkem položek:"), -1);
    EXPECT_EQ(lineWith(pages[1], "Celkem položek:"), "Celkem položek: 60 Celkové součty: 60,00 600 Kč");
}

TEST_F(PrintListTest, EmptyListPrintsHeadersAndASummaryOfZero)
{
    const QString text = render(receiptArgs());
    ASSERT_EQ(pdfPages(text).size(), 1);
    // Even with no rows, the footer, title band and column headers print on one page, followed by
    // a zero summary.
    EXPECT_EQ(lineWith(text, "strana"), "strana 1 tisknuto dne 05.03.2024");
    EXPECT_NE(text.indexOf("Dodavatel"), -1);
    EXPECT_NE(text.indexOf("Kód položky Název položky"), -1);
    EXPECT_EQ(lineWith(text, "Celkem položek:"), "Celkem položek: 0 Celkové součty: 0,00 0 Kč");
}

TEST_F(PrintListTest, LongItemNameWrapsInItsColumnAndPushesTheNextRowDown)
{
    addLine(1, "Směs na kváskový chléb s kmínem, lněným semínkem a slunečnicí, balení pro velkoodběratele", 2, 10, 15);
    addLine(2, "Sůl", 1, 5, 15);
    const QString text = render(receiptArgs());
    const QStringList lines = text.split('\n');
    int first = -1, salt = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].contains("Směs na")) first = i;
        if (lines[i].contains("Sůl")) salt = i;
    }
    ASSERT_GE(first, 0);
    // quantities stay on the first line of the row; the rest of the name follows below, whole
    EXPECT_NE(lines[first].indexOf("2,00"), -1);
    EXPECT_EQ(lines[first].indexOf("velkoodběratele"), -1);
    QString name;
    // Each line from the row's first line down to the line before the salt row is cut at the
    // column where the name starts, then at the quantity. The pieces rebuild the name.
    for (int i = first; i < salt; ++i) name += lines[i].mid(lines[first].indexOf("Směs")).simplified().section(" 2,00", 0, 0) + " ";
    EXPECT_EQ(name.simplified(),
              "Směs na kváskový chléb s kmínem, lněným semínkem a slunečnicí, balení pro velkoodběratele");
    // The name took at least two printed lines, pushing the next row down.
    EXPECT_GE(salt - first, 2);
}

TEST_F(PrintListTest, SupplierNotesLongerThanTheBoxAreCut)
{
    QString notes;
    // Twelve note lines separated by CR LF overflow the fixed notes box.
    for (int i = 1; i <= 12; ++i) notes += QString("Poznámka řádek %1\r\n").arg(i);
    db.execute("update '" + df + "dodavatele.db' set poznamky = " + sqlQuote(notes) + " where id = 7");
    const QString text = render(receiptArgs());
    EXPECT_NE(text.indexOf("Poznámka řádek 1"), -1);
    EXPECT_NE(text.indexOf("Poznámka řádek 3"), -1);
    EXPECT_EQ(text.indexOf("Poznámka řádek 12"), -1);
    EXPECT_EQ(text.indexOf("Poznámka řádek 6"), -1);
}

TEST_F(PrintListTest, SupplierBoxLines)
{
    PreparedPrintList withContact = preparePrintList(db, df, true, receiptArgs("7"), kPrintDate);
    // The box joins the company, the first name and surname, the street, and the postcode with the
    // town, one per line.
    EXPECT_EQ(withContact.report->element("dodavatel")->text, "Mlýn Dobrá s.r.o.\nJan Novák\nPolní 12\n110 00 Praha");
    // no contact person: the second line is a single space
    PreparedPrintList noContact = preparePrintList(db, df, true, receiptArgs("8"), kPrintDate);
    EXPECT_EQ(noContact.report->element("dodavatel")->text, "Bez kontaktu\n \nDlouhá 1\n602 00 Brno");
}

TEST_F(PrintListTest, UnknownOrMalformedSupplierCodePrintsABlankBoxAndTheCode)
{
    // Neither an unknown code nor a code with extra text after the 7 may match a supplier. The
    // code is still printed as given, and the other header values are still filled.
    for (const QString code : {"999", "7 or 1=1", "7; drop"}) {
        PreparedPrintList p = preparePrintList(db, df, true, receiptArgs(code), kPrintDate);
        EXPECT_EQ(p.report->element("dodavatel")->text, "") << code.toStdString();
        EXPECT_EQ(p.report->element("ico")->text, "") << code.toStdString();
        EXPECT_EQ(p.report->element("KodDod")->text, code);
        EXPECT_EQ(p.report->element("cislo_prijemky")->text, "202400017");
    }
}

TEST_F(PrintListTest, WithoutHeaderThereIsNoTitleBand)
{
    addLine(101, "Mouka hladká", 2, 12.5, 15);
    PrintListArgs a = receiptArgs();
    a.header = false;
    const QString text = render(a);
    EXPECT_EQ(text.indexOf("Dodavatel"), -1);
    EXPECT_EQ(text.indexOf("Číslo příjemky"), -1);
    EXPECT_NE(text.indexOf("Mouka hladká"), -1);
}

TEST_F(PrintListTest, RefusedStatementThrowsBeforeAnythingIsShown)
{
    PrintListArgs a = receiptArgs();
    // A statement on a table file that does not exist is refused, so preparation throws before any
    // report is built.
    a.statement = "select nonsense from '" + df + "neni.db'";
    EXPECT_THROW(preparePrintList(db, df, true, a, kPrintDate), DbError);
}

// The overview of received items adapts the template: no code column, the date on.
TEST(DocumentTemplate, OverviewAdaptationShowsDateAndHidesTheCode)
{
    test::app();
    QTemporaryDir dir;
    // Changes the template object itself, without preparePrintList or a database.
    TTisk_prijem_surovin rep(kPrintDate);
    rep.setNadpis("Přehled přijatých položek");
    rep.setColumnVisible(0, false);
    rep.setDateColumn(true);
    rep.setColumn(1, "Název položky", "sur_name");
    rep.setColumn(2, "Množství", "ks");
    rep.setColumn(3, "Nák. cena", "in_mon");
    rep.element("qrlPol4")->enabled = false;   // no sale price in the received overview
    rep.setColumn(4, "Prod. cena", "out_mon");
    rep.setColumnVisible(5, false);
    rep.setSum(0, "sum(ks)");
    rep.setSum(1, "sum(in_mon)");
    // The rows carry no out_mon, and the expected header ends at the purchase price. So nothing of
    // column 4 prints, and hidden columns 0 and 5 are absent too.
    ResultSet rows = makeRows({"sur_id", "sur_name", "datum", "ks", "in_mon"},
                              {{qint64(5), QString("Mouka"), QDate(2024, 2, 29), 4.0, 50.0}});
    const QString file = dir.filePath("o.pdf");
    ASSERT_TRUE(rep.savePdf(rows, file));
    const QString text = pdfText(file);
    EXPECT_EQ(lineWith(text, "Název položky"), "Název položky Datum Množství Nák. cena");
    EXPECT_EQ(lineWith(text, "Mouka"), "Mouka 29.02.2024 4,00 50,00");
    // The sums are 4 and 50: the first prints as a quantity with two decimals, the second in whole
    // units with the currency.
    EXPECT_EQ(lineWith(text, "Celkem položek:"), "Celkem položek: 1 Celkové součty: 4,00 50 Kč");
}

// A fixed text as a sum expression prints as written.
TEST(DocumentTemplate, FixedTextSumAndPdfIsA4)
{
    test::app();
    QTemporaryDir dir;
    TTisk_prijem_surovin rep(kPrintDate);
    rep.setColumn(0, "Kód", "p_id");
    // A quoted literal is a valid expression, and its text prints unchanged in the summary.
    rep.setSum(0, "'(cena x jed.)'");
    ResultSet rows = makeRows({"p_id"}, {{qint64(1)}});
    const QString file = dir.filePath("f.pdf");
    ASSERT_TRUE(rep.savePdf(rows, file));
    EXPECT_TRUE(test::contains(lineWith(pdfText(file), "Celkové součty:"), "(cena x jed.)")) << lineWith(pdfText(file), "Celkové součty:");
    QProcess info;
    // pdfinfo reports the page size in its output, which must name A4.
    info.start("pdfinfo", {file});
    info.waitForFinished();
    EXPECT_NE(QString::fromUtf8(info.readAllStandardOutput()).indexOf("(A4)"), -1);
}

TEST(DocumentTemplate, UnwritableFileIsReportedAsFailure)
{
    test::app();
    TTisk_prijem_surovin rep(kPrintDate);
    ResultSet rows = makeRows({"a"}, {});
    QString error;
    // Saving into a missing folder returns false and fills the error text.
    EXPECT_FALSE(rep.savePdf(rows, "/nonexistent-folder/x.pdf", &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
