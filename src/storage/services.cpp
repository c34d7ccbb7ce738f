/*
 * Gathers the helpers screens share on the data module TDM. They format counts and currency, build
 * and run small statements on its Qpom and Qsum data sets, and issue yearly document numbers. They
 * also move a data set's cursor to a matching record and rebuild a warehouse's inventory table.
 * Statements are plain text with the quoted data folder and file as the table, so any id put into
 * one is first checked to be an integer. Each lookup replaces whatever statement Qpom held.
 */
#include "storage/services.h"

#include "storage/clock.h"
#include "storage/datamodule.h"
#include "storage/dataset.h"
#include "storage/paths.h"
#include "storage/prompter.h"
#include "storage/schema.h"
#include "storage/settings.h"
#include "merkant_version.h"

#include <QFile>
#include <QFileInfo>

namespace merkant {

namespace {

// Puts a space before each group of three digits counted from the right: for 1234567 (n = 7)
// spaces go before index 1 and index 4, giving 1 234 567. Expects digits only, with no sign.
QString groupThousands(const QString &digits)
{
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char(' ');
        out += digits[i];
    }
    return out;
}

// A document number is an integer; anything else must not reach a statement.
bool isInteger(const QString &text)
{
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    return ok;
}

// A number is the clock year followed by five digits. Only numbers above year * 100000 count, so
// numbering restarts at 00001 each year and otherwise continues from the year's highest plus one.
// An empty result or 0 means the year has no document yet.
QString nextNumber(TDM &dm, const QString &column, const QString &table)
{
    const QString year = QString::number(dm.clock().year());
    DataSet &q = *dm.Qpom;
    q.setSql(QStringLiteral("select max(") + column + QStringLiteral(") from '") + dm.dataFolder() + table
             + QStringLiteral("' where ") + column + QStringLiteral(" > ") + year + QStringLiteral("00000"));
    q.open();
    const QString max = q.text(0);
    q.close();
    if (!max.isEmpty() && max != QLatin1String("0")) return QString::number(max.toLongLong() + 1);
    return year + QStringLiteral("00001");
}

// Runs the statement on Qpom and returns the first field of the first row, or empty text when
// there is no row; the data set is left open.
QString lookupField0(TDM &dm, const QString &sql)
{
    DataSet &q = *dm.Qpom;
    q.setSql(sql);
    q.open();
    return q.isEmpty() ? QString() : q.text(0);
}

} // namespace

QString countText(qint64 value)
{
    // The sign is split off first so that grouping sees only digits: -1234 gives -1 234.
    const QString digits = QString::number(value < 0 ? -value : value);
    return (value < 0 ? QStringLiteral("-") : QString()) + groupThousands(digits);
}

QString currencyText(Currency value)
{
    const QString plain = CurToStrUs(value, 2);   // "-1234.50"
    const bool negative = plain.startsWith(QLatin1Char('-'));
    const QString body = negative ? plain.mid(1) : plain;
    const QString whole = body.section(QLatin1Char('.'), 0, 0);
    const QString frac = body.section(QLatin1Char('.'), 1, 1);
    // From "-1234.50" the whole part 1234 becomes 1 234, and the result is -1 234,50 Kč.
    return (negative ? QStringLiteral("-") : QString()) + groupThousands(whole) + QLatin1Char(',') + frac + QStringLiteral(" Kč");
}

QString MarginPriceExpr(const TDM &dm, int kind)
{
    // Settings are read from the program folder on every call, so a changed margin takes effect at
    // once; the percent is read only while the rule is on.
    const Settings settings(dm.programFolder());
    MarginRule rule;
    rule.on = settings.mpc(kind);
    if (rule.on) rule.percent = settings.marzePc(kind);
    return MarginPriceExpr(kind, rule);
}

void OpenQuery(TDM &dm, DataSet &query, const QString &sql)
{
    query.setSql(sql);
    try {
        query.open();
    } catch (const DbError &) {
        // Only DbError is caught; the query is closed so that after the message the caller finds
        // it closed rather than open on a failed statement.
        query.close();
        dm.prompter().message(QStringLiteral("Chyba při otevírání databáze !"), QString(), Prompter::Icon::None, Prompter::Ok);
    }
}

ResSum SumQuery(TDM &dm, const QString &expression, const QString &table, const QString &where)
{
    DataSet &q = *dm.Qsum;
    q.setSql(QStringLiteral("select sum(") + expression + QStringLiteral(") from '") + dm.dataFolder() + table + QStringLiteral("' ")
             + where);
    q.open();
    ResSum r;
    // An empty result, or a null sum such as one over no rows, gives a zero Currency.
    r.value = q.isEmpty() || q.isNull(0) ? Currency() : q.currency(0);
    r.text = currencyText(r.value);
    q.close();
    return r;
}

