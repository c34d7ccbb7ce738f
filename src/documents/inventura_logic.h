#pragma once

// The stocktaking without its window: the statements of the working table,
// the archive and the print-outs, the difference of the current row, the
// totals, and closing a stocktaking.

#include "storage/currency.h"

#include <QColor>
#include <QDate>
#include <QString>

#include <functional>

namespace merkant {

class DataSet;
class TDM;

namespace documents {

// The four totals under the grid.
struct InventuraTotals {
    qint64 count = 0;
    Currency before;       // purchase value of the book quantities
    Currency after;        // purchase value of the counted quantities
    Currency difference;
};

// df + "inventur_" + w + ".db", the working table of a warehouse.
QString inventuraTable(const TDM &dm, int warehouse);
// The archived rows of one closed stocktaking.
QString inventuraHistorySql(const TDM &dm, int warehouse, const QString &number);
// The totals statement over the working table (live) or the archive (history).
QString inventuraTotalsSql(const TDM &dm, int warehouse);
QString inventuraHistoryTotalsSql(const TDM &dm, int warehouse, const QString &number);
// The rows the print-outs show.
QString inventuraPrintSql(const TDM &dm, int warehouse, bool history, const QString &number);

// Keeps rozdil = ks_sk - ks on the current row of the working table and
// writes the row when it had to change it. A row without an item number is
// one the user cannot add: its pending edit is cancelled. True when the row
// was written. Database errors are thrown.
bool recomputeDifference(DataSet &table);

// Runs a totals statement on the data module's QInventur_sum and closes it.
InventuraTotals readTotals(TDM &dm, const QString &totalsSql);

// Row colours of the stocktaking grid (platform colour values).
inline constexpr int kInventuraNegative = 15790335;   // RGB 255, 240, 240
inline constexpr int kInventuraPositive = 15400938;   // RGB 234, 255, 234
inline constexpr int kInventuraCountTitle = 10930928; // RGB 240, 202, 166

// Colours of a stocktaking cell by the sign of the row's difference: light
// red below 0, light green above, the window colour at 0. A cell whose
// background is the exempt colour (the counted column) keeps it. Nothing
// changes on an empty data set; false when the difference does not read.
bool ColorInventuraCell(const DataSet &data, int row, QColor &font, QColor &background, const QColor &exempt,
                        const QColor &windowColor, int differenceField);

// Closing a stocktaking: the working table is archived into inventur.db under
// the number and date, and every item of it gets its counted quantity in the
// warehouse's stock table. The archive and the whole rewrite are one
// transaction: on any error nothing of either stays. The staging table
// inventur_tmp.db is created before and removed after, outside the
// transaction.
class InventuraClose {
public:
    InventuraClose(TDM &dm, int warehouse, const QString &number, const QDate &date);

    // Told the number of items to rewrite before the first, then after each one.
    std::function<void(int done, int total)> progress;
    // Called before item `index` is rewritten (tests inject failures here).
    std::function<void(int index)> beforeItem;

    // Throws DbError; then nothing was archived and no stock changed.
    void run();

private:
    void prepareStaging();
    void archiveAndRewrite();
    void removeStaging();

    TDM &m_dm;
    int m_warehouse;
    QString m_number;
    QDate m_date;
};

} // namespace documents
} // namespace merkant
