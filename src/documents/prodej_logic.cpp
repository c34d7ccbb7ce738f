/*
 * Keeps the single pending sale in prodej.db (the rows with prod_id 0) in step with the warehouse
 * stock tables. PutProdejLine writes a line and subtracts its quantity from the stock.
 * deletePendingLines and deleteAllPendingLines add the summed quantities back and then delete the
 * rows. Each of these runs in one Transaction that is committed only after every statement has
 * succeeded. commitSale then stamps the pending rows with a number, a seller and a date, and
 * leaves the stock untouched.
 */
#include "documents/prodej_logic.h"

#include "storage/czechformat.h"
#include "storage/datamodule.h"
#include "storage/dberror.h"
#include "storage/services.h"
#include "storage/settings.h"
#include "storage/sqlengine.h"
#include "storage/warehouse.h"

using namespace Qt::StringLiterals;

namespace merkant::documents {

namespace {

// Quantities go into statements with four decimals and prices (p) with three, both as CurToStrUs
// writes them.
QString q(Currency v) { return CurToStrUs(v, 4); }
QString p(Currency v) { return CurToStrUs(v, 3); }

// Table names are built as quoted literals that hold the full path in the data folder.
QString salesTable(const TDM &dm) { return u"'"_s + dm.dataFolder() + u"prodej.db'"_s; }
QString stockTable(const TDM &dm, int w) { return u"'"_s + dm.dataFolder() + VozerTableName(w) + u"'"_s; }

// The VAT rate as a number literal; a text that is no number counts as 0.
QString vatLiteral(const QString &text)
{
    double v = 0;
    // A blank or unparsable rate is written as 0, so the statement still gets a number in that
    // place.
    if (!cz::parseFloat(text.trimmed(), &v)) return u"0"_s;
    return CurToStrUs(Currency::fromDouble(v), 2);
}

// "update <stock> set x_ks = x_ks <sign> q where x_id = item"
QString stockChange(const TDM &dm, int w, int item, Currency ks, bool back)
{
    const QString x = VozerLetter(w);
    // back chooses the sign: true adds the quantity back to the stock when lines are deleted,
    // false takes it out when a line is written.
    return u"update %1 set %2_ks = %2_ks %3 %4 where %2_id = %5"_s.arg(stockTable(dm, w), x, back ? u"+"_s : u"-"_s, q(ks))
        .arg(item);
}

} // namespace

QString ProdejItemSql(TDM &dm, int warehouse)
{
    const int w = normalizedKind(warehouse);
    const Settings settings(dm.programFolder());
    const QString x = VozerLetter(w);
    QString price;
    // For margin pricing the sale price is computed inside the query. A margin of 25 gives the
    // factor 1.25, written with three decimals, and the result is named x_out_mon so the column
    // list keeps the same shape either way.
    if (settings.mpc(w)) {
        const Currency factor = Currency::fromDouble(1.0 + settings.marzePc(w) / 100.0);
        price = u"%1_in_mon * (%2) as %1_out_mon"_s.arg(x, CurToStrUs(factor, 3));
    } else {
        price = x + u"_out_mon"_s;
    }
    return u"select %1_id, %1_name, %1_ks, %1_in_mon, %2, %1_dph from %3"_s.arg(x, price, stockTable(dm, w));
}

SaleRounding saleRounding(const Settings &settings, int warehouse)
{
    const int w = normalizedKind(warehouse);
    // With rounding switched off the price is left alone; zokN then picks between Half and Whole.
    if (!settings.zok(w)) return SaleRounding::None;
    return settings.zokN(w) ? SaleRounding::Half : SaleRounding::Whole;
}

Currency roundSalePrice(Currency price, SaleRounding rounding)
{
    switch (rounding) {
    case SaleRounding::None:
        return price;
    case SaleRounding::Half:
        return Currency::fromRaw(static_cast<std::int64_t>(Zaokrouhli(price)));
    case SaleRounding::Whole: {
        Currency whole;
        // Whole crowns come from formatting the price with no decimals and reading that text back.
        Currency::fromText(CurToStrUs(price, 0), &whole);
        return whole;
    }
    }
    return price;
}

QuantityOffer saleQuantityOffer(Currency stock)
{
    QuantityOffer offer;
    // Only a positive stock sets the offer and the maximum. A stock of 5 offers 5 with a maximum
    // of 5, while a stock of 0 or -2 leaves the default offer and no maximum.
    if (stock > Currency()) {
        offer.offered = stock;
        offer.maximum = stock;
    }
    return offer;
}

int pendingLineTarget(TDM &dm, int warehouse, int item)
{
    const ResultSet r = dm.db().query(u"select sur_id, ks, in_mon, out_mon from %1 where sur_id = %2 and vozer_id = %3 and prod_id = 0"_s
                                          .arg(salesTable(dm))
                                          .arg(item)
                                          .arg(normalizedKind(warehouse)));
    // The query filters on sur_id = item, so a found line returns the item number itself, e.g. 42
    // for item 42, and 0 otherwise.
    return r.isEmpty() ? 0 : r.valueAt(0, 0).toInt();
}

bool PutProdejLine(TDM &dm, NewPolPrijem &r, QString *error)
{
    const int w = normalizedKind(r.w);
    QString line;
    // An existing line gets r.ks added to its quantity. The where clause repeats the warehouse and
    // prod_id 0, so a committed line with the same item is not touched.
    if (r.target != 0) {
        line = u"update %1 set sur_name = %2, ks = ks + %3, in_mon = %4, out_mon = %5, dph = %6, vozer_id = %7 "
               u"where sur_id = %8 and vozer_id = %7 and prod_id = 0"_s.arg(salesTable(dm), sqlQuote(r.name), q(r.ks), p(r.in_mon),
                                                                           p(r.out_mon), vatLiteral(r.dph))
                   .arg(w)
                   .arg(r.target);
    } else {
        line = u"insert into %1 values(%2,%3,%4,%5,%6,%7,%8,0,null,0)"_s.arg(salesTable(dm))
                   .arg(w)
                   .arg(r.item)
                   .arg(sqlQuote(r.name), q(r.ks), p(r.in_mon), p(r.out_mon), vatLiteral(r.dph));
    }
    try {
        Transaction t(dm.db());
        // Zero affected rows means the line or the stock item has vanished. Throwing before commit
        // leaves the transaction uncommitted, so neither table keeps half of the change.
        if (dm.db().execute(line) == 0)
            throw DbError(u"Řádek prodejky s položkou %1 již neexistuje."_s.arg(r.target));
        if (dm.db().execute(stockChange(dm, w, r.item, r.ks, false)) == 0)
            throw DbError(u"Položka %1 - %2 již není ve skladu „%3“."_s.arg(r.item).arg(r.name, VozerNames(w)));
        t.commit();
    } catch (const DbError &e) {
        // error is optional; the reason is copied only when a pointer was given.
        if (error) *error = e.message();
        return false;
    }
    return true;
}

bool CheckProdejPrices(TDM &dm, QString &message)
{
    DataSet &qpom = *dm.Qpom;
    OpenQuery(dm, qpom,
              u"select min(out_mon) as cena, sur_name, sur_id from %1 where prod_id = 0 and out_mon <= 0 "
              u"group by sur_name, sur_id order by cena"_s.arg(salesTable(dm)));
    bool ok = true;
    // Each listed line reads "sur_id - sur_name", grouped so that an item with several such rows
    // appears once.
    if (qpom.isOpen() && !qpom.isEmpty()) {
        QString list = u"\r\n"_s;
        for (qpom.first(); !qpom.eof(); qpom.next()) list += qpom.text(2) + u" - "_s + qpom.text(1) + u"\r\n"_s;
        list += u"\r\nzadejte ji !\r\n"_s;
        message = u"V následujících prodávaných položckách není zadaná prodejní cena:\r\n"_s + list;
        ok = false;
    }
    // Qpom belongs to the data module and is shared, so it is closed before returning whatever the
    // result.
    qpom.close();
    return ok;
}

void deletePendingLines(TDM &dm, const std::vector<SaleLineKey> &lines)
{
    Database &db = dm.db();
    Transaction t(db);
    for (const SaleLineKey &k : lines) {
        const int w = normalizedKind(k.warehouse);
        const QString where = u" where prod_id = 0 and vozer_id = %1 and sur_id = %2"_s.arg(w).arg(k.item);
        // The quantities of every pending row of the item are summed, so duplicates all go back to
        // the stock at once. A null sum means no row is left, and the key is skipped.
        const ResultSet r = db.query(u"select sum(ks) from "_s + salesTable(dm) + where);
        if (r.isEmpty() || r.isNull(0)) continue;   // already gone
        // The stock is restored before the rows are deleted. An exception from either statement
        // skips the commit.
        db.execute(stockChange(dm, w, k.item, r.asCurrency(0), true));
        db.execute(u"delete from "_s + salesTable(dm) + where);
    }
    t.commit();
}

void deleteAllPendingLines(TDM &dm)
{
    Database &db = dm.db();
    Transaction t(db);
    const ResultSet r =
        db.query(u"select vozer_id, sur_id, sum(ks) from %1 where prod_id = 0 group by vozer_id, sur_id"_s.arg(salesTable(dm)));
    // Every stock statement is built from the grouped read first and then run, followed by the
    // delete, so the read sees all rows before any of them is removed.
    std::vector<QString> statements;
    for (int i = 0; i < r.recordCount(); ++i) {
        statements.push_back(stockChange(dm, normalizedKind(r.valueAt(i, 0).toInt()), r.valueAt(i, 1).toInt(), r.currencyAt(i, 2),
                                         true));
    }
    statements.push_back(u"delete from %1 where prod_id = 0"_s.arg(salesTable(dm)));
    for (const QString &s : statements) db.execute(s);
    t.commit();
}

QString commitSale(TDM &dm, const QString &number, int seller, const QDate &date)
{
    Database &db = dm.db();
    Transaction t(db);
    QString n = number.trimmed();
    bool numeric = false;
    // Example: " 12 " is trimmed to 12 and kept unless a committed sale already has prod_id 12. A
    // non-numeric or empty entry such as "abc" always takes NextProdejNumber.
    n.toLongLong(&numeric);
    if (!numeric || !db.query(u"select prod_id from %1 where prod_id = %2"_s.arg(salesTable(dm), n)).isEmpty())
        n = NextProdejNumber(dm);
    // Only rows with prod_id 0 are numbered. The stock was already changed when each line was
    // written, so no stock statement runs here.
    db.execute(u"update %1 set kod_prodavace = %2, prod_id = %3, datum = %4 where prod_id = 0"_s.arg(salesTable(dm))
                   .arg(seller)
                   .arg(n, sqlQuote(cz::formatDate(date))));
    t.commit();
    return n;
}

std::optional<QString> sellerName(TDM &dm, const QString &code)
{
    bool ok = false;
    // A code that is not an integer returns nothing without a query.
    const qlonglong id = code.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    const ResultSet r =
        dm.db().query(u"select jmeno, prijmeni from '%1zamestnanci.db' where id = %2"_s.arg(dm.dataFolder()).arg(id));
    if (r.isEmpty()) return std::nullopt;
    return r.asText(0) + u" "_s + r.asText(1);
}

QString totalWithoutVatExpr() { return u"ks * out_mon"_s; }
// The rate is applied as a percentage: 2 pieces at 100 with dph 21 give 2 * (100 + 21) = 242.
QString totalWithVatExpr() { return u"ks * (out_mon + out_mon / 100 * dph)"_s; }

SaleTotals pendingTotals(TDM &dm)
{
    const QString where = u" where prod_id = 0"_s;
    // Two separate SumQuery passes run over the rows with prod_id 0, one for each expression.
    return {SumQuery(dm, totalWithoutVatExpr(), u"prodej.db"_s, where).value,
            SumQuery(dm, totalWithVatExpr(), u"prodej.db"_s, where).value};
}

} // namespace merkant::documents

namespace merkant::documents {

SaleTotals linesTotals(const ResultSet &lines)
{
    // The sums are kept in double across all rows and converted to Currency only once at the end,
    // using the same formulas as the two sum expressions.
    double without = 0, with = 0;
    for (int i = 0; i < lines.recordCount(); ++i) {
        const double ks = lines.numberAt(i, 3);
        const double price = lines.numberAt(i, 5);
        without += ks * price;
        with += ks * (price + price / 100 * lines.numberAt(i, 6));
    }
    return {Currency::fromDouble(without), Currency::fromDouble(with)};
}

} // namespace merkant::documents
