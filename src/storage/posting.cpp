#include "storage/posting.h"

#include "storage/datamodule.h"
#include "storage/paths.h"
#include "storage/settings.h"
#include "storage/warehouse.h"

#include <QDateTime>
#include <QFileInfo>

namespace merkant {

namespace {

QString q(Currency v) { return CurToStrUs(v, 4); }
QString p(Currency v) { return CurToStrUs(v, 3); }

// A VAT rate goes into the statement as a number; anything else counts as 0.
QString vatNumber(const QString &dph)
{
    bool ok = false;
    const int v = dph.trimmed().toInt(&ok);
    return QString::number(ok ? v : 0);
}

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
    if (seen.path != file.absoluteFilePath() || seen.modified != modified || seen.size != size || !modified.isValid()) {
        seen.policy = settings.prHlCeny();
        seen.path = file.absoluteFilePath();
        seen.modified = modified;
        seen.size = size;
    }
    return seen.policy;
}

} // namespace

bool PostToStock(TDM &dm, NewPolPrijem &r) { return PostToStock(dm, r, receiptPricePolicy(dm.programFolder())); }

bool PostToStock(TDM &dm, NewPolPrijem &r, int pricePolicy)
{
    const int w = normalizedKind(r.w);
    const QString x = VozerLetter(w);
    const QString table = QStringLiteral("'") + dm.dataFolder() + VozerTableName(w) + QStringLiteral("'");
    const int policy = pricePolicy;
    DataSet &pom = *dm.Qpom;

    bool exists = false;
    Currency oldKs, oldPrice;
    const QString lookup = QStringLiteral("select ") + x + QStringLiteral("_id, ") + x + QStringLiteral("_ks, ") + x
        + QStringLiteral("_in_mon from ") + table + QStringLiteral(" where ");

    if (r.item < 1) {
        pom.setSql(lookup + QStringLiteral("upper(") + x + QStringLiteral("_name) = upper(") + sqlQuote(r.name) + QStringLiteral(")"));
        pom.open();
        if (!pom.isEmpty() && w != 2) {
            exists = true;
            r.target = static_cast<std::int32_t>(pom.result().asInteger(0));
            oldKs = pom.currency(1);
            oldPrice = pom.currency(2);
        } else {
            const QString recipes = resolvePath(dm.programFolder() + QStringLiteral("data/cisla_receptu.db"));
            if (w == 2 && QFileInfo::exists(recipes)) {
                const QString recipeTable = QStringLiteral("'") + dm.programFolder() + QStringLiteral("data\\cisla_receptu.db'");
                pom.setSql(QStringLiteral("select max(recept_cislo) from ") + recipeTable);
                pom.open();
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
                r.target = static_cast<std::int32_t>(pom.isNull(0) ? 1 : pom.result().asInteger(0) + 1);
            }
        }
    } else {
        pom.setSql(lookup + x + QStringLiteral("_id = ") + QString::number(r.item));
        pom.open();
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
            if (oldKs >= Currency::fromRaw(10000) && oldPrice > Currency())
                r.in_mon = Currency::fromDouble((r.in_mon.toDouble() + oldPrice.toDouble()) / 2.0);
            break;
        case 2:
            if (oldPrice > r.in_mon) r.in_mon = oldPrice;
            break;
        default:
            break;
        }
        // A stock that would leave the fixed-point range is refused, never wrapped.
        const std::optional<Currency> total = checkedAdd(oldKs, r.ks);
        if (!total) return false;
        r.ks = *total;
        statement = QStringLiteral("update ") + table + QStringLiteral(" set ") + x + QStringLiteral("_ks = ") + q(r.ks)
            + QStringLiteral(", ") + x + QStringLiteral("_in_mon = ") + p(r.in_mon) + QStringLiteral(" where ") + x
            + QStringLiteral("_id = ") + QString::number(r.target);
    } else {
        statement = QStringLiteral("insert into ") + table + QStringLiteral(" values(") + QString::number(r.target) + QStringLiteral(",")
            + sqlQuote(r.name) + QStringLiteral(",") + q(r.ks) + QStringLiteral(",") + p(r.in_mon) + QStringLiteral(",0,")
            + vatNumber(r.dph) + QStringLiteral(",") + QString::number(r.group) + QStringLiteral(",") + q(r.min_ks)
            + QStringLiteral(",") + q(r.max_ks) + QStringLiteral(")");
    }
    try {
        pom.setSql(statement);
        pom.execSql();
        return true;
    } catch (const DbError &) {
        return false;
    }
}

} // namespace merkant
