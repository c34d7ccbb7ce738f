/*
 * Keeps the pending receipt of each warehouse: the rows of prijem_hl_vozer.db with pr_id 0 and
 * that vozer_id, plus, for warehouse 2, the pending compositions in prijem_sur_vyr.db with prij_id
 * 0. PutPrijemLine adds or merges lines through the data module's shared Qpom dataset, and gives
 * typed items without a stock number negative ids. The check, delete and group functions work on
 * those same pending rows. commitReceipt checks the header and posts every line with PostToStock
 * (and PostComposition for warehouse 2) in one transaction. It then stamps the lines with the
 * receipt number, supplier and date, using stock numbers for typed lines worked out beforehand by
 * stockNumbersOfTypedLines.
 */
#include "documents/receipt_logic.h"

#include "documents/composition_logic.h"
#include "storage/czechformat.h"
#include "storage/datamodule.h"
#include "storage/dberror.h"
#include "storage/services.h"
#include "storage/settings.h"
#include "storage/warehouse.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <unordered_map>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace merkant::documents {

namespace {

QString q(Currency v) { return CurToStrUs(v, 4); }
QString p(Currency v) { return CurToStrUs(v, 3); }

QString lines(const TDM &dm) { return u"'"_s + dm.dataFolder() + u"prijem_hl_vozer.db'"_s; }
QString compositions(const TDM &dm) { return u"'"_s + dm.dataFolder() + u"prijem_sur_vyr.db'"_s; }

// Typed items (no stock number) of the raw-material and goods warehouses are
// posted into the stock item of the same name, or become new items numbered
// after the highest number. Finding them one by one would read the whole
// stock table for every typed line; here every name is looked up in one
// pass and the numbers are handed out in the order of the lines, as the
// posting would hand them out. Lines already numbered give 0.
std::vector<std::int32_t> stockNumbersOfTypedLines(TDM &dm, int w, const ResultSet &pending)
{
    // One entry per pending row, in row order; entries of numbered lines stay 0.
    std::vector<std::int32_t> out(static_cast<size_t>(pending.recordCount()), 0);
    bool anyTyped = false;
    // The scan stops at the first typed line. When there is none, every entry stays 0 and no query
    // runs.
    for (int i = 0; i < pending.recordCount() && !anyTyped; ++i) anyTyped = pending.valueAt(i, 1).toLongLong() < 1;
    if (!anyTyped) return out;

    const QString x = VozerLetter(w);
    const QString table = u"'%1%2'"_s.arg(dm.dataFolder(), VozerTableName(w));
    // upper() of the engine, so names compare exactly as the posting compares them.
    const ResultSet typed = dm.db().query(u"select sur_id, upper(sur_name) from %1 where vozer_id = %2 and pr_id = 0 order by sur_id"_s
                                              .arg(lines(dm))
                                              .arg(w));
    std::unordered_map<qint64, QString> keyOf;
    // Maps each negative sur_id of a typed line to its upper-cased name, the key used for the
    // stock lookup.
    for (int i = 0; i < typed.recordCount(); ++i) keyOf[typed.valueAt(i, 0).toLongLong()] = typed.valueAt(i, 1).toString();
    // Only the stock items that carry one of the typed names, in file order,
    // and the highest number: the stock may be far larger than the receipt.
    const ResultSet stock = dm.db().query(
        u"select %1_id, upper(%1_name) from %2 where upper(%1_name) in (select upper(sur_name) from %3 where vozer_id = %4 and pr_id = 0 and sur_id < 1)"_s
            .arg(x, table, lines(dm))
            .arg(w));
    QHash<QString, qint64> byName;
    for (int i = 0; i < stock.recordCount(); ++i) {
        const QString name = stock.valueAt(i, 1).toString();
        if (!byName.contains(name)) byName.insert(name, stock.valueAt(i, 0).toLongLong());   // the first of several of one name
    }
    const ResultSet top = dm.db().query(u"select max(%1_id) from %2"_s.arg(x, table));
    bool empty = top.isNull(0);
    // A null max means the stock table is empty. The first number handed out is then 1, or the
    // number of the first numbered line.
    qint64 highest = empty ? 0 : top.asInteger(0);
    // Example with a stock maximum of 100: typed A, not in stock, gets 101; numbered 150 raises
    // the highest to 150; typed B, found as item 7, gets 7; typed C gets 151.
    for (int i = 0; i < pending.recordCount(); ++i) {
        const qint64 item = pending.valueAt(i, 1).toLongLong();
        if (item >= 1) {
            highest = empty ? item : std::max(highest, item);   // a numbered line new to stock keeps its number
            empty = false;
            continue;
        }
        const QString key = keyOf[item];
        auto found = byName.find(key);
        if (found == byName.end()) {
            highest = empty ? 1 : highest + 1;
            empty = false;
            // The new number is stored under its name, so a later typed line with the same
            // upper-cased name gets the same number.
            found = byName.insert(key, highest);
        }
        out[static_cast<size_t>(i)] = static_cast<std::int32_t>(found.value());
    }
    return out;
}

} // namespace

