#pragma once

// The shared data services every screen uses. They work on the data module's
// data sets; the ones that need widgets live in widgets/gridservices.h.

#include "platform/crcoth.h"
#include "storage/currency.h"
#include "storage/warehouse.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace merkant {

class DataSet;
class TDM;

// A sum and its text as currency with two decimals ("1 234,50 Kč").
struct ResSum {
    Currency value;
    QString text;
};

// How one grid is sorted; owned by the caller.
struct SortState {
    QString sortField;        // field the grid is ordered by, empty until the first sort
    QString previousField;
    QString direction;        // " DESC" or empty
    QString sortedColumn = QStringLiteral("0");
};

// Conditions ("field = 'value'") and values of the collected grid rows.
struct ResFields {
    int count = 0;
    std::vector<QStringList> conditions;
    std::vector<QStringList> values;
};


// Currency text with two decimals, Czech separators and "Kč".
QString currencyText(Currency value);
// A whole number with thousands separators ("12 345").
QString countText(qint64 value);

// The sale-price column expression under the current settings.
QString MarginPriceExpr(const TDM &dm, int kind);

// Sets the query's text and opens it; a database error shows "Chyba při
// otevírání databáze !" and leaves the query closed.
void OpenQuery(TDM &dm, DataSet &query, const QString &sql);

// "select sum(<expr>) from '<data folder><table>' <where>" on Qsum, 0 when null.
ResSum SumQuery(TDM &dm, const QString &expression, const QString &table, const QString &where);

// The next document numbers: the year x 100000 + n.
QString NextPrijemNumber(TDM &dm);
QString NextProdejNumber(TDM &dm);
QString NextInventuraNumber(TDM &dm);

// Name lookups on Qpom; empty when there is no such row.
QString DodavatelFirma(TDM &dm, const QString &id);
QString ZamestnanecJmeno(TDM &dm, const QString &id);

// Moves to the first record whose field starts with the text (Czech upper
// case); after the last record when none does. Empty text does nothing.
bool IncSearch(DataSet &data, int field, const QString &text);

// The record count as text; then moves to the first record whose field
// equals the value as text, or to the end when none does.
QString LocateAndCount(DataSet &data, const QString &value, int field);

// Recreates inventur_<kind>.db from the warehouse's items.
void PrepareInventuraTable(TDM &dm, int kind);

// The file's last-write time, or now when no file matches.
QDateTime FileDateTime(const QString &path, const QDateTime &now);

// The program's version "1.00.00.00" from the build.
QString VersionText();

// Closes every data set of the module.
bool CloseAllDataSets(TDM &dm);

} // namespace merkant
