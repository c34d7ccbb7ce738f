#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace merkant {

class Database;

// The margin rule of one warehouse: the sale price is the purchase price
// times (1 + percent / 100) while `on`, else the stored sale price.
struct MarginRule {
    bool on = false;
    double percent = 150.0;
};
using MarginRules = std::array<MarginRule, 3>;

// The sale-price column expression of a warehouse under its margin rule.
QString MarginPriceExpr(int kind, const MarginRule &rule);

// The file a table code creates ("hlavni_vozer_sur.db" for 0 and unknown codes).
QString tableFileName(int code);
// "create table '<folder><file>' (<columns>)" for a table code.
QString createTableSql(int code, const QString &folder);
// Creates the table of that code in `folder`; false when the engine refused.
bool CreateTable(Database &db, int code, const QString &folder);

// The twenty base statements that screens extend.
using BaseSqlTexts = std::array<QString, 20>;
BaseSqlTexts buildBaseSql(const QString &dataFolder, const MarginRules &rules);

// Recovers the tables after a crash, creates the data folder and every missing
// table in the order the program has always used, indexes them, and returns
// the base statements built from `rules`.
BaseSqlTexts InitStorage(Database &db, const QString &dataFolder, const MarginRules &rules);

// The columns InitStorage indexes in the table of a code (lookups by number,
// group, document, warehouse and date); empty for small tables.
QStringList tableIndexColumns(int code);

// The tables InitStorage keeps, as (code, file) in creation order.
const std::array<int, 11> &initStorageTableCodes();

} // namespace merkant