QString receiptLinesSql(const TDM &dm, int w)
{
    // baseSql(3) filtered to the pending lines of one warehouse; callers may append more clauses,
    // as commitReceipt appends an order by.
    return dm.baseSql(3) + u" where vozer_id = %1 and pr_id = 0 "_s.arg(normalizedKind(w));
}

QString vatSql(const QString &dph)
{
    double v = 0;
    if (!cz::parseFloat(dph.trimmed(), &v)) return u"0"_s;
    // The rate is rounded to a whole number: 20.6 gives "21", and unparsable text gives "0".
    return QString::number(qRound(v));
}

std::optional<int> groupIdByName(DataSet &groups, const QString &name)
{
    // A closed dataset or an empty name returns nothing without searching.
    if (!groups.isOpen() || name.isEmpty()) return std::nullopt;
    LocateAndCount(groups, name, 0);
    // Being at eof after LocateAndCount means no match. The id is read from column 1, and text
    // that is no integer also gives nothing.
    if (groups.eof()) return std::nullopt;
    bool ok = false;
    const int id = groups.text(1).toInt(&ok);
    return ok ? std::optional<int>(id) : std::nullopt;
}

bool PutPrijemLine(TDM &dm, NewPolPrijem &r, const GroupAsker &askGroup)
{
    const int w = normalizedKind(r.w);
    DataSet &pom = *dm.Qpom;
    if (r.item < 1) {
        // A typed item gets the next free negative id among this warehouse's pending lines: with
        // -1 and -2 present the new line gets -3, and with none it gets -1.
        pom.setSql(u"select min(sur_id) from %1 where pr_id = 0 and sur_id < 0 and vozer_id = %2"_s.arg(lines(dm)).arg(w));
        pom.open();
        r.item = static_cast<std::int32_t>((pom.isNull(0) ? 0 : pom.result().asInteger(0)) - 1);
    } else if (r.target == 0) {
        pom.setSql(u"select sur_id, ks, in_mon, druh, dph from %1 where pr_id = 0 and sur_id = %2 and vozer_id = %3"_s
                       .arg(lines(dm))
                       .arg(r.item)
                       .arg(w));
        pom.open();
        if (!pom.isEmpty()) {
            // The item is on the receipt already: quantities add up, the first
            // price, group and VAT rate stay.
            r.ks = pom.currency(1) + r.ks;
            // After the merge r.ks already holds the total, which the update below writes as ks =
            // value rather than adding to it.
            r.target = r.item;
            r.in_mon = pom.currency(2);
            r.group = static_cast<std::int32_t>(pom.result().asInteger(3));
            r.dph = pom.text(4);
        } else {
            pom.close();
            const QString x = VozerLetter(w);
            pom.setSql(u"select druh from '%1%2' where %3_id = %4"_s.arg(dm.dataFolder(), VozerTableName(w), x).arg(r.item));
            pom.open();
            const qint64 group = pom.isEmpty() || pom.isNull(0) ? 0 : pom.result().asInteger(0);
            pom.close();
            // A positive group stored on the stock item is used. Otherwise askGroup decides, and
            // with no asker or no answer the line falls into group 1.
            if (group > 0) {
                r.group = static_cast<std::int32_t>(group);
            } else {
                const std::optional<int> chosen = askGroup ? askGroup(r) : std::nullopt;
                r.group = chosen.value_or(1);
            }
        }
    }
    // Qpom is closed on every branch before it is reused for the write.
    pom.close();

    QString statement;
    if (r.target != 0) {
        statement = u"update %1 set sur_name = %2, ks = %3, in_mon = %4, dph = %5, druh = %6 where vozer_id = %7 and sur_id = %8 "
                    "and pr_id = 0"_s.arg(lines(dm), sqlQuote(r.name), q(r.ks), p(r.in_mon), vatSql(r.dph))
                        .arg(r.group)
                        .arg(w)
                        .arg(r.target);
    } else {
        statement = u"insert into %1 values(%2,%3,%4,'',0,0,null,%5,%6,%7,%8)"_s.arg(lines(dm))
                        .arg(w)
                        .arg(r.item)
                        .arg(sqlQuote(r.name), q(r.ks), p(r.in_mon), vatSql(r.dph))
                        .arg(r.group);
    }
    try {
        pom.setSql(statement);
        pom.execSql();
        return true;
    } catch (const DbError &) {
        return false;
    }
}

