/*
 * Keeps a product's composition in the working table prijem_sur_vyr.db, keyed by pol_id, and
 * carries it onward when the product is received. The dialog writes rows through PutVyrSurLine and
 * saves and puts them back with compositionSnapshot and restoreComposition. Rows of a product
 * without a number wait under pol_id 0 until AttachVyrSurLines moves them to the product's number
 * or dropUnattachedRows deletes them. PostComposition copies a composition into the ProdVyr
 * archive under a document number and deducts the consumed amounts from the raw-material table
 * through ConsumeSurovina; the archive table comes from ensureArchive.
 */
#include "documents/composition_logic.h"

#include "storage/datamodule.h"
#include "storage/dberror.h"
#include "storage/paths.h"
#include "storage/schema.h"
#include "storage/services.h"
#include "storage/settings.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace merkant::documents {

namespace {

// Quantities go into SQL with 4 decimals and prices with 3.
QString q(Currency v) { return CurToStrUs(v, 4); }
QString p(Currency v) { return CurToStrUs(v, 3); }

QString working(const TDM &dm) { return u"'"_s + dm.dataFolder() + u"prijem_sur_vyr.db'"_s; }
QString archive(const TDM &dm) { return u"'"_s + dm.dataFolder() + u"ProdVyr\\prijem_sur_vyr.db'"_s; }
QString rawMaterials(const TDM &dm) { return u"'"_s + dm.dataFolder() + u"hlavni_vozer_sur.db'"_s; }

Currency times(Currency a, Currency b) { return Currency::fromDouble(a.toDouble() * b.toDouble()); }

} // namespace

QString compositionSql(const TDM &dm, int P) { return dm.baseSql(4) + u" where pol_id = "_s + QString::number(P); }

Currency compositionValue(TDM &dm, int P)
{
    return SumQuery(dm, u"in_mon"_s, u"prijem_sur_vyr.db"_s, u" where pol_id = "_s + QString::number(P)).value;
}

bool PutVyrSurLine(TDM &dm, NewPolPrijem &r)
{
    const int P = r.w;
    DataSet &pom = *dm.Qpom;
    QString statement;
    if (r.target == 0) {
        // A raw material taken twice into one composition keeps its first row.
        if (r.item != 0) {
            // When the stock item is already in the composition, the call reports success without
            // touching the row, so its quantity is not added.
            pom.setSql(u"select id, ks, in_mon from %1 where pol_id = %2 and id = %3"_s.arg(working(dm)).arg(P).arg(r.item));
            pom.open();
            const bool found = !pom.isEmpty();
            pom.close();
            if (found) return true;
        }
        int id = r.item;
        if (id == 0) {
            // A hand-typed raw material gets an id below each negative id of this product: with -1
            // and -3 present the new one is -4, and with none the null minimum counts as 0, giving
            // -1.
            pom.setSql(u"select min(id) from %1 where id < 0 and pol_id = %2"_s.arg(working(dm)).arg(P));
            pom.open();
            id = static_cast<int>((pom.isNull(0) ? 0 : pom.result().asInteger(0)) - 1);
            pom.close();
        }
        // The column order id, name, ks, in_mon, pol_id, prij_id matches compositionSnapshot, and
        // a prij_id of 0 marks a row that is not yet on a document.
        statement = u"insert into %1 values(%2,%3,%4,%5,%6,0)"_s.arg(working(dm))
                        .arg(id)
                        .arg(sqlQuote(r.name), q(r.ks), p(r.in_mon))
                        .arg(P);
    } else {
        statement = u"update %1 set name = %2, ks = %3, in_mon = %4 where pol_id = %5 and id = %6"_s
                        .arg(working(dm), sqlQuote(r.name), q(r.ks), p(r.in_mon))
                        .arg(P)
                        .arg(r.target);
    }
    // Only the write is guarded: a DbError here gives false, while a failing lookup above throws
    // to the caller.
    try {
        pom.setSql(statement);
        pom.execSql();
        return true;
    } catch (const DbError &) {
        return false;
    }
}

