#pragma once

// Taking issue slips of the recipe program over into the pending receipt of
// the product warehouse: every recipe becomes a product line (portions, the
// raw-material cost of one portion), every raw-material line of a recipe a
// composition row of that product (kilograms and value per portion).

#include "documents/receipt_logic.h"

#include <QStringList>

class QListWidget;

namespace merkant {

class TDM;

namespace documents {

// Clears the list and adds the lower-cased name of every file of the folder
// that matches the mask (hidden and system files too, no folders); selects
// the first. The folder may be written the Windows way.
void ListLowerFileNames(QListWidget &list, const QString &folder, const QString &mask);

// The folder of the issue slips under the program folder, as statements name it.
QString slipFolder(const QString &programFolder);

struct SlipImportResult {
    int products = 0;             // product lines added or increased
    int compositionRows = 0;      // composition rows written
    QStringList skippedRecipes;   // "12 - Guláš": recipes with no portions, not taken over
};

// Imports the slips (file names in `folder` + "rec\" and `folder`) in the
// order given, each slip in one transaction. Recipes with zero portions are
// skipped and named in the result. Lines are added with PutPrijemLine (the
// VAT rate `dph`; `askGroup` for a recipe whose product has no group) and
// compositions with PutVyrSurLine. Unreadable slips throw DbError.
SlipImportResult importSlips(TDM &dm, const QString &folder, const QStringList &slips, const QString &dph,
                             const GroupAsker &askGroup = {});

// The message naming the skipped recipes.
QString skippedRecipesMessage(const QStringList &recipes);

} // namespace documents
} // namespace merkant