QString NextPrijemNumber(TDM &dm) { return nextNumber(dm, QStringLiteral("pr_id"), QStringLiteral("prijem_hl_vozer.db")); }
QString NextProdejNumber(TDM &dm) { return nextNumber(dm, QStringLiteral("prod_id"), QStringLiteral("prodej.db")); }
QString NextInventuraNumber(TDM &dm) { return nextNumber(dm, QStringLiteral("inv_id"), QStringLiteral("inventur.db")); }

QString DodavatelFirma(TDM &dm, const QString &id)
{
    // The id goes into the statement unquoted, so anything but a whole number skips the lookup and
    // gives an empty name.
    if (!isInteger(id)) return QString();
    return lookupField0(dm, QStringLiteral("select firma from '") + dm.dataFolder() + QStringLiteral("dodavatele.db' where id = ")
                                + id.trimmed());
}

QString ZamestnanecJmeno(TDM &dm, const QString &id)
{
    if (!isInteger(id)) return QString();
    // The engine joins the name parts with ' + ', giving first name, a space and surname.
    return lookupField0(dm, QStringLiteral("select jmeno + ' ' + prijmeni from '") + dm.dataFolder()
                                + QStringLiteral("zamestnanci.db' where id = ") + id.trimmed());
}

bool IncSearch(DataSet &data, int field, const QString &text)
{
    if (text.isEmpty()) return true;
    // Comparing upper-cased copies makes the prefix match ignore letter case. The scan starts at
    // the first record and ends at eof when nothing matches, between disableControls and
    // enableControls.
    const QString wanted = text.toUpper();
    data.disableControls();
    data.first();
    while (!data.eof()) {
        const QString value = data.text(field).toUpper();
        if (!value.isEmpty() && value.size() >= wanted.size() && value.startsWith(wanted)) break;
        data.next();
    }
    data.enableControls();
    return true;
}

QString LocateAndCount(DataSet &data, const QString &value, int field)
{
    // The count is taken before the cursor moves. An empty value leaves the cursor where it was,
    // and the comparison is on exact text.
    const QString count = QString::number(data.recordCount());
    if (!value.isEmpty()) {
        data.disableControls();
        data.first();
        while (!data.eof() && data.text(field) != value) data.next();
        data.enableControls();
    }
    return count;
}

void PrepareInventuraTable(TDM &dm, int kind)
{
    kind = normalizedKind(kind);
    // The price expression is built from the current settings before the table is touched.
    const QString price = MarginPriceExpr(dm, kind);
    // Tinventura is closed and the engine is told to release its files before the old file is
    // removed; a failed removal throws DbError before anything is created.
    dm.Tinventura->close();
    const QString file = QStringLiteral("inventur_%1.db").arg(kind);
    const QString path = resolvePath(dm.dataFolder() + file);
    if (QFileInfo::exists(path)) {
        dm.db().releaseFiles();
        if (!QFile::remove(path)) throw DbError(QStringLiteral("Tabulku %1 nelze smazat.").arg(path));
    }
    // Kinds 0 to 2 map to codes 8 to 10, the same inventur_<kind>.db file named above.
    CreateTable(dm.db(), 8 + kind, dm.dataFolder());
    const QString x = VozerLetter(kind);
    // Copies every item numbered above 0 in the inventory table's column order. The counted stock
    // ks_sk starts equal to the book stock and rozdil starts at 0.
    dm.db().execute(QStringLiteral("insert into '") + dm.dataFolder() + file + QStringLiteral("' select ") + x + QStringLiteral("_id,")
                    + x + QStringLiteral("_name,") + x + QStringLiteral("_in_mon,") + price + QStringLiteral(",") + x
                    + QStringLiteral("_ks,") + x + QStringLiteral("_ks,0,") + x + QStringLiteral("_dph from '") + dm.dataFolder()
                    + VozerTableName(kind) + QStringLiteral("' where ") + x + QStringLiteral("_id > 0 "));
}

QDateTime FileDateTime(const QString &path, const QDateTime &now)
{
    const QFileInfo info(resolvePath(path));
    // A missing file gives the caller's now.
    return info.exists() ? info.lastModified() : now;
}

QString VersionText()
{
    // The fourth part is always 0; minor, patch and the last part are padded to two digits.
    return QString::asprintf("%d.%02d.%02d.%02d", MERKANT_VERSION_MAJOR, MERKANT_VERSION_MINOR, MERKANT_VERSION_PATCH, 0);
}

bool CloseAllDataSets(TDM &dm) { return dm.closeAllDataSets(); }

} // namespace merkant