bool AttachVyrSurLines(TDM &dm, const NewPolPrijem &r)
{
    try {
        // Rows written while the product had no number (pol_id 0) move to the number it now has,
        // r.item.
        dm.db().execute(u"update %1 set pol_id = %2 where pol_id = 0"_s.arg(working(dm)).arg(r.item));
        return true;
    } catch (const DbError &) {
        return false;
    }
}

void dropUnattachedRows(TDM &dm) { dm.db().execute(u"delete from %1 where pol_id = 0"_s.arg(working(dm))); }

ResultSet compositionSnapshot(TDM &dm, int P)
{
    return dm.db().query(u"select id, name, ks, in_mon, pol_id, prij_id from %1 where pol_id = %2"_s.arg(working(dm)).arg(P));
}

void restoreComposition(TDM &dm, int P, const ResultSet &rows)
{
    // The delete and the re-inserts share one transaction, committed only after every row is back;
    // a null prij_id is written back as 0.
    Transaction t(dm.db());
    dm.db().execute(u"delete from %1 where pol_id = %2"_s.arg(working(dm)).arg(P));
    for (int i = 0; i < rows.recordCount(); ++i) {
        const QVariant prij = rows.valueAt(i, 5);
        dm.db().execute(u"insert into %1 values(%2,%3,%4,%5,%6,%7)"_s.arg(working(dm))
                            .arg(rows.valueAt(i, 0).toLongLong())
                            .arg(sqlQuote(rows.valueAt(i, 1).toString()), q(rows.currencyAt(i, 2)), CurToStrUs(rows.currencyAt(i, 3), 4))
                            .arg(P)
                            .arg(prij.isNull() ? 0 : prij.toLongLong()));
    }
    t.commit();
}

QString archiveFolder(const TDM &dm)
{
    const QString existing = resolvePath(dm.dataFolder() + u"ProdVyr"_s);
    // The folder found by resolvePath is used when it exists; otherwise the plain path is used,
    // and ensureArchive creates it.
    return (QFileInfo(existing).isDir() ? existing : dm.dataFolder() + u"ProdVyr"_s) + u"/"_s;
}

bool ensureArchive(TDM &dm)
{
    const QString folder = archiveFolder(dm);
    if (!QDir().mkpath(folder)) throw DbError(u"Složku %1 nelze vytvořit."_s.arg(QDir::toNativeSeparators(folder)));
    // False means the table was already there and true that it was just created; a folder or table
    // that cannot be made throws DbError.
    if (QFileInfo::exists(Database::tableFile(folder + u"prijem_sur_vyr.db"_s))) return false;
    if (!CreateTable(dm.db(), 4, folder))
        throw DbError(u"Tabulku %1 nelze vytvořit."_s.arg(QDir::toNativeSeparators(folder + u"prijem_sur_vyr.db"_s)));
    return true;
}

bool PostComposition(TDM &dm, const NewPolPrijem &r)
{
    const int P = r.w;
    const QString &R = r.document;
    Database &db = dm.db();
    // The composition rows are copied, not moved, so the working rows stay under P.
    db.execute(u"insert into %1 select * from %2 where pol_id = %3"_s.arg(archive(dm), working(dm)).arg(P));
    // Every archive row still without a document, including those just copied, gets the document
    // number R.
    db.execute(u"update %1 set prij_id = %2 where prij_id = 0"_s.arg(archive(dm), R));
    const ResultSet rows = db.query(u"select id, name, ks, in_mon from %1 where pol_id = %2"_s.arg(working(dm)).arg(P));
    for (int i = 0; i < rows.recordCount(); ++i) {
        // Consumption is the per-portion quantity times the portions received: 0.25 per portion
        // for 40 portions deducts 10.
        const Currency quantity = times(rows.currencyAt(i, 2), r.receivedKs);
        ConsumeSurovina(dm, rows.valueAt(i, 0).toString(), rows.textAt(i, 1), r.dph, rows.currencyAt(i, 3), quantity, P, R);
    }
    // Last, this document's archive rows for the product are renumbered to r.target; until then,
    // ConsumeSurovina finds them under P.
    db.execute(u"update %1 set pol_id = %2 where prij_id = %3 and pol_id = %4"_s.arg(archive(dm)).arg(r.target).arg(R).arg(P));
    return true;
}

