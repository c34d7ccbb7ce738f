#pragma once

// The commands that open the stocktaking window and the history lists.

#include <QString>

namespace merkant {

struct AppContext;

namespace documents {

class StocktakingModule;
struct UppListDB;

// "Inventura skladu" after the warehouse chooser: refuses an empty warehouse,
// closes all tabs, refills the warehouse's working table from its stock and
// shows the live stocktaking window modally.
void openLiveStocktaking(AppContext &context, StocktakingModule &module, int warehouse);

// Shows the history list with these parameters, caption and label; the
// chosen document's number, or an empty text when the user chose none.
QString chooseHistoryDocument(AppContext &context, StocktakingModule &module, const UppListDB &params,
                              const QString &caption, const QString &label);

} // namespace documents
} // namespace merkant
