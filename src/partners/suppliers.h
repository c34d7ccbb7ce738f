#pragma once

// The supplier table and its statements, without any window.

#include "partners/recordstore.h"

#include <QString>
#include <QStringList>

namespace merkant {

class DataSet;
class TDM;

namespace partners {

// The fourteen editable values of a supplier, in table order after the code.
struct Supplier {
    QString firma, jmeno, prijmeni, ulice, psc, mesto, ico, dic, telefon, mobil, poznamky, fax, email, url;

    // The current row of a data set opened with the suppliers' base statement.
    static Supplier fromRow(const DataSet &row);
};

// The longest text each editor field takes: the column's width, or less
// where the form always took less (the names).
namespace supplierLimits {
inline constexpr int firma = 100, jmeno = 20, prijmeni = 20, ulice = 100, psc = 6, mesto = 100, ico = 10, dic = 14,
                     telefon = 20, mobil = 20, fax = 20, email = 50, url = 100;
}

// DIČ after leaving the IČO field: "CZ" + IČO while DIČ is still empty.
QString dicAfterIco(const QString &ico, const QString &dic);

// Reads and writes dodavatele.db through the data module's scratch query.
// Database errors are thrown (DbError) for the caller's general error box.
class SupplierStore {
public:
    explicit SupplierStore(TDM &dm) : m_dm(dm) {}

    QString baseSql() const;
    QString table() const;   // the quoted table path

    // The highest code plus one, 1 in an empty table.
    qint64 nextCode();
    // Stores a new supplier under the next code and returns the code.
    qint64 insert(const Supplier &s);
    void update(qint64 code, const Supplier &s);
    // Whether any receipt line, committed or pending, names the supplier.
    bool usedByReceipts(qint64 code);
    void remove(qint64 code);
    // Deletes every supplier no receipt line names, in one transaction, and
    // returns the ones kept as message lines: "firm (code)",
    QStringList removeAllUnused();

private:
    ReferencedTable references() const;

    TDM &m_dm;
};

} // namespace partners
} // namespace merkant
