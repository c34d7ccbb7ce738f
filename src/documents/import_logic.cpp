/*
 * Reads issue slip tables of the recipe program into the pending receipt. importSlips queries each
 * slip's recipe file in the rec subfolder together with its line file. It then feeds the recipes
 * to PutPrijemLine as products and the lines to PutVyrSurLine as composition rows, one transaction
 * per slip. ListLowerFileNames and slipFolder supply the folder and file names that the dialog
 * lists. skippedRecipesMessage words the recipes that were left out.
 */
#include "documents/import_logic.h"

#include "documents/composition_logic.h"
#include "storage/datamodule.h"
#include "storage/dberror.h"
#include "storage/paths.h"
#include "storage/sqlengine.h"

#include <QDir>
#include <QListWidget>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace merkant::documents {

namespace {

// Rounds to the nearest integer, halves away from zero, so a code read back as 11.9999 becomes 12.
qint64 wholeNumber(const QVariant &v) { return std::llround(v.toDouble()); }

} // namespace

void ListLowerFileNames(QListWidget &list, const QString &folder, const QString &mask)
{
    list.clear();
    const QDir dir(resolvePath(folder));
    if (dir.exists()) {
        // Case is ignored in sorting so the lower-cased names still come out alphabetical; a
        // missing folder leaves the list empty with nothing selected.
        const QStringList names = dir.entryList({mask}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
        for (const QString &name : names) list.addItem(name.toLower());
    }
    if (list.count() > 0) {
        list.setCurrentRow(0);
        list.item(0)->setSelected(true);
    }
}

QString slipFolder(const QString &programFolder) { return programFolder + u"data\\Vydejky\\"_s; }

SlipImportResult importSlips(TDM &dm, const QString &folder, const QStringList &slips, const QString &dph, const GroupAsker &askGroup)
{
    SlipImportResult result;
    Database &db = dm.db();
    for (const QString &f : slips) {
        // Table names are the quoted file paths; the recipe file and the line file share the
        // slip's name.
        const QString recipes = u"'"_s + folder + u"rec\\"_s + f + u"'"_s;
        const QString lines = u"'"_s + folder + f + u"'"_s;
        // Portions and costs come whole; the per-portion figures are worked
        // out here so a recipe without portions is left out, not divided by.
        const ResultSet products = db.query(u"select r.cislo, r.nazev, r.porce, sum(s.cena) as cena from %1 r LEFT JOIN %2 s "
                                            "ON s.rec_cislo = r.cislo group by cislo, nazev, porce"_s.arg(recipes, lines));
        const ResultSet rows = db.query(u"select s.cislo, s.surovina, s.mnozstvi, s.cena, s.rec_cislo, r.porce from %1 s "
                                        "LEFT JOIN %2 r ON r.cislo = s.rec_cislo"_s.arg(lines, recipes));
        // Both result sets are read before the transaction opens, so only the writes fall inside
        // it; the commit follows both loops of this slip.
        Transaction t(db);
        for (int i = 0; i < products.recordCount(); ++i) {
            const double portions = products.valueAt(i, 2).toDouble();
            const qint64 number = wholeNumber(products.valueAt(i, 0));
            // The negated test also catches null portions, which read as 0.
            if (!(portions > 0)) {
                result.skippedRecipes << u"%1 - %2"_s.arg(number).arg(products.textAt(i, 1));
                continue;
            }
            NewPolPrijem r;
            r.item = static_cast<std::int32_t>(number);
            r.name = products.textAt(i, 1);
            r.ks = Currency::fromDouble(portions);
            // The summed line cost is split over the portions: cena 300 with porce 10 gives 30 per
            // portion.
            r.in_mon = Currency::fromDouble(products.valueAt(i, 3).toDouble() / portions);
            r.dph = dph;
            r.w = 2;
            // Only lines the put function accepts are counted.
            if (PutPrijemLine(dm, r, askGroup)) ++result.products;
        }
        for (int i = 0; i < rows.recordCount(); ++i) {
            const double portions = rows.valueAt(i, 5).toDouble();
            // The left join leaves porce null for a line whose recipe is missing; null reads as 0,
            // so such a line is dropped without being named.
            if (!(portions > 0)) continue;   // its recipe is missing or has no portions
            NewPolPrijem r;
            r.item = static_cast<std::int32_t>(wholeNumber(rows.valueAt(i, 0)));
            r.name = rows.textAt(i, 1);
            // The amount is divided by 1000 and by the portions: mnozstvi 2500 in a recipe of 10
            // portions gives 0.25 per portion.
            r.ks = Currency::fromDouble(rows.valueAt(i, 2).toDouble() / 1000.0 / portions);
            r.in_mon = Currency::fromDouble(rows.valueAt(i, 3).toDouble() / portions);
            r.dph = dph;
            // The code of the recipe the row belongs to, rounded like the item code.
            r.w = static_cast<std::int32_t>(wholeNumber(rows.valueAt(i, 4)));
            if (PutVyrSurLine(dm, r)) ++result.compositionRows;
        }
        t.commit();
    }
    return result;
}

QString skippedRecipesMessage(const QStringList &recipes)
{
    // With an empty list the text is only this heading.
    QString text = u"Následující receptury mají nulový počet porcí a nebyly převzaty:\r\n\r\n"_s;
    for (const QString &r : recipes) text += r + u"\r\n"_s;
    return text;
}

} // namespace merkant::documents