bool ConsumeSurovina(TDM &dm, const QString &id, const QString &name, const QString &dph, Currency value, Currency quantity,
                     int P, const QString &R)
{
    Database &db = dm.db();
    const QString t = rawMaterials(dm);
    const auto deduct = [&](const ResultSet &found) {
        // Stock falls by the consumed quantity and may go below zero: 30 in stock less 10 leaves
        // 20.
        const Currency stock = found.asCurrency(1) - quantity;
        db.execute(u"update %1 set s_ks = %2 where s_id = %3"_s.arg(t, q(stock)).arg(found.asInteger(0)));
    };

    bool numberOk = false;
    const qint64 number = id.toLongLong(&numberOk);
    // Only a positive number is looked up by s_id; negative and non-numeric ids go straight to the
    // search by name.
    if (numberOk && number > 0) {
        const ResultSet found = db.query(u"select s_id, s_ks, s_in_mon from %1 where s_id = %2"_s.arg(t).arg(number));
        if (!found.isEmpty()) {
            deduct(found);
            return true;
        }
        // The raw material has left the warehouse since: found by name or made anew below.
    }
    // The name search ignores case.
    const ResultSet byName = db.query(u"select s_id, s_ks, s_in_mon from %1 where upper(s_name) = upper(%2)"_s.arg(t, sqlQuote(name)));
    if (!byName.isEmpty()) {
        deduct(byName);
        // A vanished number found by name: the archive row names the raw material consumed.
        if (numberOk && number > 0)
            db.execute(u"update %1 set id = %2 where prij_id = %3 and pol_id = %4 and id = %5"_s.arg(archive(dm))
                           .arg(byName.asInteger(0))
                           .arg(R)
                           .arg(P)
                           .arg(number));
        return true;
    }

    // A raw material found neither way is created with stock equal to minus the consumed quantity
    // and a sale price raised by the product margin: a value of 50 at a 20 % margin gives 60,
    // written with no decimals.
    const double margin = Settings(dm.programFolder()).manyForProducts();
    const Currency factor = Currency::fromDouble(1.0 + margin / 100.0);
    const Currency salePrice = times(value, factor);
    const ResultSet max = db.query(u"select max(s_id) from %1"_s.arg(t));
    // The new s_id is one above the highest, or 1 for an empty table.
    const qint64 created = max.isEmpty() || max.isNull(0) ? 1 : max.asInteger(0) + 1;
    // The stock view lists items by group, so the new raw material joins the
    // warehouse's first group (the start-up import's "Nezařazeno") when there is one.
    const ResultSet groups = db.query(u"select id from '%1skupiny.db' where vozer_id = 0 order by id"_s.arg(dm.dataFolder()));
    const QString group = groups.isEmpty() || groups.isNull(0) ? u"null"_s : QString::number(groups.asInteger(0));
    db.execute(u"insert into %1 (s_id, s_name, s_ks, s_in_mon, s_out_mon, s_dph, druh) values(%2,%3,%4,%5,%6,%7,%8)"_s.arg(t)
                   .arg(created)
                   .arg(sqlQuote(name), q(Currency() - quantity), p(value), CurToStrUs(salePrice, 0), VatRateSql(dph), group));
    // The archive row is pointed at the new raw material; a non-numeric id is matched as 0.
    db.execute(u"update %1 set id = %2 where prij_id = %3 and pol_id = %4 and id = %5"_s.arg(archive(dm))
                   .arg(created)
                   .arg(R)
                   .arg(P)
                   .arg(numberOk ? number : 0));
    return true;
}

} // namespace merkant::documents
