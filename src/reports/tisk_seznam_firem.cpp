/*
 * Builds the band layout of the supplier and employee list once, in the constructor: a page header
 * with the heading, page number and print date, a detail band drawn for each row, and a summary
 * band with the row count. The constructor's use picks the heading and caption and, for employees,
 * calls setEmployeeVariant, which finds elements already added and changes them by name.
 * showPreview and savePdf are const and only hand the finished layout and the rows to the shared
 * report output.
 */
#include "reports/tisk_seznam_firem.h"

#include "reports/reportoutput.h"

namespace merkant {

namespace {

// plain takes the ReportFont defaults; the two below differ only in which of the two flags is set.
ReportFont plain() { return {}; }
ReportFont bold() { return {8.0, true, false}; }
ReportFont italic() { return {8.0, false, true}; }

// A value kept inside its column: wrapped at `width` into as many lines as it
// needs. The first `lines` lines fit the design (0: one line); more push the
// rows below down and make the band taller, so nothing is cut or overprinted.
BandElement &fitIn(BandElement &e, double width, int lines)
{
    e.width = width;
    e.wordWrap = true;
    e.stretch = true;
    // Worked heights: 0 lines gives 0, 1 line gives 16, and 2 lines give 2 * 16 - 7 = 25.
    e.height = lines * 16.0 - (lines > 1 ? 7.0 : 0.0);
    return e;
}

} // namespace

Ttisk_seznam_firem::Ttisk_seznam_firem(Use use, const QDate &printDate)
{
    BandReport &r = m_report;
    r.printDate = printDate;
    r.caption = QStringLiteral("Tisk dodavatelů");
    const auto Right = ReportAlign::Right;

    // 43 leaves room below the 12-point heading at y 8 for the page number and date line at y 24.
    r.pageHeader.height = 43;
    r.pageHeader.add(BandReport::label(QStringLiteral("nadpis"), 8, 8, QStringLiteral("Seznam dodavatelů"), {12.0, true, false}));
    BandElement page = BandReport::label(QStringLiteral("strana"), 336, 24, QStringLiteral("strana "));
    page.kind = ElementKind::PageNumber;
    r.pageHeader.add(page);
    // Right-aligned at 713, the same right edge the notes box reaches (392 + 321).
    BandElement date = BandReport::label(QStringLiteral("datum"), 713, 24, QStringLiteral("tisknuto dne "), plain(), Right);
    date.kind = ElementKind::PrintDate;
    r.pageHeader.add(date);

    Band &d = r.detail;
    // 112 holds the text lines from y 8 to 96 plus one 16-point line; the notes box ends at 24 +
    // 81 = 105.
    d.height = 112;
    d.add(BandReport::rule(QStringLiteral("cara"), 8, 713, 0, 1));
    // The firm takes two lines up to the IČO column before it pushes the rows below.
    fitIn(d.add(BandReport::field(QStringLiteral("firma"), 8, 8, QStringLiteral("firma"), bold())), 230, 2);
    // 242 is 4 past the firm's right edge at 8 + 230 = 238.
    d.add(BandReport::label(QStringLiteral("lblIco"), 242, 8, QStringLiteral("IČO:"), italic()));
    d.add(BandReport::field(QStringLiteral("ico"), 268, 8, QStringLiteral("ico")));
    d.add(BandReport::label(QStringLiteral("lblDic"), 243, 24, QStringLiteral("DIČ:"), italic()));
    d.add(BandReport::field(QStringLiteral("dic"), 268, 24, QStringLiteral("dic")));
    d.add(BandReport::label(QStringLiteral("lblPoznamky"), 392, 8, QStringLiteral("Poznámky:"), italic()));
    // The framed notes box spans 392 to 713 and may stretch for long notes.
    BandElement notes = BandReport::field(QStringLiteral("poznamky"), 392, 24, QStringLiteral("poznamky"));
    notes.width = 321;
    notes.height = 81;
    notes.wordWrap = true;
    notes.stretch = true;
    notes.frame = true;
    d.add(notes);
    // Name and address lines end before the labels of the middle column and wrap.
    fitIn(d.add(BandReport::expression(QStringLiteral("kontakt"), 48, 32, QStringLiteral("jmeno+' '+prijmeni"))), 178, 1);
    fitIn(d.add(BandReport::field(QStringLiteral("ulice"), 48, 48, QStringLiteral("ulice"))), 178, 1);
    fitIn(d.add(BandReport::expression(QStringLiteral("mesto"), 48, 64, QStringLiteral("psc+' '+mesto"))), 178, 1);
    // The right-aligned labels end at 266, just before their values at 268; the contact lines stop
    // at 48 + 178 = 226.
    d.add(BandReport::label(QStringLiteral("lblTelefon"), 266, 48, QStringLiteral("Telefon:"), italic(), Right));
    d.add(BandReport::field(QStringLiteral("telefon"), 268, 48, QStringLiteral("telefon")));
    d.add(BandReport::label(QStringLiteral("lblMobil"), 266, 64, QStringLiteral("Mobil:"), italic(), Right));
    d.add(BandReport::field(QStringLiteral("mobil"), 268, 64, QStringLiteral("mobil")));
    d.add(BandReport::label(QStringLiteral("lblFax"), 266, 80, QStringLiteral("Fax:"), italic(), Right));
    d.add(BandReport::field(QStringLiteral("fax"), 268, 80, QStringLiteral("fax")));
    d.add(BandReport::label(QStringLiteral("lblEmail"), 42, 96, QStringLiteral("Email:"), italic(), Right));
    // The last line's values wrap before "Url:" and the notes box.
    fitIn(d.add(BandReport::field(QStringLiteral("email"), 44, 96, QStringLiteral("email"))), 200, 0);
    d.add(BandReport::label(QStringLiteral("lblUrl"), 266, 96, QStringLiteral("Url:"), italic(), Right));
    // The URL ends at 268 + 120 = 388, 4 short of the notes box at 392.
    fitIn(d.add(BandReport::field(QStringLiteral("url"), 268, 96, QStringLiteral("url"))), 120, 0);

    Band &s = r.summary;
    s.height = 32;
    s.add(BandReport::rule(QStringLiteral("caraSouhrn"), 8, 713, 0, 1));
    s.add(BandReport::label(QStringLiteral("lblPocet"), 151, 8, QStringLiteral("Celkový počet dodavatelů:"), bold(), Right));
    // COUNT(*) counts the printed rows.
    s.add(BandReport::expression(QStringLiteral("pocet"), 156, 8, QStringLiteral("COUNT(*)"), bold(), ReportAlign::Left,
                                 QStringLiteral(",0;-,0")));

    // AllSuppliers keeps the texts set above. The other uses overwrite them, so this must run
    // after every element exists.
    switch (use) {
    case Use::AllSuppliers: break;
    case Use::OneSupplier:
        setNadpis(QStringLiteral("Vybraný dodavatel"));
        setCaption(QStringLiteral("Tisk vybraného dodavatele"));
        break;
    case Use::AllEmployees:
        setNadpis(QStringLiteral("Seznam zaměstnanců"));
        setCaption(QStringLiteral("Tisk zaměstnanců"));
        setEmployeeVariant();
        break;
    case Use::OneEmployee:
        setNadpis(QStringLiteral("Vybraný zaměstnanec"));
        setCaption(QStringLiteral("Tisk vybraného zaměstnance"));
        setEmployeeVariant();
        break;
    }
}

// Relies on the "nadpis" element that the constructor adds.
void Ttisk_seznam_firem::setNadpis(const QString &heading) { m_report.element(QStringLiteral("nadpis"))->text = heading; }

void Ttisk_seznam_firem::setCaption(const QString &caption) { m_report.caption = caption; }

void Ttisk_seznam_firem::setEmployeeVariant()
{
    BandReport &r = m_report;
    // The "ico" element keeps its place, but its text becomes "r_c".
    r.element(QStringLiteral("ico"))->text = QStringLiteral("r_c");
    // The longer caption ends where "IČO:" would, just before the value.
    BandElement *caption = r.element(QStringLiteral("lblIco"));
    caption->text = QStringLiteral("Rodné číslo:");
    caption->align = ReportAlign::Right;
    // 266 is the right edge of the other right-aligned labels, so the longer caption stops before
    // the value at 268.
    caption->x = 266;
    // These elements are disabled, not removed, so they stay in the band and can still be found by
    // name. Each step sets a fixed value, so a second call changes nothing.
    for (const char *name : {"lblDic", "dic", "lblUrl", "url", "lblFax", "fax"})
        r.element(QString::fromLatin1(name))->enabled = false;
    // Without "Url:" the e-mail may run up to the notes box.
    r.element(QStringLiteral("email"))->width = 344;
    r.element(QStringLiteral("lblPocet"))->text = QStringLiteral("Celkový počet zaměstnanců:");
}

// Neither output changes the layout, so one object can preview and then save the same rows.
void Ttisk_seznam_firem::showPreview(const ResultSet &rows, QWidget *parent) const
{
    showReportPreview(m_report, rows, parent);
}

bool Ttisk_seznam_firem::savePdf(const ResultSet &rows, const QString &fileName, QString *error) const
{
    return saveReportPdf(m_report, rows, fileName, error);
}

} // namespace merkant
