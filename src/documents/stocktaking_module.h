#pragma once

// What the stocktaking and the history screens keep while the program runs:
// the current stocktaking number, the parameters and keys of the last
// history list, and the seams the tests replace (modal dialogs, previews).

#include "storage/services.h"

#include <QIcon>
#include <QString>

#include <functional>
#include <vector>

class QDialog;
class QWidget;

namespace merkant {

struct AppContext;
struct PrintListArgs;
class BandReport;
class ResultSet;

namespace documents {

// The parameters of the history list, filled by the history command before
// the list is created.
struct UppListDB {
    QString table;              // full path, data folder included
    QString selectList;         // the first two columns make an item's caption
    QString actualYearFilter;   // while "Pouze aktuální rok" is checked
    QString allYearsFilter;     // while it is not
    QString keyField;           // the document-number column
    int keyIndex = 0;           // listed column holding the document number
    int icon = 0;               // index into historyImages()
};

class StocktakingModule {
public:
    StocktakingModule();

    // The stocktaking the window shows: the next number in the live window,
    // the chosen one in the history view.
    QString currentNumber;
    UppListDB uppList;
    crc_oth keys;   // first list: the keys of the listed documents

    // Shows a modal dialog of ours and returns its result (QDialog::exec unless replaced).
    std::function<int(QDialog &)> runDialog;
    // The modal print preview of a configured report (showReportPreview unless replaced).
    std::function<void(const BandReport &, const ResultSet &, QWidget *parent)> preview;
    // Runs before each item of a closing stocktaking is rewritten; tests
    // throw from here to fail a close half-way. None by default.
    std::function<void(int item)> beforeCloseItem;
    // PrintList to the preview unless replaced.
    std::function<void(AppContext &, const PrintListArgs &, QWidget *parent)> printList;
};

// The large images of the history list; 9 stocktakings, 10 sales, 11 receipts.
const std::vector<QIcon> &historyImages();

} // namespace documents
} // namespace merkant
