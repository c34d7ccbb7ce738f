/*
 * Pure helpers that turn the overview's control values into pieces of SQL text: the base statement
 * index, the summed table, the period condition with optional partner and warehouse clauses, and
 * the opening condition for today. partnerName looks up the employee or the supplier for a code.
 */
#include "overviews/overviewlogic.h"

#include "storage/czechformat.h"
#include "storage/services.h"

using namespace Qt::StringLiterals;

namespace merkant::overviews {

// Sold maps to 12; every other kind maps to 11.
int overviewBaseIndex(int kind) { return kind == Sold ? 12 : 11; }

QString overviewTable(int kind)
{
    return kind == Sold ? QStringLiteral("prodej.db") : QStringLiteral("prijem_hl_vozer.db");
}

QString overviewCondition(const OverviewConditions &c)
{
    // Both ends of the period are inclusive.
    QString where = u" where datum >= '%1' and datum <= '%2'"_s.arg(cz::formatDate(c.from), cz::formatDate(c.to));
    bool numeric = false;
    // The code is trimmed, and a non-numeric code adds no clause. For example, a checked code of "
    // 42 " with kind Sold gives " and kod_prodavace = 42".
    const qlonglong code = c.code.trimmed().toLongLong(&numeric);
    if (c.codeChecked && numeric)
        where += (c.kind == Sold ? u" and kod_prodavace = "_s : u" and dod_id = "_s) + QString::number(code);
    QString stores;
    // For example, warehouses {true, false, true} give " and (vozer_id = 0 or vozer_id = 2)". With
    // no box checked there is no warehouse clause at all.
    for (int w = 0; w < 3; ++w) {
        if (!c.warehouses[static_cast<size_t>(w)]) continue;
        stores += (stores.isEmpty() ? u" and (vozer_id = "_s : u" or vozer_id = "_s) + QString::number(w);
    }
    if (!stores.isEmpty()) where += stores + u")"_s;
    return where;
}

QString openingCondition(const QDate &today)
{
    return u" where datum = '%1'"_s.arg(cz::formatDate(today));
}

QString partnerName(TDM &dm, int kind, const QString &code)
{
    bool numeric = false;
    const qlonglong id = code.trimmed().toLongLong(&numeric);
    // A non-numeric code returns empty without querying the database.
    if (!numeric) return QString();
    return kind == Sold ? ZamestnanecJmeno(dm, QString::number(id)) : DodavatelFirma(dm, QString::number(id));
}

} // namespace merkant::overviews
