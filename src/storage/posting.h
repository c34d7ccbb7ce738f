#pragma once

#include "storage/currency.h"

#include <QString>
#include <cstdint>

namespace merkant {

class TDM;

// One item line handed to posting and to the document services.
struct NewPolPrijem {
    QString name;
    QString dph;               // VAT rate in percent, as text
    QString document;
    QString supplierDocument;
    QString supplier;
    QString date;
    Currency ks;
    Currency in_mon;
    Currency out_mon;
    Currency receivedKs;
    Currency min_ks;
    Currency max_ks;
    std::int32_t w = 0;        // warehouse kind
    std::int32_t target = 0;   // the stock item posted to
    std::int32_t item = 0;     // item number; below 1: a new item without number
    std::int32_t group = 0;
};

// A VAT rate as a statement writes it: a whole number ("21", "21,0" and
// "21.0" give 21); anything else counts as 0.
QString VatRateSql(const QString &dph);

// Posts one line into the stock of warehouse r.w: adds the quantity and
// combines the purchase price by the receipt price policy, or creates the
// item. Writes back target, and for an existing item ks and in_mon. Returns
// false when the final update or insert failed; lookups throw DbError.
bool PostToStock(TDM &dm, NewPolPrijem &r);
// The same with the receipt price policy (0 average, 1 the new price, 2 the
// higher one) read once by a caller that posts a whole document.
bool PostToStock(TDM &dm, NewPolPrijem &r, int pricePolicy);

} // namespace merkant
