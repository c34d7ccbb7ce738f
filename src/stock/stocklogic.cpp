/*
 * Builds the SQL fragments and statements behind the stock view and the stock-level overview, and
 * runs the bulk writes to a warehouse's stock table. Filters are plain text pieces that callers
 * append to a base statement. Their column names come from the warehouse letter, such as <x>_ks
 * for the quantity. Every write is built by stockUpdateSql, and each batch runs inside one
 * Transaction that is committed only after its loop ends. salePriceCommandEnabled and
 * stockLevelQuery only read or compute values.
 */
#include "stock/stocklogic.h"

#include "storage/datamodule.h"
#include "storage/dataset.h"
#include "storage/sqlengine.h"
#include "storage/warehouse.h"

namespace merkant::stock {

// The id is appended unquoted, between single spaces: "7" gives " where druh = 7 ".
QString groupFilterFor(const QString &groupId) { return QStringLiteral(" where druh = ") + groupId + QStringLiteral(" "); }

QString stateFilterFor(int warehouse, StockFilter filter)
{
    // Starts with " and " because it is placed after the group filter's where clause.
    const QString ks = QStringLiteral(" and ") + VozerLetter(warehouse) + QStringLiteral("_ks");
    switch (filter) {
    case StockFilter::InStock: return ks + QStringLiteral(" > 0");
    case StockFilter::Zero: return ks + QStringLiteral(" = 0");
    case StockFilter::Negative: return ks + QStringLiteral(" < 0");
    // All gives an empty text, so nothing is added after the group filter.
    case StockFilter::All: break;
    }
    return QString();
}

QString filterCaption(StockFilter filter)
{
    switch (filter) {
    case StockFilter::InStock: return QStringLiteral("Zásoby skladem");
    case StockFilter::Zero: return QStringLiteral("Nulové zásoby");
    case StockFilter::Negative: return QStringLiteral("Záporné zásoby");
    case StockFilter::All: break;
    }
    return QStringLiteral("Zobrazit vše");
}

QString stockUpdateSql(const TDM &dm, int warehouse, const QString &assignments, const QString &condition)
{
    // The table is named by the data folder followed by the warehouse's table name, inside single
    // quotes.
    return QStringLiteral("update '") + dm.dataFolder() + VozerTableName(warehouse) + QStringLiteral("' set ") + assignments
        + QStringLiteral(" where ") + condition;
}

void moveItemsToGroup(TDM &dm, int warehouse, const std::vector<QString> &conditions, qlonglong groupId)
{
    // One transaction covers the whole batch; an exception from execute skips the commit.
    Transaction t(dm.db());
    for (const QString &c : conditions)
        dm.db().execute(stockUpdateSql(dm, warehouse, QStringLiteral("druh = ") + QString::number(groupId), c));
    t.commit();
}

void applySalePrices(TDM &dm, int warehouse, const std::vector<SalePriceChange> &changes)
{
    const QString x = VozerLetter(warehouse);
    Transaction t(dm.db());
    for (const SalePriceChange &c : changes) {
        // The price is written with three decimals: 12.34567 becomes 12.346.
        QString assignments = x + QStringLiteral("_out_mon = ") + CurToStrUs(c.price, 3);
        // Only when a rate is given is the _dph assignment added after a comma.
        if (c.vat) assignments += QStringLiteral(", ") + x + QStringLiteral("_dph = ") + QString::number(*c.vat);
        dm.db().execute(stockUpdateSql(dm, warehouse, assignments, c.condition));
    }
    t.commit();
}

void applyStockLimits(TDM &dm, int warehouse, const std::vector<StockLimitChange> &changes)
{
    Transaction t(dm.db());
    for (const StockLimitChange &c : changes)
        dm.db().execute(stockUpdateSql(dm, warehouse,
                                       QStringLiteral("min_ks = ") + CurToStrUs(c.minimum, 4) + QStringLiteral(", max_ks = ")
                                           + CurToStrUs(c.maximum, 4),
                                       c.condition));
    t.commit();
}

std::optional<bool> salePriceCommandEnabled(const DataSet &items)
{
    // Without a current row there is nothing to judge, so the command keeps its state.
    if (!items.isOpen() || items.isEmpty() || items.eof()) return std::nullopt;
    const Currency shown = items.currency(4);
    const Currency stored = items.currency(7);
    const Currency purchase = items.currency(3);
    // A difference between columns 4 and 7, or a column 3 at or below zero, disables the command.
    if (shown != stored || purchase <= Currency()) return false;
    if (!items.text(0).isEmpty()) return true;
    // Agreeing prices with an empty column 0 leave the command unchanged.
    return std::nullopt;
}

StockLevelQuery stockLevelQuery(int warehouse, bool belowMinimum)
{
    StockLevelQuery q;
    // The warehouse is normalized first, so the base index and the column letter use the same
    // value.
    q.warehouse = normalizedKind(warehouse);
    q.belowMinimum = belowMinimum;
    const QString x = VozerLetter(q.warehouse);
    if (belowMinimum) {
        // Below-minimum lists use base statement 13 + w, above-maximum lists 16 + w: warehouse 2
        // gives 15 or 18.
        q.baseIndex = 13 + q.warehouse;
        // Items without a minimum (0) are never below it, whatever their stock.
        q.filter = QStringLiteral(" where ") + x + QStringLiteral("_ks < min_ks and min_ks > 0 ");
        q.sumExpression = QStringLiteral("(min_ks - ") + x + QStringLiteral("_ks) * ") + x + QStringLiteral("_in_mon");
    } else {
        q.baseIndex = 16 + q.warehouse;
        // An item without a maximum (0) is left out, whatever its stock.
        q.filter = QStringLiteral(" where ") + x + QStringLiteral("_ks > max_ks and max_ks > 0 ");
        // The surplus value is the excess over the maximum times the _in_mon column: 12 in stock
        // with a maximum of 10 gives 2 times that column.
        q.sumExpression = QStringLiteral("(") + x + QStringLiteral("_ks - max_ks) * ") + x + QStringLiteral("_in_mon");
    }
    return q;
}

} // namespace merkant::stock
