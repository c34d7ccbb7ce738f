#pragma once

// The statements of the stock view and the stock-level overview, without
// windows: filters, the writes to the stock table and the command checks.

#include "storage/currency.h"

#include <QString>
#include <optional>
#include <vector>

namespace merkant {

class DataSet;
class TDM;

namespace stock {

// The state filters of the stock view.
enum class StockFilter { All, InStock, Zero, Negative };

// " where druh = <id> ".
QString groupFilterFor(const QString &groupId);
// "" or " and <x>_ks > 0", " = 0", " < 0".
QString stateFilterFor(int warehouse, StockFilter filter);
// The caption shown as the filter's name: "Zobrazit vše", "Zásoby skladem", ...
QString filterCaption(StockFilter filter);

// "update '<stock table>' set <assignments> where <condition>" for one row condition.
QString stockUpdateSql(const TDM &dm, int warehouse, const QString &assignments, const QString &condition);

// Moves the items of the conditions into the group, all or none.
void moveItemsToGroup(TDM &dm, int warehouse, const std::vector<QString> &conditions, qlonglong groupId);

struct SalePriceChange {
    QString condition;
    Currency price;          // written with three decimals
    std::optional<int> vat;  // none: the item keeps its VAT rate
};
// Writes the sale prices and VAT rates, all or none.
void applySalePrices(TDM &dm, int warehouse, const std::vector<SalePriceChange> &changes);

struct StockLimitChange {
    QString condition;
    Currency minimum;
    Currency maximum;
};
// Writes the minimum and maximum stock, all or none.
void applyStockLimits(TDM &dm, int warehouse, const std::vector<StockLimitChange> &changes);

// Whether "Změnit prodejní cenu" is enabled for the current item of the stock
// view's list: false while a margin computes the shown sale price or the
// purchase price is not above zero, true when the prices agree, the purchase
// price is above zero and the item has an id; nullopt keeps the command as it is.
std::optional<bool> salePriceCommandEnabled(const DataSet &items);

// One list of the stock-level overview.
struct StockLevelQuery {
    int warehouse = 1;
    bool belowMinimum = true;
    int baseIndex = 0;       // BaseSql entry: 13 + w below the minimum, 16 + w above the maximum
    QString filter;          // the condition after the base statement
    QString sumExpression;   // the value of the missing or surplus quantity
};
StockLevelQuery stockLevelQuery(int warehouse, bool belowMinimum);

} // namespace stock
} // namespace merkant
