/*
 * Checks the company-list report in two ways: it renders the report to PDF and inspects the
 * extracted text, and it lays the report out directly to see where each detail text lands. The
 * fixture saves each render into its own temporary directory and reads the text back with pdfText.
 * The pdfPages and lineWith helpers then split that text into pages and pick out single lines.
 * Rows come from makeRows, which pairs a field list with value vectors in the same order. The Use
 * passed to the constructor picks suppliers or employees, all or one, and the fixed date makes the
 * footer text predictable.
 */
#include "reports/tisk_seznam_firem.h"

#include "reports/reportlayout.h"
#include "reporttestutil.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace merkant;
using merkant::test::lineWith;
using merkant::test::makeRows;
using merkant::test::pdfPages;
using merkant::test::pdfText;

namespace {

// Supplier columns in the order makeRows pairs them with values; supplier() returns its fifteen
// values in exactly this order, so adding or moving a field means changing both.
const QStringList kSupplierFields = {"id", "firma", "jmeno", "prijmeni", "ulice", "psc", "mesto", "ico", "dic",
                                     "telefon", "mobil", "poznamky", "fax", "email", "url"};
// Employee columns: thirteen values, with r_c where suppliers have ico, no dic, fax or url, and
// f_id last; the row built in the employee tests follows this order.
const QStringList kEmployeeFields = {"id", "funkce", "jmeno", "prijmeni", "ulice", "psc", "mesto", "r_c",
                                     "telefon", "mobil", "poznamky", "email", "f_id"};

class SeznamFiremTest : public ::testing::Test {
protected:
    // A new directory for each test, removed along with the fixture, so the fixed file name never
    // clashes between tests.
    QTemporaryDir dir;
    void SetUp() override { test::app(); }

    // Uses EXPECT_TRUE rather than ASSERT_TRUE because gtest's ASSERT macros only work in
    // functions returning void; a failed save is recorded and the text of whatever file exists is
    // still returned.
    QString render(const Ttisk_seznam_firem &rep, const ResultSet &rows)
    {
        const QString file = dir.filePath("seznam.pdf");
        QString error;
        EXPECT_TRUE(rep.savePdf(rows, file, &error)) << error.toStdString();
        return pdfText(file);
    }

