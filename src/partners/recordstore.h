#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace merkant {
class DataSet;
class TDM;
}

namespace merkant::partners {

// What the supplier and employee tables share: a record that documents name
// must stay, so "delete all" deletes only the others and lists the ones it kept.
struct ReferencedTable {
    QString table;          // the quoted table path, e.g. '<data>dodavatele.db'
    QString listSql;        // the list's statement; field 0 is the code
    QString documents;      // the quoted path of the documents that name records
    QString referenceColumn;   // their column holding the code (dod_id, kod_prodavace)
};

// Whether any document names the code.
bool isReferenced(TDM &dm, const ReferencedTable &t, qint64 code);
// Deletes one record by code.
void removeRecord(TDM &dm, const ReferencedTable &t, qint64 code);
// Deletes, in one transaction, every record no document names; returns the
// kept records described by `describe` (called on the list's current row).
QStringList removeAllUnreferenced(TDM &dm, const ReferencedTable &t, const std::function<QString(const DataSet &)> &describe);

} // namespace merkant::partners
