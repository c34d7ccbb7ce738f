#pragma once

// What the sale screen shares with its command and the seams tests replace:
// modal dialogs, the item picker, the seller chooser and printing.

#include "partners/partnerlist.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QDialog;
class QWidget;

namespace merkant {

struct AppContext;
struct PrintListArgs;

namespace documents {

class SaleModule {
public:
    SaleModule();
    // The default picker calls this module's runDialog: the module stays where it was made.
    SaleModule(const SaleModule &) = delete;
    SaleModule &operator=(const SaleModule &) = delete;

    // Shows a modal dialog (the item dialog, the picker) and returns its result.
    std::function<int(QDialog &)> runDialog;
    // The item picker of warehouse w over `itemSql`: the conditions of the
    // chosen rows (field 0), nothing on cancel.
    std::function<std::optional<std::vector<QString>>(AppContext &, int warehouse, const QString &itemSql, QWidget *parent)>
        pickItems;
    // The employee list as a chooser.
    std::function<std::optional<partners::Chosen>(AppContext &, const QString &currentCode, QWidget *parent)> chooseEmployee;
    // "Tisk": PrintList to the preview.
    std::function<void(AppContext &, const PrintListArgs &, QWidget *parent)> printList;
};

} // namespace documents
} // namespace merkant
