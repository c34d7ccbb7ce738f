#pragma once

// The compositions of product lines in a pending receipt of the product
// warehouse: rows of prijem_sur_vyr.db keyed by the product line's item
// number (pol_id), their archive sklady\ProdVyr\prijem_sur_vyr.db and the
// consumption of their raw materials when the receipt is committed.

#include "storage/posting.h"
#include "storage/resultset.h"

#include <QString>

namespace merkant {

class TDM;

namespace documents {

// The composition statement of product line P (BaseSql entry 4 + where).
QString compositionSql(const TDM &dm, int P);

// The value of one unit of product P: the sum of its composition's values.
Currency compositionValue(TDM &dm, int P);

// Adds a composition row (r.w = P, r.item = the raw-material number or 0 for a
// typed one), changes row r.target, or leaves a raw material already in the
// composition as it is. False when the statement failed.
bool PutVyrSurLine(TDM &dm, NewPolPrijem &r);

// Moves the rows entered for a new product (pol_id 0) to its line r.item.
bool AttachVyrSurLines(TDM &dm, const NewPolPrijem &r);

// Rows entered for no product (pol_id 0) are dropped, so they never end up
// in the next new product.
void dropUnattachedRows(TDM &dm);

// The rows of composition P, and putting them back as they were (one transaction).
ResultSet compositionSnapshot(TDM &dm, int P);
void restoreComposition(TDM &dm, int P, const ResultSet &rows);

// The archive table's folder (df + "ProdVyr/") and making sure the archive
// exists; true when it was created now.
QString archiveFolder(const TDM &dm);
bool ensureArchive(TDM &dm);

// Archives the composition of the committed product line r (r.w = its item
// number P, r.target = the product's stock number, r.document = the receipt
// number, r.receivedKs = the quantity received) and consumes its raw
// materials. Throws DbError. The archive must exist (ensureArchive).
bool PostComposition(TDM &dm, const NewPolPrijem &r);

// Deducts `quantity` of raw material `id` (or, when id is not above 0 or names
// no raw material any more, of the one named `name`) from the raw-material
// warehouse; creates the raw material with negative stock when none is found
// and renumbers its archive row. Throws DbError.
bool ConsumeSurovina(TDM &dm, const QString &id, const QString &name, const QString &dph, Currency value, Currency quantity,
                     int P, const QString &R);

} // namespace documents
} // namespace merkant
