/*
 * Posts receipt lines into a warehouse's stock table with SQL statements run through the data
 * module's shared query. PostToStock finds the item by number, or by name when it has none, and
 * picks a new number when the item is missing. It merges quantity and price by the receipt price
 * policy and then issues one update or insert. The one-argument overload gets the policy through a
 * function-level cache keyed on the setup file's path, modification time and size.
 */
#include "storage/posting.h"

#include "storage/datamodule.h"
#include "storage/paths.h"
#include "storage/settings.h"
#include "storage/warehouse.h"

#include <QDateTime>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace merkant {

namespace {

QString q(Currency v) { return CurToStrUs(v, 4); }
QString p(Currency v) { return CurToStrUs(v, 3); }

// The receipt price policy. Posting a document asks for it once per line; the
// settings file is read again only when it has changed since (a stat instead
// of parsing the whole file each time).
int receiptPricePolicy(const QString &programFolder)
{
    struct Seen {
        QString path;
        QDateTime modified;
        qint64 size = -1;
        int policy = 0;
    };
    static Seen seen;
    const Settings settings(programFolder);
    const QFileInfo file(resolvePath(settings.filePath(SettingFile::Setup)));
    const QDateTime modified = file.exists() ? file.lastModified() : QDateTime();
    const qint64 size = file.exists() ? file.size() : -1;
    // An invalid time (the file is missing) forces a fresh read on every call, so a setup file
    // created later is noticed at once.
    if (seen.path != file.absoluteFilePath() || seen.modified != modified || seen.size != size || !modified.isValid()) {
        seen.policy = settings.prHlCeny();
        seen.path = file.absoluteFilePath();
        seen.modified = modified;
        seen.size = size;
    }
    return seen.policy;
}

} // namespace

QString VatRateSql(const QString &dph)
{
    bool ok = false;
    // A decimal comma becomes a point. "21,4" rounds to 21 and "21,5" to 22, since qRound rounds
    // halves away from zero. Unparsable text gives 0.
    const double v = QString(dph).replace(u',', u'.').trimmed().toDouble(&ok);
    return QString::number(ok ? qRound(v) : 0);
}

bool PostToStock(TDM &dm, NewPolPrijem &r) { return PostToStock(dm, r, receiptPricePolicy(dm.programFolder())); }

bool PostToStock(TDM &dm, NewPolPrijem &r, int pricePolicy)
{
    const int w = normalizedKind(r.w);
    const QString x = VozerLetter(w);
    // The table is named by the data folder plus the warehouse's table name, quoted together as
    // one string literal.
    const QString table = u"'%1%2'"_s.arg(dm.dataFolder(), VozerTableName(w));
    const int policy = pricePolicy;
    DataSet &pom = *dm.Qpom;

    bool exists = false;
    Currency oldKs, oldPrice;
    const QString lookup = u"select %1_id, %1_ks, %1_in_mon from %2 where "_s.arg(x, table);

    if (r.item < 1) {
        // Without an item number the item is looked up by name, ignoring case.
        pom.setSql(lookup + QStringLiteral("upper(") + x + QStringLiteral("_name) = upper(") + sqlQuote(r.name) + QStringLiteral(")"));
        pom.open();
        // For kind 2 a name match is not reused, so every such line goes on to get a fresh number.
        if (!pom.isEmpty() && w != 2) {
            exists = true;
            r.target = static_cast<std::int32_t>(pom.result().asInteger(0));
            oldKs = pom.currency(1);
            oldPrice = pom.currency(2);
        } else {
            const QString recipes = resolvePath(dm.programFolder() + QStringLiteral("data/cisla_receptu.db"));
            // Kind 2 takes its numbers from the recipe number table when that file exists, so a
            // number stays recorded there even if no product carries it any more.
            if (w == 2 && QFileInfo::exists(recipes)) {
                const QString recipeTable = QStringLiteral("'") + dm.programFolder() + QStringLiteral("data\\cisla_receptu.db'");
                pom.setSql(QStringLiteral("select max(recept_cislo) from ") + recipeTable);
                pom.open();
                // An empty recipe number table starts numbering at 1.
                qint64 number = pom.isNull(0) ? 1 : pom.result().asInteger(0) + 1;
                // A number some product already carries is recorded as used and skipped,
                // so two products never share one number.
                for (;;) {
                    dm.db().execute(QStringLiteral("insert into ") + recipeTable + QStringLiteral(" values(") + QString::number(number)
                                    + QStringLiteral(")"));
                    pom.setSql(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where ") + x + QStringLiteral("_id = ")
                               + QString::number(number));
                    pom.open();
                    if (pom.result().asInteger(0) == 0) break;
                    ++number;
                }
                r.target = static_cast<std::int32_t>(number);
            } else {
                pom.setSql(QStringLiteral("select max(") + x + QStringLiteral("_id) from ") + table);
                pom.open();
                // Other kinds take the highest id plus one, or 1 for an empty table.
                r.target = static_cast<std::int32_t>(pom.isNull(0) ? 1 : pom.result().asInteger(0) + 1);
            }
        }
    } else {
        pom.setSql(u"%1%2_id = %3"_s.arg(lookup, x, QString::number(r.item)));
        pom.open();
        // A given number is kept whether or not the item exists; a missing item is inserted under
        // that number.
        r.target = r.item;
        if (!pom.isEmpty()) {
            exists = true;
            oldKs = pom.currency(1);
            oldPrice = pom.currency(2);
        }
    }
    pom.close();

    QString statement;
    if (exists) {
        switch (policy) {
        case 0:
            // The average applies only when the old stock is at least Currency::fromRaw(10000) and
            // the old price is positive. For example, a new price of 12 and an old price of 10
            // give 11.
            if (oldKs >= Currency::fromRaw(10000) && oldPrice > Currency())
                r.in_mon = Currency::fromDouble((r.in_mon.toDouble() + oldPrice.toDouble()) / 2.0);
            break;
        case 2:
            // Policy 2 keeps the higher price; policy 1 and any other value take the line's price
            // unchanged.
            if (oldPrice > r.in_mon) r.in_mon = oldPrice;
            break;
        default:
            break;
        }
        // A stock that would leave the fixed-point range is refused, never wrapped.
        const std::optional<Currency> total = checkedAdd(oldKs, r.ks);
        if (!total) return false;
        // r.ks now holds the summed stock, and the caller sees it after the call.
        r.ks = *total;
        statement = u"update %1 set %2_ks = %3, %2_in_mon = %4 where %2_id = %5"_s.arg(table, x, q(r.ks), p(r.in_mon),
                                                                                       QString::number(r.target));
    } else {
        // A new item gets the line's own quantity and price, with 0 written into the fifth column.
        statement = u"insert into %1 values(%2,%3,%4,%5,0,%6,%7,%8,%9)"_s.arg(table, QString::number(r.target), sqlQuote(r.name), q(r.ks),
                                                                              p(r.in_mon), VatRateSql(r.dph), QString::number(r.group),
                                                                              q(r.min_ks), q(r.max_ks));
    }
    // Only a failure of this final write becomes false; the lookups above let DbError through to
    // the caller.
    try {
        pom.setSql(statement);
        pom.execSql();
        return true;
    } catch (const DbError &) {
        return false;
    }
}

} // namespace merkant
