#pragma once

// What the stock screens keep while the program runs: the one stock view's
// state (it outlives the screen, so a new stock view finds its sort order and
// saved position) and the seams the tests replace (modal dialogs, printing).

#include "storage/services.h"

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace merkant {

struct AppContext;
struct PrintListArgs;
class BandReport;
class ResultSet;
class ScreenRegistry;

namespace stock {

// The state of the stock view; one set for the program.
struct StockViewState {
    int warehouse = 0;         // set by the opening command before the screen exists
    QString currentGroup;      // id of the group whose items are shown
    QString groupFilter;       // " where druh = <id> "
    QString stateFilter;       // "", or " and <x>_ks > 0" / " = 0" / " < 0"
    SortState itemSort;        // the item grid's ordering
    // The item that was current when the item grid last lost the focus.
    QString savedGroup;
    QString savedField = QStringLiteral("0");
    QString savedItem;
    // The group total, computed when the item rows change, not on every cursor move.
    QString totalOf;
    quint64 totalVersion = 0;
    ResSum total;
};

class StockModule {
public:
    StockModule();

    StockViewState view;
    // The commands that exist ("Nová příjemka" runs the goods receipt when there is one).
    const ScreenRegistry *registry = nullptr;

    // Shows a modal dialog of ours and returns its result (QDialog::exec unless replaced).
    std::function<int(QDialog &)> runDialog;
    // "Tisk zásob": PrintList to the preview unless replaced.
    std::function<void(AppContext &, const PrintListArgs &, QWidget *parent)> printList;
    // The modal print preview of a configured report (showReportPreview unless replaced).
    std::function<void(const BandReport &, const ResultSet &, QWidget *parent)> preview;
};

} // namespace stock
} // namespace merkant
