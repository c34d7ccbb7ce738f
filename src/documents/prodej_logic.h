#pragma once

// The pending sale and its services, without any window. There is one pending
// sale for all warehouses: the rows of prodej.db with prod_id 0. A line takes
// its quantity out of the stock as soon as it is written and puts it back when
// it is deleted; committing only numbers the pending lines.
//
// Every change that touches both the lines and the stock runs in one
// transaction: a failure leaves both tables as they were.

#include "storage/currency.h"
#include "storage/posting.h"
#include "storage/resultset.h"

#include <QDate>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace merkant {

class Settings;
class TDM;

namespace documents {

// The item list of warehouse w for the picker: item number, name, stock
// quantity, purchase price, sale price (stored, or the purchase price raised
// by the warehouse's margin), VAT rate. The settings are read at each call.
QString ProdejItemSql(TDM &dm, int warehouse);

// How the sale prices of a warehouse are rounded when an item is added.
enum class SaleRounding { None, Half, Whole };
SaleRounding saleRounding(const Settings &settings, int warehouse);
// The price under the rule: to a multiple of 0.50, or to whole crowns (halves
// away from zero), or unchanged.
Currency roundSalePrice(Currency price, SaleRounding rounding);

// What the item dialog offers for an item with the given stock, and the most
// it accepts. A positive stock is offered whole and is also the maximum. With
// a stock of zero or below the stock figure is evidently behind the shelf
// (stock tables allow negative quantities), so nothing is offered and there
// is no maximum: the seller types what is physically sold.
struct QuantityOffer {
    Currency offered;
    std::optional<Currency> maximum;
};
QuantityOffer saleQuantityOffer(Currency stock);

// The pending line of the item in warehouse w: its sur_id, or 0 when the
// pending sale has no line of that item.
int pendingLineTarget(TDM &dm, int warehouse, int item);

// Writes r into the pending sale (a new line, or r.ks added to the line
// named by r.target with name, prices and VAT rate replaced) and takes r.ks
// out of the stock of r.w. Both happen or neither does; false with the
// reason in `error` when the database refused or the stock item is gone.
bool PutProdejLine(TDM &dm, NewPolPrijem &r, QString *error = nullptr);

// True when every pending line has a sale price above 0; otherwise false and
// the message naming the lines without one.
bool CheckProdejPrices(TDM &dm, QString &message);

// One pending line, named by its warehouse and item number.
struct SaleLineKey {
    int warehouse = 0;
    int item = 0;
};

// Deletes the named pending lines and puts their quantities back into stock,
// all in one transaction. Throws DbError (nothing changed) on a database error.
void deletePendingLines(TDM &dm, const std::vector<SaleLineKey> &lines);
// The same for every pending line.
void deleteAllPendingLines(TDM &dm);

// Numbers every pending line with `number`, the seller code and the date in
// one statement. When a committed sale already carries `number`, the next
// free number is used instead. Returns the number written; throws DbError
// (nothing changed) on a database error.
QString commitSale(TDM &dm, const QString &number, int seller, const QDate &date);

// The seller's name, "first last", or nothing when no employee has the code.
// A missing first or last name counts as empty.
std::optional<QString> sellerName(TDM &dm, const QString &code);

// The totals of the pending sale: without VAT and with VAT.
struct SaleTotals {
    Currency withoutVat;
    Currency withVat;
};
SaleTotals pendingTotals(TDM &dm);
// The same totals over rows already read (fields 3 ks, 5 out_mon, 6 dph of
// the lines statement), without another pass over the table.
SaleTotals linesTotals(const ResultSet &lines);

// The sum expressions over prodej.db of the totals and the print-out.
QString totalWithoutVatExpr();
QString totalWithVatExpr();

} // namespace documents
} // namespace merkant