bool CheckPrijemPrices(TDM &dm, int w, QString &message)
{
    w = normalizedKind(w);
    const QString crlf = u"\r\n"_s;
    const QString heading = u"V následujících přijímaných položckách není zadaná prodejní cena:"_s + crlf;
    DataSet &pom = *dm.Qpom;
    QStringList list;
    OpenQuery(dm, pom,
              u"select min(in_mon) as cena, sur_name, sur_id from %1 where vozer_id = %2 and pr_id = 0 and in_mon <= 0 "
              "group by sur_name, sur_id order by cena"_s.arg(lines(dm))
                  .arg(w));
    // Lines whose in_mon is not above 0 are listed first. Warehouse 2 checks the compositions of
    // its pending lines only when there are no such lines.
    if (pom.isOpen() && !pom.isEmpty()) {
        list << QString();
        for (pom.first(); !pom.eof(); pom.next()) list << pom.text(2) + u" - "_s + pom.text(1);
    } else if (w == 2) {
        OpenQuery(dm, pom,
                  u"select min(s.in_mon) as cena, r.sur_name, s.name from %1 r LEFT JOIN %2 s ON s.pol_id = r.sur_id "
                  "where r.vozer_id = 2 and r.pr_id = 0 and s.prij_id = 0 and s.in_mon <= 0 group by r.sur_name, s.name "
                  "order by cena"_s.arg(lines(dm), compositions(dm)));
        if (pom.isOpen() && !pom.isEmpty()) {
            QString previous;
            bool first = true;
            for (pom.first(); !pom.eof(); pom.next()) {
                const QString product = pom.text(1);
                // A product heading is written whenever the product differs from the previous row,
                // followed by indented composition names. Because the rows are ordered by price,
                // one product can get more than one heading.
                if (first || product != previous) list << product + u":"_s;
                list << u"  "_s + pom.text(2);
                previous = product;
                first = false;
            }
        }
    }
    pom.close();
    // Nothing listed returns true and leaves message untouched.
    if (list.isEmpty()) return true;
    list << QString() << u"zadejte ji !"_s;
    message = heading;
    for (const QString &line : list) message += line + crlf;
    return false;
}

void deleteReceiptLines(TDM &dm, int w, const QStringList &itemNumbers)
{
    w = normalizedKind(w);
    Transaction t(dm.db());
    for (const QString &n : itemNumbers) {
        bool ok = false;
        const int number = n.toInt(&ok);
        // Entries that are not integers are skipped, and the other deletions still run.
        if (!ok) continue;
        dm.db().execute(u"delete from %1 where pr_id = 0 and vozer_id = %2 and sur_id = %3"_s.arg(lines(dm)).arg(w).arg(number));
        // For warehouse 2 the pending compositions of that item (pol_id) are deleted with it.
        if (w == 2) dm.db().execute(u"delete from %1 where prij_id = 0 and pol_id = %2"_s.arg(compositions(dm)).arg(number));
    }
    t.commit();
}

void deleteAllReceiptLines(TDM &dm, int w)
{
    w = normalizedKind(w);
    Transaction t(dm.db());
    dm.db().execute(u"delete from %1 where pr_id = 0 and vozer_id = %2"_s.arg(lines(dm)).arg(w));
    if (w == 2) dm.db().execute(u"delete from %1 where prij_id = 0"_s.arg(compositions(dm)));
    t.commit();
}

int pendingLineGroup(TDM &dm, int w, int n)
{
    const ResultSet r = dm.db().query(
        u"select druh from %1 where pr_id = 0 and vozer_id = %2 and sur_id = %3"_s.arg(lines(dm)).arg(normalizedKind(w)).arg(n));
    // 0 when the line does not exist or has no group.
    return r.isEmpty() || r.isNull(0) ? 0 : static_cast<int>(r.asInteger(0));
}

