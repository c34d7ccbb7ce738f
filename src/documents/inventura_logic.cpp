/*
 * Builds the SQL text for the stocktaking working table, its archive and the print-outs, keeps the
 * difference column of the current working row, reads the four totals through the data module's
 * shared QInventur_sum set, colours grid cells by the difference, and closes a stocktaking. Every
 * statement that takes a stocktaking number passes it through numberLiteral first, so a
 * non-numeric number throws DbError before any statement is built. InventuraClose::run is the only
 * way to close: it makes a fresh staging table, archives and rewrites the stock inside one
 * transaction, and removes the staging table whether that succeeded or not.
 */
#include "documents/inventura_logic.h"

#include "storage/czechformat.h"
#include "storage/datamodule.h"
#include "storage/dataset.h"
#include "storage/dberror.h"
#include "storage/paths.h"
#include "storage/schema.h"
#include "storage/sqlengine.h"
#include "storage/warehouse.h"
#include "widgets/dbgrid.h"

#include <QFileInfo>
#include <QHash>

#include <cmath>

namespace merkant::documents {

using namespace Qt::StringLiterals;

namespace {

// A stocktaking number goes into statements as a number; anything else is refused.
QString numberLiteral(const QString &number)
{
    bool ok = false;
    // The text is trimmed and parsed again, so " 0042 " becomes 42, while "12a" or an empty text
    // throws; only an optional sign and digits reach a statement.
    const qint64 n = number.trimmed().toLongLong(&ok);
    if (!ok) throw DbError(QStringLiteral("Neplatné číslo inventury: %1").arg(number));
    return QString::number(n);
}

QString totalsColumns()
{
    // The text ends in an opened quote, so each caller appends a table path and the closing quote.
    // The four columns come in the order readTotals reads them: count, value before, value after,
    // difference.
    return QStringLiteral("select count(*), sum(in_mon * ks) kc_pred, sum(in_mon * ks_sk) kc_po, "
                          "sum(in_mon * ks_sk - in_mon * ks) rozdil from '");
}

} // namespace

QString inventuraTable(const TDM &dm, int warehouse)
{
    // For example, a normalized kind of 3 gives the data folder followed by inventur_3.db.
    return dm.dataFolder() + QStringLiteral("inventur_%1.db").arg(normalizedKind(warehouse));
}

QString inventuraHistorySql(const TDM &dm, int warehouse, const QString &number)
{
    return u"select * from '%1inventur.db'  where vozer_id = %2 and inv_id = %3"_s.arg(
        dm.dataFolder(), QString::number(normalizedKind(warehouse)), numberLiteral(number));
}

QString inventuraTotalsSql(const TDM &dm, int warehouse)
{
    return totalsColumns() + inventuraTable(dm, warehouse) + QLatin1Char('\'');
}

QString inventuraHistoryTotalsSql(const TDM &dm, int warehouse, const QString &number)
{
    return totalsColumns()
        + u"%1inventur' where vozer_id = %2 and inv_id = %3"_s.arg(dm.dataFolder(), QString::number(normalizedKind(warehouse)),
                                                                  numberLiteral(number));
}

QString inventuraPrintSql(const TDM &dm, int warehouse, bool history, const QString &number)
{
    if (history)
        return u"select * from '%1inventur.db' where vozer_id = %2 and inv_id = %3"_s.arg(
            dm.dataFolder(), QString::number(normalizedKind(warehouse)), numberLiteral(number));
    // Only the file name inventur_N.db and the closing quote are appended here; the rest of the
    // live statement is the data module's base statement 8.
    return dm.baseSql(8) + u"inventur_%1.db'"_s.arg(normalizedKind(warehouse));
}

bool recomputeDifference(DataSet &table)
{
    // A closed or exhausted set has no current row, so nothing is computed and false is returned.
    if (!table.isOpen() || table.eof()) return false;
    const int id = table.fieldIndex(QStringLiteral("id"));
    const int ks = table.fieldIndex(QStringLiteral("ks"));
    const int ksSk = table.fieldIndex(QStringLiteral("ks_sk"));
    const int rozdil = table.fieldIndex(QStringLiteral("rozdil"));
    // A working table that lacks any of the four columns is left untouched.
    if (id < 0 || ks < 0 || ksSk < 0 || rozdil < 0) return false;
    if (table.isNull(id) || table.text(id).trimmed().isEmpty()) {
        // Items come only from the stock: a row without one is dropped.
        table.cancel();
        return false;
    }
    // For example, ks 10 and ks_sk 8 give rozdil -2. A value that is already equal and not null is
    // not written again.
    const Currency wanted = table.currency(ksSk) - table.currency(ks);
    bool wrote = false;
    if (table.currency(rozdil) != wanted || table.isNull(rozdil)) {
        table.setValue(rozdil, wanted.toDouble());
        wrote = true;
    }
    // A row being edited is posted even when rozdil was already right, so the user's ks_sk edit is
    // saved and the call counts as a write.
    if (table.state() == DataSet::State::Edit) {
        table.post();
        wrote = true;
    }
    return wrote;
}

InventuraTotals readTotals(TDM &dm, const QString &totalsSql)
{
    DataSet &q = *dm.QInventur_sum;
    q.setSql(totalsSql);
    q.open();
    InventuraTotals t;
    // An empty result leaves all four totals at zero. A null sum, which a table without rows
    // yields, also reads as zero.
    if (!q.isEmpty()) {
        t.count = q.isNull(0) ? 0 : q.result().asInteger(0);
        t.before = q.isNull(1) ? Currency() : q.currency(1);
        t.after = q.isNull(2) ? Currency() : q.currency(2);
        t.difference = q.isNull(3) ? Currency() : q.currency(3);
    }
    // The shared set is closed after every read, so it is never left open between calls.
    q.close();
    return t;
}

bool ColorInventuraCell(const DataSet &data, int row, QColor &, QColor &background, const QColor &exempt,
                        const QColor &windowColor, int differenceField)
{
    if (!data.isOpen() || data.isEmpty()) return true;
    // A row or column out of range returns false and leaves the colours as they were.
    if (row < 0 || row >= data.recordCount() || differenceField < 0 || differenceField >= data.fieldCount()) return false;
    const QVariant &v = data.result().valueAt(row, differenceField);
    Currency difference;   // an empty difference counts as 0
    // Text values are parsed. An unreadable difference returns false even for an exempt cell,
    // because the exempt check comes only after the parse.
    if (v.typeId() == QMetaType::QString) {
        if (!Currency::fromText(v.toString(), &difference)) return false;
    } else if (!v.isNull()) {
        difference = data.result().currencyAt(row, differenceField);
    }
    if (background == exempt) return true;
    if (difference < Currency()) background = platformColor(kInventuraNegative);
    else if (difference > Currency()) background = platformColor(kInventuraPositive);
    else background = windowColor;
    return true;
}

// ---------------------------------------------------------------- closing

InventuraClose::InventuraClose(TDM &dm, int warehouse, const QString &number, const QDate &date)
    : m_dm(dm), m_warehouse(normalizedKind(warehouse)), m_number(numberLiteral(number)), m_date(date)
{
}

void InventuraClose::run()
{
    // The staging table is made before the try block: if making it fails, run throws at once and
    // nothing is archived.
    prepareStaging();
    try {
        archiveAndRewrite();
    } catch (...) {
        // The staging table goes in any case; a failure here must not hide the first one.
        try {
            removeStaging();
        } catch (const DbError &) {
        }
        throw;
    }
    removeStaging();
}

void InventuraClose::prepareStaging()
{
    // A staging table left by an earlier run is dropped first, so the copy below starts empty.
    removeStaging();
    if (!CreateTable(m_dm.db(), 12, m_dm.dataFolder()))
        throw DbError(QStringLiteral("Tabulku %1inventur_tmp.db nelze vytvořit.").arg(m_dm.dataFolder()));
}

void InventuraClose::removeStaging()
{
    // Outside any transaction: the engine lets go of the file before it goes.
    const QString path = m_dm.dataFolder() + QStringLiteral("inventur_tmp.db");
    // Only an existing file is dropped, so removing the staging table twice, as run can do, does
    // not fail.
    if (QFileInfo::exists(resolvePath(path))) m_dm.db().execute(u"drop table '%1'"_s.arg(path));
}

void InventuraClose::archiveAndRewrite()
{
    Database &db = m_dm.db();
    const QString df = m_dm.dataFolder();
    const QString tmp = u"'%1inventur_tmp.db'"_s.arg(df);
    const QString w = QString::number(m_warehouse);
    const QString x = VozerLetter(m_warehouse);

    Transaction transaction(db);
    // The working table is copied, stamped with warehouse, number and date in three added columns,
    // and appended to the archive. Both inserts use select *, so the archive's columns must line
    // up with this widened staging table.
    db.execute(u"INSERT INTO %1 SELECT * FROM '%2inventur_%3'"_s.arg(tmp, df, w));
    db.execute(u"alter table %1 ADD vozer_id integer"_s.arg(tmp));
    db.execute(u"alter table %1 ADD inv_id integer"_s.arg(tmp));
    db.execute(u"alter table %1 ADD datum date"_s.arg(tmp));
    db.execute(u"update %1 set vozer_id = %2, inv_id = %3, datum = %4"_s.arg(tmp, w, m_number, sqlQuote(cz::formatDate(m_date))));
    db.execute(u"insert into '%1inventur.db' select * from %2"_s.arg(df, tmp));

    // The counts are read from the staging copy inside the transaction, so they are exactly the
    // rows just archived.
    const ResultSet counts = db.query(u"select id, ks_sk from %1"_s.arg(tmp));

    // Every item gets its counted quantity; the stock rows are found by their
    // item number once, instead of one search of the stock table per item.
    const QString stock = df + VozerTableName(m_warehouse);
    std::vector<qint64> rowIds;
    const ResultSet stockRows = db.readTable(stock, &rowIds);
    const int idField = stockRows.fieldIndex(x + QStringLiteral("_id"));
    const int ksField = stockRows.fieldIndex(x + QStringLiteral("_ks"));
    if (idField < 0 || ksField < 0) throw DbError(QStringLiteral("Tabulka skladu nemá sloupce %1_id a %1_ks.").arg(x));
    // One item number can appear on several stock rows, and each of those rows gets the counted
    // quantity. Stock rows with a null item number are never matched.
    QHash<qint64, std::vector<qint64>> rowsOfItem;
    for (int r = 0; r < stockRows.recordCount(); ++r) {
        if (stockRows.valueAt(r, idField).isNull()) continue;
        // Item numbers are rounded on both sides, so 12.0 in the stock and 12 in the staging copy
        // match.
        rowsOfItem[std::llround(stockRows.numberAt(r, idField))].push_back(rowIds[static_cast<size_t>(r)]);
    }

    const int total = counts.recordCount();
    // progress receives (0, total) first, then (i + 1, total) after every item, including items
    // with no stock row.
    if (progress) progress(0, total);
    for (int i = 0; i < total; ++i) {
        if (beforeItem) beforeItem(i);
        // A staging row without an item number is archived but changes no stock.
        if (!counts.valueAt(i, 0).isNull()) {
            // Stored as the statement would write it: four decimals.
            const double counted = Currency::fromDouble(counts.numberAt(i, 1)).toDouble();
            const auto it = rowsOfItem.constFind(std::llround(counts.numberAt(i, 0)));
            if (it != rowsOfItem.cend())
                for (qint64 rowId : *it) db.updateTableRow(stock, rowId, {ksField}, {QVariant(counted)});
        }
        if (progress) progress(i + 1, total);
    }
    // The commit comes only after the last item, so any exception before it leaves the transaction
    // uncommitted.
    transaction.commit();
}

} // namespace merkant::documents
