/*
 * Tests the received and sold item overviews, the condition they filter by, their PDF print and
 * the calendar screen. The first test checks overviewCondition on its own. The rest start a full
 * program through OverviewTest, whose SetUp fixes the clock at 12 December 2026 and fills
 * suppliers, employees, receipts and sales. Each then opens a Tprehled tab by Command and reads
 * its grid, totals and buttons. PDF output is checked by running the external pdftotext tool, as
 * text lines for content and as word boxes for header layout.
 */
#include "app/appfixture.h"

#include "app/mainwindow.h"
#include "app/workspace.h"
#include "overviews/kalendar.h"
#include "overviews/overviewlogic.h"
#include "overviews/prehled.h"
#include "reports/tisk_prijem_surovin.h"
#include "storage/czechformat.h"
#include "storage/resultset.h"
#include "storage/sqlengine.h"
#include "widgets/codeedit.h"
#include "widgets/dateedit.h"
#include "widgets/dbgrid.h"

#include <QCalendarWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace merkant::test {
namespace {

using overviews::OverviewConditions;

// The lines of a PDF as pdftotext lays them out, each simplified.
QStringList pdfLines(const QString &file)
{
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, file, u"-"_s});
    // The wait is at most 60 seconds. If pdftotext is absent or fails, stdout is empty and the
    // list holds a single empty line, so the content checks fail rather than hang.
    p.waitForFinished(60000);
    QStringList lines;
    for (QString line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        // Together with simplified(), every run of spaces, non-breaking ones included, becomes one
        // plain space, so a table row reads as its cells separated by single spaces.
        line.replace(QChar(0x00A0), u' ');
        lines << line.simplified();
    }
    return lines;
}

// Returns the first line containing needle, or an empty string when none does, so a failing
// EXPECT_EQ prints the expected line beside an empty one.
std::string lineWith(const QStringList &lines, const QString &needle)
{
    for (const QString &l : lines)
        if (l.contains(needle)) return l.toStdString();
    return {};
}

using overviews::Tprehled;

TEST(OverviewCondition, ComposedFromTheControls)
{
    const QDate from(2026, 12, 1), to(2026, 12, 31);
    // The condition writes dates as dd.MM.yyyy literals and always begins with the period, so each
    // case only gives the tail after it.
    const QString period = u" where datum >= '01.12.2026' and datum <= '31.12.2026'"_s;
    struct Case {
        int kind;
        bool codeChecked;
        QString code;
        std::array<bool, 3> stores;
        QString tail;
    };
    // Kind 0 filters by dod_id and kind 1 by kod_prodavace. The code clause appears only when
    // codeChecked is set and the code is non-empty, which the second and last cases show. Each
    // checked stores[i] adds vozer_id = i, joined by "or" inside brackets, and with no store
    // checked there is no bracket at all.
    const Case cases[] = {
        {0, false, {}, {false, false, false}, {}},
        {0, false, u"7"_s, {false, true, false}, u" and (vozer_id = 1)"_s},
        {0, true, u"7"_s, {true, true, true}, u" and dod_id = 7 and (vozer_id = 0 or vozer_id = 1 or vozer_id = 2)"_s},
        {1, true, u"12"_s, {false, false, true}, u" and kod_prodavace = 12 and (vozer_id = 2)"_s},
        {1, true, QString(), {true, false, true}, u" and (vozer_id = 0 or vozer_id = 2)"_s},
    };
    for (const Case &c : cases) {
        OverviewConditions oc;
        oc.kind = c.kind;
        oc.from = from;
        oc.to = to;
        oc.codeChecked = c.codeChecked;
        oc.code = c.code;
        oc.warehouses = c.stores;
        EXPECT_EQ(overviews::overviewCondition(oc).toStdString(), (period + c.tail).toStdString());
    }
}

// A program whose folder holds receipts and sales of three days.
class OverviewTest : public ProgramFixture {
protected:
    WorkspaceTabs *ws() { return program->mainWindow()->workspace(); }
    // Quoted path of a table in the sklady subfolder of the program folder, in the form the SQL
    // from clause takes.
    QString table(const char *name) { return u"'%1sklady/%2'"_s.arg(folder(), QString::fromLatin1(name)); }
    void exec(const QString &sql) { program->dataModule()->db().execute(sql); }

