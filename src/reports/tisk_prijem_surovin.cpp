/*
 * Builds one fixed band report and lets callers fill it in. The constructor places every element
 * at fixed report-pixel positions, and the setters find elements by name and overwrite their text
 * or enabled flag. preparePrintList applies a PrintListArgs to a new report, loads the supplier
 * row when the code is a whole number and runs the list statement; PrintList then sends the result
 * to the default printer or to the preview. Changes must come before output, because a layout
 * reads texts and flags while it is constructed.
 */
#include "reports/tisk_prijem_surovin.h"

#include "reports/reportoutput.h"
#include "storage/resultset.h"
#include "storage/settings.h"
#include "storage/sqlengine.h"

namespace merkant {

namespace {

constexpr ReportFont kPlain{};
constexpr ReportFont kBold{8.0, true, false};
constexpr ReportFont kItalic{8.0, false, true};
const QString kTwoDecimals = QStringLiteral(",0.00;-,0.00");
const QString kCrowns = QStringLiteral(",0 Kč;-,0 Kč");

// A bold label of fixed size that wraps, for blocks filled later; stretch decides whether extra
// lines grow the band or are cut at the box.
BandElement box(const char *name, double x, double y, double w, double h, bool stretch)
{
    BandElement e = BandReport::label(QString::fromLatin1(name), x, y, QString(), kBold);
    e.width = w;
    e.height = h;
    e.wordWrap = true;
    e.stretch = stretch;
    return e;
}

// Captions sit just above their frame's top edge (y 1 over a frame at y 8), and the opaque
// background paints over that part of the line.
BandElement caption(const char *name, double x, double y, const char *text)
{
    BandElement e = BandReport::label(QString::fromLatin1(name), x, y, QString::fromUtf8(text), kItalic);
    e.opaque = true;
    return e;
}

} // namespace

// Sets the print date and caption, then builds all five bands with their named elements.
TTisk_prijem_surovin::TTisk_prijem_surovin(const QDate &printDate)
{
    BandReport &r = m_report;
    r.printDate = printDate;
    r.caption = QStringLiteral("Příjemka položek");
    const auto Left = ReportAlign::Left;
    const auto Right = ReportAlign::Right;

    Band &ph = r.pageHeader;
    ph.height = 51;
    ph.add(BandReport::label(QStringLiteral("nadpis"), 4, 4, QStringLiteral("Příjemka položek do hlavního skladu"),
                             {12.0, true, false}));
    // As a PageNumber element, its label text becomes the prefix of the page number.
    BandElement page = BandReport::label(QStringLiteral("strana"), 336, 28, QStringLiteral("strana "));
    page.kind = ElementKind::PageNumber;
    ph.add(page);
    // Right-aligned, so x 713 is where the text ends.
    BandElement date = BandReport::label(QStringLiteral("datum"), 713, 28, QStringLiteral("tisknuto dne "), kPlain, Right);
    date.kind = ElementKind::PrintDate;
    ph.add(date);
    ph.add(BandReport::rule(QStringLiteral("caraHlavicka"), 8, 713, 44, 3));

    Band &t = r.title;
    t.height = 152;
    // The title stays off until setHeaderBand(true).
    t.enabled = false;
    t.add(BandReport::frame(QStringLiteral("boxDodavatel"), 8, 8, 353, 137));
    t.add(caption("lblDodavatel", 12, 1, " Dodavatel "));
    t.add(BandReport::label(QStringLiteral("lblKodDod"), 14, 17, QStringLiteral("Kód dodavatele")));
    t.add(BandReport::label(QStringLiteral("KodDod"), 92, 17, QString()));
    t.add(box("dodavatel", 10, 40, 191, 97, false));
    t.add(BandReport::label(QStringLiteral("lblIco"), 246, 49, QStringLiteral("IČO:")));
    t.add(BandReport::label(QStringLiteral("ico"), 268, 49, QString()));
    t.add(BandReport::label(QStringLiteral("lblDic"), 246, 65, QStringLiteral("DIČ:")));
    t.add(BandReport::label(QStringLiteral("dic"), 268, 65, QString()));
    t.add(BandReport::label(QStringLiteral("lblTelefon"), 226, 97, QStringLiteral("Telefon:")));
    t.add(BandReport::label(QStringLiteral("telefon"), 268, 97, QString()));
    t.add(BandReport::label(QStringLiteral("lblMobil"), 238, 113, QStringLiteral("Mobil:")));
    t.add(BandReport::label(QStringLiteral("mobil"), 268, 113, QString()));
    t.add(BandReport::frame(QStringLiteral("boxUdaje"), 368, 8, 345, 65));
    t.add(caption("lblUdaje", 372, 1, " Údaje "));
    t.add(BandReport::label(QStringLiteral("lblCisloPrijemky"), 557, 17, QStringLiteral("Číslo příjemky:"), kItalic, Right));
    t.add(BandReport::label(QStringLiteral("cislo_prijemky"), 560, 10, QString(), {14.0, true, false}));
    t.add(BandReport::label(QStringLiteral("lblCisloPrDod"), 557, 33, QStringLiteral("Číslo příjemky dodavatele:"), kItalic,
                            Right));
    t.add(BandReport::label(QStringLiteral("cislo_pr_dod"), 560, 33, QString(), kBold));
    t.add(BandReport::label(QStringLiteral("lblDatumPrijeti"), 557, 49, QStringLiteral("Datum přijetí:"), kItalic, Right));
    t.add(BandReport::label(QStringLiteral("datum_prijeti"), 560, 49, QString(), kBold));
    t.add(BandReport::frame(QStringLiteral("boxPoznamky"), 368, 80, 345, 65));
    t.add(caption("lblPoznamky", 372, 73, " Poznámky "));
    t.add(box("poznamky", 374, 88, 335, 53, false));

    Band &ch = r.columnHeader;
    ch.height = 16;
    ch.add(BandReport::label(QStringLiteral("qrlPol0"), 0, 0, QStringLiteral("Kód položky")));
    ch.add(BandReport::label(QStringLiteral("qrlPol1"), 64, 0, QStringLiteral("Název položky")));
    // The date column starts hidden; setDateColumn switches its header and field together.
    ch.add(BandReport::label(QStringLiteral("qrlPol6"), 348, 0, QStringLiteral("Datum"), kPlain, Right)).enabled = false;
    ch.add(BandReport::label(QStringLiteral("qrlPol2"), 428, 0, QStringLiteral("Množství"), kPlain, Right));
    ch.add(BandReport::label(QStringLiteral("qrlPol3"), 525, 0, QStringLiteral("Cena / jed."), kPlain, Right));
    ch.add(BandReport::label(QStringLiteral("qrlPol4"), 621, 0, QStringLiteral("Cena celkem"), kPlain, Right));
    ch.add(BandReport::label(QStringLiteral("qrlPol5"), 709, 0, QStringLiteral("DPH"), kPlain, Right));
    ch.add(BandReport::rule(QStringLiteral("caraSloupce"), 8, 713, 15, 1));

    Band &d = r.detail;
    d.height = 16;
    // Field names stay blank until setColumn; a blank field prints as empty text.
    d.add(BandReport::field(QStringLiteral("qrPol0"), 60, 0, QString(), kPlain, Right));
    BandElement name = BandReport::field(QStringLiteral("qrPol1"), 64, 0, QString(), kPlain, Left);
    name.width = 233;
    name.wordWrap = true;
    // The name wraps within 233 and stretches, so a long name makes the row taller and pushes
    // items below it down.
    name.stretch = true;
    d.add(name);
    d.add(BandReport::field(QStringLiteral("qrPolDatum"), 349, 0, QStringLiteral("datum"), kPlain, Right)).enabled = false;
    d.add(BandReport::field(QStringLiteral("qrPol2"), 428, 0, QString(), kPlain, Right, kTwoDecimals));
    d.add(BandReport::field(QStringLiteral("qrPol3"), 525, 0, QString(), kPlain, Right, kTwoDecimals));
    d.add(BandReport::field(QStringLiteral("qrPol4"), 621, 0, QString(), kPlain, Right, kTwoDecimals));
    d.add(BandReport::field(QStringLiteral("qrPol5"), 709, 0, QString(), kPlain, Right, QStringLiteral(",0 %;-,0 %")));

    Band &s = r.summary;
    s.height = 40;
    s.add(BandReport::rule(QStringLiteral("caraSouhrn"), 8, 713, 5, 3));
    s.add(BandReport::label(QStringLiteral("lblPocet"), 99, 14, QStringLiteral("Celkem položek:"), kBold, Right));
    // The count is an expression over all rows; the three sum expressions stay blank until setSum.
    s.add(BandReport::expression(QStringLiteral("pocet"), 138, 14, QStringLiteral("COUNT(*)"), kBold, Right,
                                 QStringLiteral(",0;-,0")));
    s.add(BandReport::frame(QStringLiteral("boxSoucty"), 264, 11, 449, 22));
    s.add(BandReport::label(QStringLiteral("lblSoucty"), 260, 14, QStringLiteral("Celkové součty:"), kBold, Right));
    s.add(BandReport::expression(QStringLiteral("sum0"), 429, 14, QString(), kBold, Right, kTwoDecimals));
    s.add(BandReport::expression(QStringLiteral("sum1"), 549, 14, QString(), kBold, Right, kCrowns));
    s.add(BandReport::expression(QStringLiteral("sum2"), 661, 14, QString(), kBold, Right, kCrowns));
}

void TTisk_prijem_surovin::setText(const char *name, const QString &text)
{
    // The pointer is used without a check, so name must be one the constructor created.
    m_report.element(QString::fromLatin1(name))->text = text;
}

void TTisk_prijem_surovin::setNadpis(const QString &heading) { setText("nadpis", heading); }

void TTisk_prijem_surovin::setCaption(const QString &caption) { m_report.caption = caption; }

void TTisk_prijem_surovin::setHeaderBand(bool on) { m_report.title.enabled = on; }

// Only indexes 0 to 5 are accepted; others are ignored. The header caption and detail field with
// the same index are set together, and their enabled flags are left as they are.
void TTisk_prijem_surovin::setColumn(int n, const QString &caption, const QString &field)
{
    if (n < 0 || n > 5) return;
    m_report.element(QStringLiteral("qrlPol%1").arg(n))->text = caption;
    m_report.element(QStringLiteral("qrPol%1").arg(n))->text = field;
}

void TTisk_prijem_surovin::setColumnVisible(int n, bool visible)
{
    if (n < 0 || n > 5) return;
    m_report.element(QStringLiteral("qrlPol%1").arg(n))->enabled = visible;
    m_report.element(QStringLiteral("qrPol%1").arg(n))->enabled = visible;
}

// The date column is kept apart from the indexed columns 0 to 5.
void TTisk_prijem_surovin::setDateColumn(bool visible)
{
    m_report.element(QStringLiteral("qrlPol6"))->enabled = visible;
    m_report.element(QStringLiteral("qrPolDatum"))->enabled = visible;
}

void TTisk_prijem_surovin::setSum(int n, const QString &expression)
{
    // Only indexes 0 to 2 are accepted; others are ignored.
    if (n < 0 || n > 2) return;
    m_report.element(QStringLiteral("sum%1").arg(n))->text = expression;
}

void TTisk_prijem_surovin::setHeaderValues(const QString &supplierDocNumber, const QString &documentNumber,
                                           const QString &supplierCode, const QString &dateText)
{
    setText("cislo_pr_dod", supplierDocNumber);
    setText("cislo_prijemky", documentNumber);
    setText("KodDod", supplierCode);
    setText("datum_prijeti", dateText);
}

// An out-of-range row clears all six supplier texts; otherwise the address block is built as four
// lines joined by line breaks.
void TTisk_prijem_surovin::setSupplier(const ResultSet &supplier, int row)
{
    auto text = [&](const char *field) { return supplier.textAt(row, supplier.fieldIndex(QString::fromLatin1(field))); };
    if (row < 0 || row >= supplier.recordCount()) {
        for (const char *name : {"dodavatel", "ico", "dic", "telefon", "mobil", "poznamky"}) setText(name, QString());
        return;
    }
    setText("dodavatel", text("firma") + u'\n' + text("jmeno") + u' ' + text("prijmeni") + u'\n' + text("ulice") + u'\n'
                             + text("psc") + u' ' + text("mesto"));
    setText("ico", text("ico"));
    setText("dic", text("dic"));
    setText("telefon", text("telefon"));
    setText("mobil", text("mobil"));
    setText("poznamky", text("poznamky"));
}

void TTisk_prijem_surovin::showPreview(const ResultSet &rows, QWidget *parent) const
{
    showReportPreview(m_report, rows, parent);
}

bool TTisk_prijem_surovin::savePdf(const ResultSet &rows, const QString &fileName, QString *error) const
{
    return saveReportPdf(m_report, rows, fileName, error);
}

// Column 5 is hidden or shown first; setColumn leaves enabled flags alone, so that choice holds
// for the rest of the setup.
PreparedPrintList preparePrintList(Database &db, const QString &dataFolder, bool vatColumn, const PrintListArgs &args,
                                   const QDate &printDate)
{
    PreparedPrintList out;
    out.report = std::make_unique<TTisk_prijem_surovin>(printDate);
    TTisk_prijem_surovin &rep = *out.report;
    rep.setColumnVisible(5, vatColumn);
    rep.setNadpis(args.title);
    rep.setHeaderBand(args.header);
    for (int n = 0; n < 6; ++n) rep.setColumn(n, args.captions[static_cast<size_t>(n)], args.fields[static_cast<size_t>(n)]);
    for (int n = 0; n < 3; ++n) rep.setSum(n, args.sums[static_cast<size_t>(n)]);
    if (args.header) {
        // The trimmed code decides the lookup, while the untrimmed text is what the header shows.
        const QString code = args.headerValues[2].trimmed();
        rep.setHeaderValues(args.headerValues[0], args.headerValues[1], args.headerValues[2], args.headerValues[3]);
        // The code is typed by the user: only a whole number goes into the
        // statement; anything else names no supplier.
        bool numeric = false;
        const qlonglong id = code.toLongLong(&numeric);
        ResultSet supplier;
        // A code that is not a whole number runs no query, and the result set stays
        // default-constructed.
        if (numeric)
            supplier = db.query(QStringLiteral("select * from '") + dataFolder + QStringLiteral("dodavatele.db' where id = ")
                                + QString::number(id));
        // A blank code leaves the supplier texts as constructed; otherwise, when the result has no
        // record, setSupplier's range check clears them.
        if (!code.isEmpty()) rep.setSupplier(supplier, 0);
    }
    // The list rows and the report are both owned by the returned PreparedPrintList, so they live
    // as long as it does.
    out.rows = std::make_unique<ResultSet>(db.query(args.statement));
    return out;
}

bool PrintList(Database &db, const QString &dataFolder, const Settings &settings, const PrintListArgs &args,
               QWidget *parent)
{
    // The print date is not passed here.
    PreparedPrintList p = preparePrintList(db, dataFolder, settings.dphPl(), args);
    // Direct printing reports its own success; the preview path returns true once the dialog
    // closes.
    if (args.printDirectly) return printReportDirectly(p.report->report(), *p.rows);
    p.report->showPreview(*p.rows, parent);
    return true;
}

} // namespace merkant
