#pragma once

// The goods receipt without its window: the pending lines (rows of
// prijem_hl_vozer.db with pr_id 0), the price check and the commit.

#include "storage/posting.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace merkant {

class DataSet;
class TDM;

namespace documents {

// The supplier's own document number holds at most this many characters.
inline constexpr int kSupplierDocumentLength = 20;

// Asks the user for the group of an item new to the receipt whose stock item
// has none; nothing when the user chose none.
using GroupAsker = std::function<std::optional<int>(const NewPolPrijem &)>;

// The statement of the pending lines of warehouse w (without ordering).
QString receiptLinesSql(const TDM &dm, int w);

// A VAT rate as it goes into a statement: a whole number, 0 when the text is none.
QString vatSql(const QString &dph);

// The id of the group named `name` in a group list (name in field 0, id in
// field 1); nothing when the list has no such group.
std::optional<int> groupIdByName(DataSet &groups, const QString &name);

// Adds the line to the pending receipt of r.w, changes the line r.target, or
// adds the quantity to the pending line of the same item. A typed item gets
// the next temporary (negative) number in r.item. False when the statement
// failed; lookups throw DbError.
bool PutPrijemLine(TDM &dm, NewPolPrijem &r, const GroupAsker &askGroup = {});

// True when every pending line (and, for the product warehouse, every
// composition row) has a price; otherwise the message naming the lines.
bool CheckPrijemPrices(TDM &dm, int w, QString &message);

// Deletes pending lines of w by item number, with their compositions for the
// product warehouse; all or none.
void deleteReceiptLines(TDM &dm, int w, const QStringList &itemNumbers);
// Deletes the whole pending receipt of w (and every pending composition for w 2).
void deleteAllReceiptLines(TDM &dm, int w);

// The group the pending line of item n carries (0 when none).
int pendingLineGroup(TDM &dm, int w, int n);

struct ReceiptHeader {
    QString number;             // the receipt's document number
    QString supplierDocument;   // the supplier's own number (cut to 20 characters)
    QString supplierCode;
    QDate date;
};

// Commits the pending receipt of w: posts every line into stock (and for the
// product warehouse archives each product's composition and consumes its raw
// materials), numbers the lines and empties the working composition table,
// all in one transaction. Any failure rolls everything back and throws
// DbError; the pending receipt is then exactly as it was. `progress` runs
// after each posted line with the count posted and the total.
void commitReceipt(TDM &dm, int w, const ReceiptHeader &header,
                   const std::function<void(int posted, int total)> &progress = {});

} // namespace documents
} // namespace merkant