void commitReceipt(TDM &dm, int w, const ReceiptHeader &header, const std::function<void(int, int)> &progress)
{
    w = normalizedKind(w);
    bool numberOk = false;
    header.number.toLongLong(&numberOk);
    // Both header numbers are checked before anything is read or written, so a bad entry throws
    // with nothing changed.
    if (!numberOk) throw DbError(u"Neplatné číslo příjemky: %1"_s.arg(header.number));
    bool codeOk = false;
    header.supplierCode.toLongLong(&codeOk);
    if (!codeOk) throw DbError(u"Neplatný kód dodavatele: %1"_s.arg(header.supplierCode));

    const ResultSet rows = dm.db().query(receiptLinesSql(dm, w) + u" order by sur_id"_s);
    const int total = rows.recordCount();
    const QString date = cz::formatDate(header.date);
    // The supplier document is cut to kSupplierDocumentLength characters before it is stored.
    const QString supplierDocument = header.supplierDocument.left(kSupplierDocumentLength);

    // The archive of compositions is a table file of its own; it is made
    // before the transaction and removed again when the commit fails.
    bool createdArchive = false;
    // Only warehouse 2 with at least one line calls ensureArchive. The archive file is removed
    // after a failure only when that call returned true.
    if (w == 2 && total > 0) createdArchive = ensureArchive(dm);

    try {
        Transaction t(dm.db());
        const int pricePolicy = Settings(dm.programFolder()).prHlCeny();   // once for the whole document
        // Warehouse 2 gets no precomputed numbers. The other warehouses get theirs before posting,
        // in row order.
        const std::vector<std::int32_t> numbers = w == 2 ? std::vector<std::int32_t>() : stockNumbersOfTypedLines(dm, w, rows);
        for (int i = 0; i < total; ++i) {
            NewPolPrijem r;
            r.item = static_cast<std::int32_t>(rows.valueAt(i, 1).toLongLong());
            // Columns of the lines statement used here: 1 item, 2 name, 7 quantity, 8 price, 9 VAT
            // rate, 12 group.
            if (!numbers.empty() && r.item < 1) r.item = numbers[static_cast<size_t>(i)];
            r.name = rows.textAt(i, 2);
            r.ks = rows.currencyAt(i, 7);
            r.in_mon = rows.currencyAt(i, 8);
            r.dph = rows.textAt(i, 9);
            r.receivedKs = r.ks;
            r.group = static_cast<std::int32_t>(rows.valueAt(i, 12).toLongLong());
            r.w = w;
            if (!PostToStock(dm, r, pricePolicy))
                throw DbError(u"Položku %1 - %2 nelze zaúčtovat do skladu."_s.arg(rows.textAt(i, 1), r.name));
            if (w == 2) {
                // For warehouse 2 the same record goes to PostComposition, with r.w set to the
                // line's stored item number and with the header's document, supplier and date.
                r.w = static_cast<std::int32_t>(rows.valueAt(i, 1).toLongLong());
                r.document = header.number;
                r.supplierDocument = supplierDocument;
                r.supplier = header.supplierCode;
                r.date = date;
                PostComposition(dm, r);
            }
            // Progress is reported after each posted line as (done, total), e.g. (3, 10) after the
            // third of ten.
            if (progress) progress(i + 1, total);
        }
        // The lines are stamped only after every line has posted, in one update over all pending
        // rows of the warehouse.
        dm.db().execute(u"update %1 set dokl_dod_id = %2, dod_id = %3, pr_id = %4, datum = '%5' where vozer_id = %6 and pr_id = 0"_s
                            .arg(lines(dm), sqlQuote(supplierDocument), header.supplierCode, header.number, date)
                            .arg(w));
        if (w == 2) dm.db().execute(u"delete from %1 where prij_id = 0"_s.arg(compositions(dm)));
        t.commit();
    } catch (...) {
        if (createdArchive) {
            // The files are released before the archive file is removed, and the same exception is
            // then rethrown.
            dm.db().releaseFiles();
            QFile::remove(Database::tableFile(archiveFolder(dm) + u"prijem_sur_vyr.db"_s));
        }
        throw;
    }
}

} // namespace merkant::documents
