#pragma once

// The data module's change handlers of the stock screens. The workspace runs
// them when their data set changes while the screen is on the active tab.

class QWidget;

namespace merkant {

struct AppContext;
class DataSet;

namespace stock {

class StockModule;

// Groups of the stock view: opens the current group's items and enables the commands.
void DSskupinaDataChange(AppContext &context, StockModule &module, QWidget *form, DataSet &groups);
// Items of the stock view: buttons, item count and stock value (red when negative).
void DSopen_vozerDataChange(AppContext &context, StockModule &module, QWidget *form, DataSet &items);
// The stock-level overview: "Tisk", item count and the value of the list.
void DSprehledStavDataChange(AppContext &context, QWidget *form, DataSet &rows);

} // namespace stock
} // namespace merkant