    void SetUp() override
    {
        ProgramFixture::SetUp();
        // The clock is set before start so that 12.12.2026 is today, which the overviews open on
        // and the calendar shows.
        clock.set(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
        ASSERT_TRUE(startProgram());
        exec(u"insert into %1 (id, firma) values (1, 'Mlýn Dvořák')"_s.arg(table("dodavatele.db")));
        exec(u"insert into %1 (id, firma) values (2, 'Pekárna U Zámku')"_s.arg(table("dodavatele.db")));
        exec(u"insert into %1 (id, jmeno, prijmeni) values (5, 'Jana', 'Nováková')"_s.arg(table("zamestnanci.db")));
        exec(u"insert into %1 (id, prijmeni) values (6, 'Svoboda')"_s.arg(table("zamestnanci.db")));
        const QString receipt = u"insert into %1 (vozer_id, sur_id, sur_name, dod_id, pr_id, datum, ks, in_mon, dph) values "_s
                                    .arg(table("prijem_hl_vozer.db"));
        // Flour twice on the 12th from mill 1 (one row), once from 2 (a second row).
        exec(receipt + u"(0, 1, 'Mouka', 1, 202600001, '12.12.2026', 10, 12.5, 15)"_s);
        // Same supplier, item and date as the line above, so the grid shows both as one row of 15
        // pieces.
        exec(receipt + u"(0, 1, 'Mouka', 1, 202600002, '12.12.2026', 5, 12.5, 15)"_s);
        exec(receipt + u"(1, 1, 'Mouka', 2, 202600003, '12.12.2026', 2, 14, 15)"_s);
        // The sugar is dated the 11th, so only a period reaching back past today includes it.
        exec(receipt + u"(1, 2, 'Cukr', 2, 202600003, '11.12.2026', 4, 20, 15)"_s);
        // A pending line: no number, no date.
        exec(receipt + u"(1, 3, 'Sůl', 2, 0, null, 3, 8, 15)"_s);
        // Sales on the 12th: seller 5 sells 3 and 1 bread (one row of 4) and seller 6 sells 2
        // coffees. Seller 6 also sells one coffee on the 10th and 9 more on a pending line.
        const QString sale = u"insert into %1 (vozer_id, sur_id, sur_name, ks, in_mon, out_mon, dph, prod_id, datum, kod_prodavace) values "_s
                                 .arg(table("prodej.db"));
        exec(sale + u"(2, 1, 'Chléb', 3, 20, 30, 15, 202600001, '12.12.2026', 5)"_s);
        exec(sale + u"(2, 1, 'Chléb', 1, 20, 30, 15, 202600002, '12.12.2026', 5)"_s);
        exec(sale + u"(1, 4, 'Káva', 2, 100, 150, 21, 202600002, '12.12.2026', 6)"_s);
        exec(sale + u"(1, 4, 'Káva', 1, 100, 150, 21, 202600003, '10.12.2026', 6)"_s);
        exec(sale + u"(1, 4, 'Káva', 9, 100, 150, 21, 0, null, 6)"_s);
    }

    // Returns null when the command fails to open or the active form is not a Tprehled, so every
    // test asserts on it before use.
    Tprehled *open(Command c)
    {
        if (!ws()->openCommand(c)) return nullptr;
        return qobject_cast<Tprehled *>(ws()->activeForm());
    }
    // Reads the first four grid columns of each record as "a|b|c|d" and sorts them, so the checks
    // do not depend on the query's row order.
    static QStringList rows(const Tprehled &v)
    {
        QStringList out;
        const ResultSet &r = v.DBTablePrehled->dataSet()->result();
        for (int i = 0; i < r.recordCount(); ++i)
            out << u"%1|%2|%3|%4"_s.arg(r.textAt(i, 0), r.textAt(i, 1), r.textAt(i, 2), r.textAt(i, 3));
        out.sort();
        return out;
    }
};

TEST_F(OverviewTest, ReceivedOpensWithTodaysLinesAndTotals)
{
    Tprehled *v = open(Command::ReceivedItems);
    ASSERT_NE(v, nullptr);
    // The two flour rows of the 12th, with mill 1's pieces summed to 15. The sugar of the 11th and
    // the pending salt are left out.
    EXPECT_EQ(rows(*v), (QStringList{u"Mouka|12.12.2026|Mlýn Dvořák|15"_s, u"Mouka|12.12.2026|Pekárna U Zámku|2"_s}));
    EXPECT_EQ(v->all0->text(), u"2"_s);
    // all1 sums pieces times in_mon: 15 × 12.5 + 2 × 14 = 215.5.
    EXPECT_EQ(v->all1->text().toStdString(), currencyText(Currency::fromDouble(15 * 12.5 + 2 * 14)).toStdString());
    EXPECT_TRUE(v->but0->isEnabled());
    EXPECT_FALSE(v->salePanel->isVisible());
    EXPECT_EQ(v->DBTablePrehled->gridColumn(2).title, u"Kód dodavatele"_s);

    // Leaving the tab for another screen and coming back shows the same filtered rows.
    ASSERT_TRUE(ws()->openCommand(Command::Calendar));
    // Index 1 is the overview's page, as the assert checks. The row count and all0 show that the
    // filter survives the round trip.
    ws()->pages()->setCurrentIndex(1);
    ASSERT_EQ(ws()->activeForm(), v);
    EXPECT_EQ(rows(*v).size(), 2);
    EXPECT_EQ(v->all0->text(), u"2"_s);

    // A title click sorts the same rows.
    emit v->DBTablePrehled->titleClicked(3, u"ks"_s);
    EXPECT_EQ(v->DBTablePrehled->dataSet()->recordCount(), 2);
    EXPECT_EQ(v->DBTablePrehled->dataSet()->result().textAt(0, 3), u"2"_s);
}

TEST_F(OverviewTest, PeriodWarehousesAndCodes)
{
    Tprehled *v = open(Command::ReceivedItems);
    ASSERT_NE(v, nullptr);
    // The whole month, pending lines never among them.
    v->sel_date_od->setDate(QDate(2026, 12, 1));
    // From 1 December, mill 1's flour, mill 2's flour and the sugar give three rows.
    EXPECT_EQ(v->all0->text(), u"3"_s);
    EXPECT_FALSE(rows(*v).join(u';').contains(u"Sůl"_s));
    // Only the goods warehouse.
    v->skl1->click();
    EXPECT_EQ(rows(*v), (QStringList{u"Cukr|11.12.2026|Pekárna U Zámku|4"_s, u"Mouka|12.12.2026|Pekárna U Zámku|2"_s}));
    v->skl1->click();
    // A code without its box fills the name but does not filter.
    v->KodDodavatel->setText(u"1"_s);
    EXPECT_EQ(v->NameDodavatel->text(), u"Mlýn Dvořák"_s);
    EXPECT_EQ(v->all0->text(), u"3"_s);
    v->ChbxKod->click();
    // With ChbxKod checked, code 1 leaves only mill 1's row.
    EXPECT_EQ(rows(*v), (QStringList{u"Mouka|12.12.2026|Mlýn Dvořák|15"_s}));
    // "From" after "to": nothing, and zero totals.
    v->sel_date_od->setDate(QDate(2026, 12, 20));
    EXPECT_EQ(v->all0->text(), u"0"_s);
    EXPECT_EQ(v->all1->text().toStdString(), currencyText(Currency()).toStdString());
    EXPECT_FALSE(v->but0->isEnabled());
}

TEST_F(OverviewTest, SoldOverviewSellerCodeAndTotals)
{
    Tprehled *v = open(Command::SoldItems);
    ASSERT_NE(v, nullptr);
    // Here the third column holds the seller's code in place of the supplier.
    EXPECT_EQ(rows(*v), (QStringList{u"Chléb|12.12.2026|5|4"_s, u"Káva|12.12.2026|6|2"_s}));
    // all2 sums pieces times out_mon: 4 × 30 + 2 × 150 = 420.
    EXPECT_EQ(v->all2->text().toStdString(), currencyText(Currency::fromDouble(4 * 30 + 2 * 150)).toStdString());
    EXPECT_TRUE(v->salePanel->isVisibleTo(v));
    EXPECT_EQ(v->ChbxKod->text(), u"Kód prodávajícího"_s);

    // An employee with a surname only still has a name.
    v->KodDodavatel->setText(u"6"_s);
    // trimmed() is used because the empty first name may leave a space beside the surname.
    EXPECT_EQ(v->NameDodavatel->text().trimmed(), u"Svoboda"_s);
    // A code of no employee: the name empties, and leaving the field clears the code.
    v->ChbxKod->click();
    v->KodDodavatel->setText(u"99"_s);
    EXPECT_EQ(v->NameDodavatel->text(), QString());
    EXPECT_EQ(v->all0->text(), u"0"_s);
    // Leaving the field with an unknown code clears it, and an empty code adds no filter. Both
    // sale rows of the 12th therefore return while the box is still checked.
    emit v->KodDodavatel->editingFinished();
    EXPECT_EQ(v->KodDodavatel->text(), QString());
    EXPECT_EQ(v->all0->text(), u"2"_s);
    // Letters never reach the code.
    v->KodDodavatel->setFocus();
    // QTest key clicks pass through the field's input handling, so only the digit is kept.
    QTest::keyClicks(v->KodDodavatel, u"a5b"_s);
    EXPECT_EQ(v->KodDodavatel->text(), u"5"_s);
}

TEST_F(OverviewTest, SoldOverviewPrintsToPdf)
{
    Tprehled *v = open(Command::SoldItems);
    ASSERT_NE(v, nullptr);
    // From the 1st the coffee of the 10th joins, giving 3 rows and 7 pieces. In totals 4×20 +
    // 2×100 + 1×100 = 380, and out totals 4×30 + 3×150 = 570, as the totals line expects.
    v->sel_date_od->setDate(QDate(2026, 12, 1));
    overviews::OverviewPrint p = v->preparePrint();
    const QString pdf = dir.filePath(u"prehled.pdf"_s);
    QString error;
    ASSERT_TRUE(p.report->savePdf(*p.rows, pdf, &error)) << error.toStdString();
    const QStringList text = pdfLines(pdf);
    const QString all = text.join(u'\n');
    EXPECT_TRUE(all.contains(u"Přehled prodaných položek"_s)) << all.toStdString();
    // The caption may wrap within its column.
    EXPECT_TRUE(all.contains(u"Kód"_s) && all.contains(u"prodávajícího"_s));
    // Only the seller caption heads the code column; the item-code caption must not be printed.
    EXPECT_FALSE(all.contains(u"Kód položky"_s));
    EXPECT_EQ(lineWith(text, u"10.12.2026"_s), "Káva 10.12.2026 6 1,00 100,00 150,00");
    EXPECT_EQ(lineWith(text, u"Celkové součty"_s), "Celkem položek: 3 Celkové součty: 7,00 380 Kč 570 Kč");
}

// The words of a PDF's first page with their horizontal extent, as pdftotext -bbox gives them.
struct PdfWord {
    QString text;
    double xMin = 0, xMax = 0, yMin = 0;
};

// -f 1 -l 1 limits output to the first page. The regex relies on pdftotext writing xMin, yMin,
// xMax and yMax in that order; any other order yields no words.
std::vector<PdfWord> pdfWords(const QString &file)
{
    QProcess p;
    p.start(u"pdftotext"_s, {u"-bbox"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, file, u"-"_s});
    p.waitForFinished(60000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(
        uR"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re"_s);
    std::vector<PdfWord> out;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Captures 1 to 3 are xMin, yMin and xMax, and capture 4 is the text. yMax is matched but
        // not kept.
        out.push_back({m.captured(4), m.captured(1).toDouble(), m.captured(3).toDouble(), m.captured(2).toDouble()});
    }
    return out;
}

TEST_F(OverviewTest, CodeCaptionDoesNotRunIntoTheDateCaption)
{
    // Both overviews print the same header, each with its own code caption.
    for (Command c : {Command::SoldItems, Command::ReceivedItems}) {
        Tprehled *v = open(c);
        ASSERT_NE(v, nullptr);
        overviews::OverviewPrint p = v->preparePrint();
        const QString pdf = dir.filePath(u"hlavicka.pdf"_s);
        QString error;
        ASSERT_TRUE(p.report->savePdf(*p.rows, pdf, &error)) << error.toStdString();
        const std::vector<PdfWord> words = pdfWords(pdf);
        const auto find = [&](const QString &t) {
            return std::find_if(words.begin(), words.end(), [&](const PdfWord &w) { return w.text == t; });
        };
        const auto date = find(u"Datum"_s);
        const auto code = find(u"Kód"_s);
        ASSERT_NE(date, words.end());
        ASSERT_NE(code, words.end());
        // Either the caption starts after "Datum" ends, or it stands on a line of its own.
        const bool apart = code->xMin >= date->xMax || code->yMin > date->yMin + 1;
        EXPECT_TRUE(apart) << v->ChbxKod->text().toStdString() << ": Datum ends at " << date->xMax << ", Kód starts at "
                           << code->xMin;
        // Closing the tab lets the next opened overview become the active form.
        ws()->closeActiveTab();
    }
}

TEST_F(OverviewTest, CalendarShowsTheCurrentMonthWithWeekNumbers)
{
    ASSERT_TRUE(ws()->openCommand(Command::Calendar));
    auto *k = qobject_cast<overviews::Tkalendar *>(ws()->activeForm());
    ASSERT_NE(k, nullptr);
    // Month and year come from the clock set in SetUp.
    EXPECT_EQ(k->Calendar->monthShown(), 12);
    EXPECT_EQ(k->Calendar->yearShown(), 2026);
    EXPECT_EQ(k->Calendar->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
}

} // namespace
} // namespace merkant::test