    // The address, IDs and phone numbers are fixed, and only the names and notes vary; an empty
    // notes string becomes a null QVariant, so rows without notes carry a null value rather than
    // an empty string.
    static std::vector<QVariant> supplier(int id, const QString &firma, const QVariant &jmeno, const QVariant &prijmeni,
                                          const QString &notes = QString())
    {
        return {qint64(id), firma, jmeno, prijmeni, QString("Polní 12"), QString("110 00"), QString("Praha"),
                QString("12345678"), QString("CZ12345678"), QString("222 333 444"), QString("777 888 999"),
                notes.isEmpty() ? QVariant() : QVariant(notes), QString("222 333 445"), QString("mlyn@example.cz"),
                QString("www.example.cz")};
    }
};

TEST_F(SeznamFiremTest, SupplierListPrintsEveryValueAndTheCount)
{
    Ttisk_seznam_firem rep(Ttisk_seznam_firem::Use::AllSuppliers, QDate(2024, 3, 5));
    // The second supplier has a null first and last name, so the firm name must still print on its
    // own (checked further down with indexOf).
    ResultSet rows = makeRows(kSupplierFields, {supplier(1, "Mlýn Dobrá s.r.o.", QString("Jan"), QString("Novák"), "Jen ve středu"),
                                                supplier(2, "Pekárna U Lípy", QVariant(), QVariant())});
    const QString text = render(rep, rows);
    ASSERT_EQ(pdfPages(text).size(), 1);
    EXPECT_EQ(lineWith(text, "Seznam dodavatelů"), "Seznam dodavatelů");
    // The footer joins the page number and the constructor's date in day.month.year form:
    // QDate(2024, 3, 5) prints as 05.03.2024.
    EXPECT_EQ(lineWith(text, "strana"), "strana 1 tisknuto dne 05.03.2024");
    // The notes label shares a line with the firm and IČO, while the notes text itself shares the
    // next line with the DIČ.
    EXPECT_EQ(lineWith(text, "Mlýn"), "Mlýn Dobrá s.r.o. IČO: 12345678 Poznámky:");
    EXPECT_EQ(lineWith(text, "DIČ:"), "DIČ: CZ12345678 Jen ve středu");
    EXPECT_EQ(lineWith(text, "Jan Novák"), "Jan Novák");
    // find(...) == 0 only requires the line to start with the address and phone, so other text may
    // follow on the same line; the line itself is streamed out on failure.
    EXPECT_EQ(lineWith(text, "Telefon:").find("Polní 12 Telefon: 222 333 444"), 0u) << lineWith(text, "Telefon:");
    EXPECT_EQ(lineWith(text, "Mobil:").find("110 00 Praha Mobil: 777 888 999"), 0u) << lineWith(text, "Mobil:");
    EXPECT_EQ(lineWith(text, "Fax:"), "Fax: 222 333 445");
    EXPECT_EQ(lineWith(text, "Email:"), "Email: mlyn@example.cz Url: www.example.cz");
    EXPECT_NE(text.indexOf("Pekárna U Lípy"), -1);
    // The count line counts rows regardless of their content, here two.
    EXPECT_EQ(lineWith(text, "Celkový počet"), "Celkový počet dodavatelů: 2");
    EXPECT_EQ(rep.report().caption, "Tisk dodavatelů");
}

TEST_F(SeznamFiremTest, EmptySupplierListPrintsHeaderAndZero)
{
    Ttisk_seznam_firem rep(Ttisk_seznam_firem::Use::AllSuppliers, QDate(2024, 3, 5));
    // With no rows, the header, footer and a zero count still make up exactly one page.
    const QString text = render(rep, makeRows(kSupplierFields, {}));
    ASSERT_EQ(pdfPages(text).size(), 1);
    EXPECT_EQ(lineWith(text, "Seznam dodavatelů"), "Seznam dodavatelů");
    EXPECT_EQ(lineWith(text, "strana"), "strana 1 tisknuto dne 05.03.2024");
    EXPECT_EQ(lineWith(text, "Celkový počet"), "Celkový počet dodavatelů: 0");
    // No IČO label anywhere shows that no detail band was printed for the empty set.
    EXPECT_EQ(text.indexOf("IČO"), -1);
}

TEST_F(SeznamFiremTest, LongNotesWrapInTheBoxAndNothingIsCut)
{
    QString notes;
    // Builds 120 numbered words plus a second paragraph after CRLF, long enough to wrap many times
    // inside the notes box.
    for (int i = 1; i <= 120; ++i) notes += QString("slovo%1 ").arg(i);
    notes += "\r\nDruhý odstavec poznámek končí tady.";
    Ttisk_seznam_firem rep(Ttisk_seznam_firem::Use::AllSuppliers, QDate(2024, 3, 5));
    std::vector<std::vector<QVariant>> data;
    for (int i = 1; i <= 7; ++i) data.push_back(supplier(i, QString("Firma %1").arg(i), QString("Jan"), QString("Novák"), notes));
    const QString text = render(rep, makeRows(kSupplierFields, data));
    // every word of every supplier's notes printed, in order
    int from = 0;
    // Moves forward through the text with from, so each firm must come after the previous
    // supplier's notes and each word after the one before; any word that is dropped or reordered
    // fails.
    for (int s = 1; s <= 7; ++s) {
        from = text.indexOf(QString("Firma %1").arg(s), from);
        ASSERT_GE(from, 0) << "supplier " << s;
        for (int i = 1; i <= 120; ++i) {
            // \b keeps slovo1 from matching inside slovo12 or slovo120.
            const int at = text.indexOf(QRegularExpression(QString("\\bslovo%1\\b").arg(i)), from);
            ASSERT_GE(at, 0) << "supplier " << s << " word " << i;
            from = at;
        }
        from = text.indexOf("Druhý odstavec poznámek končí tady.", from);
        ASSERT_GE(from, 0) << "supplier " << s;
    }
    // Seven suppliers with notes this tall cannot fit one page, so the page break path is
    // exercised too.
    EXPECT_GE(pdfPages(text).size(), 2);
}

TEST_F(SeznamFiremTest, NotesLongerThanAPageContinueOnTheNextPage)
{
    QString notes;
    for (int i = 1; i <= 150; ++i) notes += QString("řádek poznámky %1\n").arg(i);
    // A single supplier whose 150 one-line notes are taller than a page, so one detail band has to
    // be split across pages.
    Ttisk_seznam_firem rep(Ttisk_seznam_firem::Use::OneSupplier, QDate(2024, 3, 5));
    const QString text = render(rep, makeRows(kSupplierFields, {supplier(1, "Mlýn", QString("Jan"), QString("Novák"), notes)}));
    const QStringList pages = pdfPages(text);
    ASSERT_GE(pages.size(), 2);
    // Every page carries its own footer numbered from 1 upward, with the same date.
    for (int p = 0; p < pages.size(); ++p)
        EXPECT_EQ(lineWith(pages[p], "strana"), QString("strana %1 tisknuto dne 05.03.2024").arg(p + 1).toStdString());
    int from = 0;
    for (int i = 1; i <= 150; ++i) {
        // The \b stops "1" from matching "10"; because of ASSERT_GE(at, from), a missing line (at
        // == -1) or one printed out of order fails.
        const int at = text.indexOf(QRegularExpression(QString("řádek poznámky %1\\b").arg(i)), from);
        ASSERT_GE(at, from) << "line " << i;
        from = at;
    }
    // The count follows the last notes line, on the final page.
    EXPECT_NE(pages.last().indexOf("Celkový počet dodavatelů: 1"), -1);
}

TEST_F(SeznamFiremTest, EmployeeListShowsBirthNumberAndNoFirmDicFaxOrUrl)
{
    Ttisk_seznam_firem rep(Ttisk_seznam_firem::Use::AllEmployees, QDate(2024, 3, 5));
    ResultSet rows = makeRows(kEmployeeFields,
                              {{qint64(3), QString("Prodavač"), QString("Eva"), QString("Malá"), QString("Nová 5"),
                                QString("602 00"), QString("Brno"), QString("805512/1234"), QString("543 210 987"),
                                QString("602 111 222"), QVariant(), QString("eva@example.cz"), qint64(1)}});
    const QString text = render(rep, rows);
    EXPECT_EQ(lineWith(text, "Seznam zaměstnanců"), "Seznam zaměstnanců");
    EXPECT_EQ(lineWith(text, "Rodné číslo:"), "Rodné číslo: 805512/1234 Poznámky:");
    EXPECT_EQ(lineWith(text, "Eva Malá"), "Eva Malá");
    EXPECT_EQ(lineWith(text, "Email:"), "Email: eva@example.cz");
    // For employees, the funkce value and the supplier-only labels must not be printed at all.
    for (const char *absent : {"DIČ", "Fax", "Url", "IČO", "Prodavač"}) EXPECT_EQ(text.indexOf(absent), -1) << absent;
    EXPECT_EQ(lineWith(text, "Celkový počet"), "Celkový počet zaměstnanců: 1");
}

// Every column filled to the width it may hold: no printed text may run into
// another one, and the long values are wrapped or end at a word, not mid-air.
TEST_F(SeznamFiremTest, FullLengthValuesDoNotRunIntoEachOther)
{
    // The 1×1 image is only a paint device for font metrics: 47244 dots per meter is 1200 /
    // 0.0254, which rounds to 1200 dots per inch.
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(47244);   // 1200 per inch, as the PDF output
    device.setDotsPerMeterY(47244);
    const QString firm = QString("Zemědělské družstvo Dolní Věstonice a mlýn Horní Bříza, výroba a prodej mouky a krup s.r.o.");
    const QString street = QString("Nábřeží Kapitána Jaroše 1000/7, areál bývalých jatek, hala číslo 12");
    const QString email = QString("objednavky.velkoobchod.mlyn.horni.briza@example.cz");
    const QString url = QString("www.mlyn-horni-briza.example.cz/velkoobchod/objednavky/formular?pobocka=12");
    // Each field is filled to its full width: twenty W glyphs for the names, twenty 8 digits for
    // the phones, and long firm, street, town, e-mail and URL values with spaces where wrapping
    // can break.
    const std::vector<QVariant> supplierRow = {qint64(1), firm, QString(20, QChar(u'W')), QString(20, QChar(u'W')), street,
                                               QString("110 00"), QString("Praha 7 - Holešovice, městská část"), QString("12345678"),
                                               QString("CZ12345678"), QString(20, QChar(u'8')), QString(20, QChar(u'8')),
                                               QString("Jen ve středu"), QString(20, QChar(u'8')), email, url};
    const std::vector<QVariant> employeeRow = {qint64(1), QString("Prodavač"), QString(20, QChar(u'W')), QString(20, QChar(u'W')),
                                               street, QString("602 00"), QString("Brno"), QString("801231-1234"),
                                               QString(20, QChar(u'8')), QString(20, QChar(u'8')), QVariant(), email, qint64(1)};
    struct Case {
        Ttisk_seznam_firem::Use use;
        const QStringList *fields;
        const std::vector<QVariant> *row;
    };
    const Case cases[] = {{Ttisk_seznam_firem::Use::AllSuppliers, &kSupplierFields, &supplierRow},
                          {Ttisk_seznam_firem::Use::AllEmployees, &kEmployeeFields, &employeeRow}};
    for (const Case &c : cases) {
        Ttisk_seznam_firem rep(c.use, QDate(2024, 3, 5));
        const ResultSet rows = makeRows(*c.fields, {*c.row});
        // Lays the report out without writing a PDF, so the positions of each laid line can be
        // read directly.
        ReportLayout layout(rep.report(), rows, &device, QSizeF(718.1, 1046.9));
        const LaidBand *detail = nullptr;
        // The single row gives a single detail band; if there were several, the loop would keep
        // the last one on the first page.
        for (const LaidBand &b : layout.pages().front().bands)
            if (b.kind == BandKind::Detail) detail = &b;
        ASSERT_NE(detail, nullptr);
        std::vector<std::pair<QString, QRectF>> texts;
        for (const LaidItem &item : detail->items) {
            if (!item.element->isText()) continue;
            for (const LaidLine &line : item.lines) {
                // Measures the actual text width at 1200 dpi and scales it to report units by
                // kReportDpi / 1200, so a rectangle covers the glyphs rather than the whole item
                // width.
                const double w = QFontMetricsF(layout.font(item.element->font), &device).horizontalAdvance(line.text)
                                 * kReportDpi / 1200.0;
                // The glyphs, not the line spacing below them.
                texts.emplace_back(item.element->name, QRectF(line.x, line.top + 1.0, w, line.bottom - line.top - 2.0));
            }
        }
        // Compares every pair of lines, but skips lines of the same element, whose wrapped lines
        // may touch each other.
        for (size_t i = 0; i < texts.size(); ++i) {
            for (size_t j = i + 1; j < texts.size(); ++j) {
                if (texts[i].first != texts[j].first) {
                    EXPECT_FALSE(texts[i].second.intersects(texts[j].second))
                        << texts[i].first.toStdString() << " runs into " << texts[j].first.toStdString();
                }
            }
        }
        // Every long value is printed whole, however it is wrapped: the firm,
        // the contact, the street and the town too, not just the e-mail.
        const auto printed = [&](const char *name) {
            QString text;
            for (const LaidItem &item : detail->items)
                if (item.element->name == QLatin1String(name))
                    for (const LaidLine &line : item.lines) text += line.text;
            return text.remove(u' ');
        };
        const auto whole = [](QString s) { return s.remove(u' '); };
        // Only the supplier layout has firm and URL elements.
        if (c.use == Ttisk_seznam_firem::Use::AllSuppliers) {
            EXPECT_EQ(printed("firma"), whole(firm));
            EXPECT_EQ(printed("url"), whole(url));
        }
        // The kontakt element prints the first and last name together: 20 + 20 W.
        EXPECT_EQ(printed("kontakt"), whole(QString(40, QChar(u'W'))));
        EXPECT_EQ(printed("ulice"), whole(street));
        // The mesto element prints the postal code and the town together, taken from row positions
        // 5 and 6.
        EXPECT_EQ(printed("mesto"), whole((*c.row)[5].toString() + (*c.row)[6].toString()));
        EXPECT_EQ(printed("email"), whole(email));
    }
}

// A plain test without the fixture, so it sets up the application itself; the reports are only
// built and never rendered, so no date is passed.
TEST(SeznamFiremUses, HeadingAndCaptionFollowTheUse)
{
    test::app();
    struct Case {
        Ttisk_seznam_firem::Use use;
        const char *heading;
        const char *caption;
        bool employees;
    };
    const Case cases[] = {
        {Ttisk_seznam_firem::Use::AllSuppliers, "Seznam dodavatelů", "Tisk dodavatelů", false},
        {Ttisk_seznam_firem::Use::OneSupplier, "Vybraný dodavatel", "Tisk vybraného dodavatele", false},
        {Ttisk_seznam_firem::Use::AllEmployees, "Seznam zaměstnanců", "Tisk zaměstnanců", true},
        {Ttisk_seznam_firem::Use::OneEmployee, "Vybraný zaměstnanec", "Tisk vybraného zaměstnance", true},
    };
    for (const Case &c : cases) {
        Ttisk_seznam_firem rep(c.use);
        EXPECT_EQ(rep.report().element("nadpis")->text, QString::fromUtf8(c.heading));
        EXPECT_EQ(rep.report().caption, QString::fromUtf8(c.caption));
        // The ico element's text is the field it prints: for employees it is bound to r_c, which
        // appears under the birth-number label.
        EXPECT_EQ(rep.report().element("ico")->text, c.employees ? "r_c" : "ico");
        EXPECT_EQ(rep.report().element("dic")->enabled, !c.employees);
    }
}

} // namespace
