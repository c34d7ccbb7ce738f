/*
 * Lays out the two band reports of a stocktaking. One is the full print-out with prices,
 * quantities and the difference per item, followed by summary values. The other is a blank
 * counting sheet with two columns of items per page. Each constructor only fills its own
 * BandReport, which report() hands out; both share the page header built by addPageHeader. Element
 * names are the handles used later: the VAT column, for example, is switched off by looking its
 * elements up through r.element.
 */
#include "documents/inventura_print.h"

namespace merkant::documents {

using namespace Qt::StringLiterals;

namespace {

constexpr auto Right = ReportAlign::Right;
constexpr auto Left = ReportAlign::Left;

// Each mask has a positive and a negative section split by a semicolon. The money mask appends Kč,
// and the quantity mask keeps four decimals.
const QString kMoney = QStringLiteral(",0.00 Kč;-,0.00 Kč");
const QString kPrice = QStringLiteral(",0.00;-,0.00");
const QString kQuantity = QStringLiteral(",0.0000;-,0.0000");

ReportFont plain(double size = 8.0) { return {size, false, false}; }
ReportFont bold(double size = 8.0) { return {size, true, false}; }
ReportFont italic() { return {8.0, false, true}; }

// Heading, number, page and date over the whole page width, and a rule.
void addPageHeader(BandReport &r, const QString &warehouseName, const QString &number)
{
    // The header is 52 high: title at 4, number at 26, page and print date at 28, and a rule 2
    // thick at 46 running from 8 to 713. The value 713 is the right edge every band uses.
    r.pageHeader.height = 52;
    r.pageHeader.add(BandReport::label(QStringLiteral("nadpis"), 8, 4, QStringLiteral("Inventura skladu - ") + warehouseName, bold(12)));
    r.pageHeader.add(BandReport::label(QStringLiteral("invnum"), 8, 26, QStringLiteral("Číslo: ") + number, bold(10)));
    BandElement page = BandReport::label(QStringLiteral("strana"), 336, 28, QStringLiteral("strana "));
    // Like the date below, this is an ordinary label whose kind is changed afterwards, so it keeps
    // the label's position and font.
    page.kind = ElementKind::PageNumber;
    r.pageHeader.add(page);
    BandElement date = BandReport::label(QStringLiteral("datum"), 713, 28, QStringLiteral("tisknuto dne "), plain(), Right);
    date.kind = ElementKind::PrintDate;
    r.pageHeader.add(date);
    r.pageHeader.add(BandReport::rule(QStringLiteral("cara"), 8, 713, 46, 2));
}

} // namespace

Ttisk_inventura_hl_vozer::Ttisk_inventura_hl_vozer(const QString &warehouseName, const QString &number, bool vatColumn,
                                                   const QDate &printDate)
{
    BandReport &r = m_report;
    r.caption = QStringLiteral("Inventura skladu");
    r.printDate = printDate;
    addPageHeader(r, warehouseName, number);

    // Right edges of the number columns; the name wraps in front of them.
    struct Column {
        const char *caption;
        const char *field;
        double right;
        const QString *mask;
    };
    const Column columns[] = {
        {"DPH %", "dph", 326, nullptr},         {"Nák. cena", "in_mon", 396, &kPrice},
        {"Prod. cena", "out_mon", 466, &kPrice}, {"Skladem", "ks", 548, &kQuantity},
        {"Skutečný stav", "ks_sk", 630, &kQuantity}, {"Rozdíl", "rozdil", 713, &kQuantity},
    };

    Band &h = r.columnHeader;
    h.height = 18;
    h.add(BandReport::label(QStringLiteral("lblKod"), 46, 2, QStringLiteral("Kód "), italic(), Right));
    h.add(BandReport::label(QStringLiteral("lblNazev"), 52, 2, QStringLiteral("Název položky"), italic()));
    Band &d = r.detail;
    d.height = 16;
    d.add(BandReport::field(QStringLiteral("id"), 46, 1, QStringLiteral("id"), plain(), Right));
    BandElement name = BandReport::field(QStringLiteral("name"), 52, 1, QStringLiteral("name"));
    name.width = 238;
    name.wordWrap = true;
    name.stretch = true;
    d.add(name);
    // A column's header label and its detail field share the same right edge. The label is named
    // lbl_ plus the field name, and the VAT switch below looks it up by that name.
    for (const Column &c : columns) {
        const QString field = QString::fromLatin1(c.field);
        h.add(BandReport::label(QStringLiteral("lbl_") + field, c.right, 2, QString::fromUtf8(c.caption), italic(), Right));
        d.add(BandReport::field(field, c.right, 1, field, plain(), Right, c.mask ? *c.mask : QString()));
    }
    h.add(BandReport::rule(QStringLiteral("caraHlavicka"), 8, 713, 17, 1));
    // Only the two VAT elements are disabled; the other columns keep their fixed positions.
    if (!vatColumn) {
        r.element(QStringLiteral("lbl_dph"))->enabled = false;
        r.element(QStringLiteral("dph"))->enabled = false;
    }

    // Purchase prices on the left, sale prices on the right, the count under them.
    Band &s = r.summary;
    s.height = 100;
    s.add(BandReport::rule(QStringLiteral("caraSouhrn"), 8, 713, 2, 2));
    // Each block sums one price over the book quantities (ks) and over the counted quantities
    // (ks_sk). Its difference is the after expression minus the before one, for example SUM(in_mon
    // * ks_sk) - SUM(in_mon * ks).
    struct Block {
        const char *title;
        const char *price;
        double left;
        double right;
    };
    // The purchase block spans 8 to 340 and the sale block 381 to 713, one half of the page width
    // each.
    const Block blocks[] = {{"Nákupní ceny", "in_mon", 8, 340}, {"Prodejní ceny", "out_mon", 381, 713}};
    for (const Block &b : blocks) {
        const QString price = QString::fromLatin1(b.price);
        const QString before = u"SUM(%1 * ks)"_s.arg(price);
        const QString after = u"SUM(%1 * ks_sk)"_s.arg(price);
        s.add(BandReport::label(QStringLiteral("lbl_") + price, b.left, 10, QString::fromUtf8(b.title), bold()));
        s.add(BandReport::label(QStringLiteral("lblPred_") + price, b.left, 28, QStringLiteral("Celkem před inventurou v Kč")));
        s.add(BandReport::expression(QStringLiteral("pred_") + price, b.right, 28, before, plain(), Right, kMoney));
        s.add(BandReport::label(QStringLiteral("lblPo_") + price, b.left, 44, QStringLiteral("Celkem po inventuře v Kč")));
        s.add(BandReport::expression(QStringLiteral("po_") + price, b.right, 44, after, plain(), Right, kMoney));
        s.add(BandReport::label(QStringLiteral("lblRozdil_") + price, b.left, 60, QStringLiteral("Rozdíl"), bold()));
        s.add(BandReport::expression(QStringLiteral("rozdil_") + price, b.right, 60, after + QStringLiteral(" - ") + before, bold(),
                                     Right, kMoney));
    }
    s.add(BandReport::label(QStringLiteral("lblPocet"), 8, 80, QStringLiteral("Počet položek skladu"), bold()));
    // The count is right-aligned at 340, under the purchase values, and uses a mask without
    // decimals.
    s.add(BandReport::expression(QStringLiteral("pocet"), 340, 80, QStringLiteral("COUNT(*)"), bold(), Right,
                                 QStringLiteral(",0;-,0")));
}

Ttisk_blank_inventura_hl_vozer::Ttisk_blank_inventura_hl_vozer(const QString &warehouseName, const QString &number,
                                                               const QDate &printDate)
{
    BandReport &r = m_report;
    r.caption = QStringLiteral("Inventura skladu");
    r.printDate = printDate;
    // Two columns per page. The column header and detail positions below are inside one column,
    // while the page header and the summary rule use the full width from 8 to 713.
    r.columns = 2;
    addPageHeader(r, warehouseName, number);

    // Positions inside one of the two columns, 359 pixels wide.
    Band &h = r.columnHeader;
    h.height = 32;
    h.add(BandReport::label(QStringLiteral("lblKod"), 38, 2, QStringLiteral("Kód "), italic(), Right));
    h.add(BandReport::label(QStringLiteral("lblNazev"), 42, 2, QStringLiteral("Název položky"), italic()));
    h.add(BandReport::label(QStringLiteral("lblSkladem"), 268, 2, QStringLiteral("Množství skladem"), italic(), Right));
    h.add(BandReport::label(QStringLiteral("lblJednotky1"), 268, 15, QStringLiteral("kg, l, m"), italic(), Right));
    h.add(BandReport::label(QStringLiteral("lblSkutecny"), 350, 2, QStringLiteral("Skutečný stav"), italic(), Right));
    h.add(BandReport::label(QStringLiteral("lblJednotky2"), 350, 15, QStringLiteral("kg, l, m"), italic(), Right));
    h.add(BandReport::rule(QStringLiteral("caraHlavicka"), 4, 354, 30, 1));

    Band &d = r.detail;
    d.height = 22;
    d.add(BandReport::field(QStringLiteral("id"), 38, 4, QStringLiteral("id"), plain(), Right));
    BandElement name = BandReport::field(QStringLiteral("name"), 42, 4, QStringLiteral("name"));
    name.width = 150;
    name.wordWrap = true;
    name.stretch = true;
    d.add(name);
    // The book quantity is printed at size 10, larger than the other fields.
    d.add(BandReport::field(QStringLiteral("ks"), 268, 2, QStringLiteral("ks"), plain(10), Right, kQuantity));
    // The empty frame from 276, 76 wide and 18 high, is where the counted quantity is written by
    // hand. It ends at 352, just past the Skutečný stav heading edge at 350.
    d.add(BandReport::frame(QStringLiteral("ramecek"), 276, 2, 76, 18));

    Band &s = r.summary;
    s.height = 30;
    s.add(BandReport::rule(QStringLiteral("caraSouhrn"), 8, 713, 2, 2));
    s.add(BandReport::label(QStringLiteral("lblPocet"), 8, 10, QStringLiteral("Celkem surovin skladem:"), bold()));
    // Unlike the full print-out, this count is left-aligned from 150, right after its label.
    s.add(BandReport::expression(QStringLiteral("pocet"), 150, 10, QStringLiteral("COUNT(*)"), bold(), Left, QStringLiteral(",0;-,0")));
}

} // namespace merkant::documents
