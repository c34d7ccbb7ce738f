#pragma once

#include "storage/currency.h"

#include <QString>

namespace merkant::pricing {

// The bulk price change as the dialog describes it.
struct BulkChange {
    int warehouse = 0;
    bool lower = false;          // "Ponížit" divides, "Povýšit" multiplies
    int percent = 0;             // 0..9999
    bool fromSalePrice = false;  // starting point: sale price instead of purchase price
    int vatRate = -1;            // only items with this VAT rate; -1 for all
};

// The factor both directions use: 1 + percent / 100 with three decimals
// ("1.050" for 5 %); lowering divides by it.
QString bulkFactor(int percent);
// The condition of the scope: " where x_dph = rate", empty for all items.
QString bulkScope(const BulkChange &c);
// "update '<table>' set x_out_mon = <source> <op> <factor><scope>".
QString bulkUpdateSql(const QString &dataFolder, const BulkChange &c);
// Counts the items whose new price would be negative or beyond what a price
// field holds; the change is refused while there are any.
QString bulkCheckSql(const QString &dataFolder, const BulkChange &c);
// The confirmation question, from the texts the dialog shows.
QString bulkQuestion(const QString &verb, int percent, const QString &scope, const QString &startWord);

// "update '<table>' set x_dph = to where x_dph = from".
QString vatUpdateSql(const QString &dataFolder, int warehouse, const QString &from, const QString &to);
QString vatQuestion(const QString &from, const QString &to);

// How the tax calculator rounds the VAT: the order of its options.
enum class VatRounding { None = 0, TwoDecimals, OneDecimal, Halves, Units };
Currency roundAmount(Currency value, VatRounding r);

// One row of the tax calculator: base, VAT, total.
struct TaxRow {
    Currency base;
    Currency vat;
    Currency total;
};
// Recomputes a row from the cell of `kind` (0 base, 1 VAT, 2 total) at
// `ratePercent`; the cells of the other two kinds are computed, the typed
// one is kept as typed.
TaxRow recalcTaxRow(int kind, const TaxRow &typed, Currency ratePercent, VatRounding r);

} // namespace merkant::pricing
