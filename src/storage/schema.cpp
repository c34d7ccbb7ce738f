/*
 * Defines the table files of the program and the base statements that screens build on. Each table
 * is known by an integer code: tableFileName maps the code to a file, createTableSql to its
 * columns, and tableIndexColumns to the columns worth an index. InitStorage ties these together at
 * start-up: it recovers crashed tables, creates every table of initStorageTableCodes whose file is
 * missing or empty, adds the indexes, and returns buildBaseSql's statements. In every statement
 * the table name is a quoted path made of the data folder and the file name.
 */
#include "storage/schema.h"

#include "storage/currency.h"
#include "storage/paths.h"
#include "storage/recovery.h"
#include "storage/sqlengine.h"
#include "storage/warehouse.h"

#include <QDir>
#include <QFileInfo>

namespace merkant {

// With the rule off, the stored sale column is used as is. With it on, the sale price is computed
// from the purchase price and aliased to the stored column's name, so callers read the same field
// either way. For percent 150 the factor is 1 + 150 / 100 = 2.5, written by CurToStrUs with three
// decimals. The text ends in a space so the next clause can be appended.
QString MarginPriceExpr(int kind, const MarginRule &rule)
{
    const QString x = VozerLetter(kind);
    if (!rule.on) return x + QStringLiteral("_out_mon ");
    const Currency factor = Currency::fromDouble(1.0 + rule.percent / 100.0);
    return x + QStringLiteral("_in_mon * (") + CurToStrUs(factor, 3) + QStringLiteral(") as ") + x + QStringLiteral("_out_mon ");
}

namespace {

// These are the columns the three warehouse tables share. Only the item columns carry the
// warehouse prefix; druh, min_ks and max_ks have the same name in all three.
QString stockColumns(const QString &x)
{
    return x + QStringLiteral("_id integer, ") + x + QStringLiteral("_name varchar(100), ") + x + QStringLiteral("_ks float, ")
        + x + QStringLiteral("_in_mon money, ") + x + QStringLiteral("_out_mon money, ") + x
        + QStringLiteral("_dph integer, druh integer, min_ks float, max_ks float");
}

// Shared by the three per-warehouse inventory tables and the inventory work table; the inventory
// history table (code 11) adds warehouse, document number and date.
const char *const kInventuraColumns =
    "id integer, name varchar(100), in_mon money, out_mon money, ks float, ks_sk float, rozdil float, dph integer";

} // namespace

// Codes 8 to 10 are the per-warehouse inventory tables, so code 9 gives inventur_1.db; code 0 and
// every code not listed fall to the default file.
QString tableFileName(int code)
{
    switch (code) {
    case 1: return QStringLiteral("hlavni_vozer_prod.db");
    case 2: return QStringLiteral("hlavni_vozer_vyr.db");
    case 3: return QStringLiteral("prijem_hl_vozer.db");
    case 4: return QStringLiteral("prijem_sur_vyr.db");
    case 5: return QStringLiteral("dodavatele.db");
    case 6: return QStringLiteral("skupiny.db");
    case 7: return QStringLiteral("prodej.db");
    case 8:
    case 9:
    case 10: return QStringLiteral("inventur_%1.db").arg(code - 8);
    case 11: return QStringLiteral("inventur.db");
    case 12: return QStringLiteral("inventur_tmp.db");
    case 13: return QStringLiteral("zamestnanci.db");
    case 14: return QStringLiteral("funkce.db");
    default: return QStringLiteral("hlavni_vozer_sur.db");
    }
}

QString createTableSql(int code, const QString &folder)
{
    QString columns;
    switch (code) {
    case 1: columns = stockColumns(QStringLiteral("p")); break;
    case 2: columns = stockColumns(QStringLiteral("v")); break;
    case 3:
        columns = QStringLiteral("vozer_id integer, sur_id integer, sur_name varchar(100), dokl_dod_id varchar(20), dod_id integer, "
                                 "pr_id integer, datum date, ks float, in_mon money, dph integer, druh integer");
        break;
    case 4: columns = QStringLiteral("id integer, name varchar(100), ks float, in_mon money, pol_id integer, prij_id integer"); break;
    case 5:
        columns = QStringLiteral("id integer, firma VARCHAR(100), jmeno VARCHAR(30), prijmeni VARCHAR(30), ulice VARCHAR(100), "
                                 "psc VARCHAR(6), mesto VARCHAR(100), ico VARCHAR(10), dic VARCHAR(14), telefon VARCHAR(20), "
                                 "mobil VARCHAR(20), poznamky BLOB, fax varchar(20), email varchar(50), url varchar(100)");
        break;
    case 6: columns = QStringLiteral("id integer, skupina VARCHAR(100), vozer_id integer"); break;
    case 7:
        columns = QStringLiteral("vozer_id integer, sur_id integer, sur_name varchar(100), ks float, in_mon money, out_mon money, "
                                 "dph integer, prod_id integer, datum date, kod_prodavace integer");
        break;
    case 8:
    case 9:
    case 10:
    case 12: columns = QString::fromLatin1(kInventuraColumns); break;
    case 11: columns = QString::fromLatin1(kInventuraColumns) + QStringLiteral(", vozer_id integer, inv_id integer, datum date"); break;
    case 13:
        columns = QStringLiteral("id integer, f_id integer, jmeno varchar(20), prijmeni varchar(20), r_c varchar(12), "
                                 "ulice varchar(100), mesto varchar(100), psc varchar(6), telefon VARCHAR(20), mobil VARCHAR(20), "
                                 "poznamky BLOB, email varchar(50)");
        break;
    case 14: columns = QStringLiteral("id integer, funkce VARCHAR(100)"); break;
    default: columns = stockColumns(QStringLiteral("s")); break;
    }
    // The folder is joined to the file name as is, so it must already end with a separator; the
    // quoted path is the table name the engine opens.
    return QStringLiteral("create table '") + folder + tableFileName(code) + QStringLiteral("' (") + columns + QLatin1Char(')');
}

bool CreateTable(Database &db, int code, const QString &folder)
{
    // Only DbError is turned into false; any other exception passes to the caller.
    try {
        db.execute(createTableSql(code, folder));
        return true;
    } catch (const DbError &) {
        return false;
    }
}

BaseSqlTexts buildBaseSql(const QString &df, const MarginRules &rules)
{
    BaseSqlTexts s;
    // Statement slots: 0 to 2 list the items of each warehouse. Slots 13 to 15 list items below
    // their minimum stock, with the shortfall (rozdil) and its purchase value (sm), and 16 to 18
    // list items above their maximum, with the surplus and its value. Slot 19 is not filled here
    // and stays empty.
    for (int k = 0; k < 3; ++k) {
        const QString x = VozerLetter(k);
        const QString t = VozerTableName(k);
        // The margin expression takes the place of the sale price, and the stored sale price is
        // selected again as kprcn so both stay available.
        s[static_cast<size_t>(k)] = QStringLiteral("select ") + x + QStringLiteral("_id, ") + x + QStringLiteral("_name, ") + x
            + QStringLiteral("_ks, ") + x + QStringLiteral("_in_mon, ") + MarginPriceExpr(k, rules[static_cast<size_t>(k)])
            + QStringLiteral(", ") + x + QStringLiteral("_dph, druh, ") + x + QStringLiteral("_out_mon as kprcn, min_ks, ")
            + QStringLiteral("max_ks from '") + df + t + QStringLiteral("' ");
        // For min_ks 10, ks 4 and in_mon 20, rozdil is 6 and sm is 120; slots 16 to 18 mirror this
        // with ks - max_ks.
        s[static_cast<size_t>(13 + k)] = QStringLiteral("select ") + x + QStringLiteral("_id, ") + x + QStringLiteral("_name, ") + x
            + QStringLiteral("_ks, ") + x + QStringLiteral("_in_mon, ") + QStringLiteral("min_ks - ") + x + QStringLiteral("_ks as rozdil, ")
            + x + QStringLiteral("_in_mon * (min_ks - ") + x + QStringLiteral("_ks) as sm from '") + df + t + QStringLiteral("' ");
        s[static_cast<size_t>(16 + k)] = QStringLiteral("select ") + x + QStringLiteral("_id, ") + x + QStringLiteral("_name, ") + x
            + QStringLiteral("_ks, ") + x + QStringLiteral("_in_mon, ") + x + QStringLiteral("_ks - max_ks as rozdil, ") + x
            + QStringLiteral("_in_mon * (") + x + QStringLiteral("_ks - max_ks) as sm from '") + df + t + QStringLiteral("' ");
    }
    // Receipts are joined to their group by group number and warehouse, and to their supplier;
    // LEFT JOIN keeps receipts whose group or supplier row does not exist, with null names.
    s[3] = QStringLiteral("select vozer_id, sur_id, sur_name, dokl_dod_id, dod_id, pr_id, datum, ks, in_mon, dph, in_mon * ks as sm, "
                          "skupina as druh, id, firma from '")
        + df + QStringLiteral("prijem_hl_vozer.db' p") + QStringLiteral(" LEFT JOIN '") + df
        + QStringLiteral("skupiny.db' s ON s.id = p.druh and ") + QStringLiteral("s.vozer_id = p.vozer_id LEFT JOIN '") + df
        + QStringLiteral("dodavatele.db' d ON d.id = p.dod_id");
    s[4] = QStringLiteral("select id, name, ks, in_mon, pol_id from '") + df + QStringLiteral("prijem_sur_vyr.db' ");
    s[5] = QStringLiteral("select id,firma ,jmeno,prijmeni,ulice,psc,mesto,ico,dic,telefon,mobil,poznamky,fax,email,url from '") + df
        + QStringLiteral("dodavatele.db' ");
    // Slots 6 and 7 end in an open "where ... = ", so a warehouse or document number must be
    // appended before use.
    s[6] = QStringLiteral("select skupina, id, vozer_id from '") + df + QStringLiteral("skupiny.db' where vozer_id = ");
    s[7] = QStringLiteral("select vozer_id,sur_id,sur_name,ks,in_mon,out_mon,dph,prod_id,datum,kod_prodavace,ks * out_mon as sm from '")
        + df + QStringLiteral("prodej.db' where prod_id = ");
    // Slot 8 stops after the folder, so one statement serves every inventory table; the file name
    // and the closing quote must be appended before use.
    s[8] = QStringLiteral("select id,name,in_mon,out_mon,ks,ks_sk,rozdil,dph from '") + df;
    s[9] = QStringLiteral("select id, funkce ,jmeno,prijmeni,ulice,psc,mesto,r_c,telefon,mobil,poznamky,email,f_id from '") + df
        + QStringLiteral("zamestnanci.db' z LEFT JOIN '") + df + QStringLiteral("funkce.db' f ON f.id = z.f_id");
    s[10] = QStringLiteral("select funkce, id from '") + df + QStringLiteral("funkce.db'");
    // Slots 11 and 12 total quantities and values for the receipt and sale summaries, with the
    // supplier firm or the seller code as kod.
    s[11] = QStringLiteral("select distinct sur_name, datum, firma as kod, sum(ks) as ks, sum(in_mon * ks) as in_mon from '") + df
        + QStringLiteral("prijem_hl_vozer.db' s LEFT JOIN '") + df + QStringLiteral("dodavatele.db' d ON d.id = s.dod_id ");
    s[12] = QStringLiteral("select distinct sur_name, datum, kod_prodavace as kod, sum(ks) as ks, sum(in_mon * ks) as in_mon, "
                           "sum(out_mon * ks) as out_mon, sum(out_mon * ks * (dph / 100 + 1)) as sm from '")
        + df + QStringLiteral("prodej.db' ");
    return s;
}

const std::array<int, 11> &initStorageTableCodes()
{
    // This is the creation order. The per-warehouse inventory tables (8 to 10) and the work table
    // (12) are not in it, so InitStorage never creates them.
    static const std::array<int, 11> codes = {1, 0, 2, 5, 3, 4, 6, 7, 13, 14, 11};
    return codes;
}

QStringList tableIndexColumns(int code)
{
    // Warehouse tables get item number and group. Receipts and sales get document, item, warehouse
    // and date. Production items get their parent line and inventory history gets its document;
    // every other code gets none.
    switch (code) {
    case 0:
    case 1:
    case 2: {
        const QString x = VozerLetter(code);
        return {x + QStringLiteral("_id"), QStringLiteral("druh")};
    }
    case 3: return {QStringLiteral("pr_id"), QStringLiteral("sur_id"), QStringLiteral("vozer_id"), QStringLiteral("datum")};
    case 4: return {QStringLiteral("pol_id")};
    case 7: return {QStringLiteral("prod_id"), QStringLiteral("sur_id"), QStringLiteral("vozer_id"), QStringLiteral("datum")};
    case 11: return {QStringLiteral("inv_id")};
    default: return {};
    }
}

BaseSqlTexts InitStorage(Database &db, const QString &dataFolder, const MarginRules &rules)
{
    // The folder is created from the resolved path, while CreateTable and ensureIndexes get
    // dataFolder as given.
    const QString folder = resolvePath(dataFolder);
    QDir().mkpath(folder);
    // Tables a crash left in the middle of a commit get their last committed state first.
    RecoverTableFiles(folder);
    // Recovery runs before this loop so the existence and size checks see each file in its
    // committed state, and a leftover that recovery removed reads as missing and is created again.
    for (int code : initStorageTableCodes()) {
        const QFileInfo file(resolvePath(dataFolder + tableFileName(code)));
        // A zero-byte file is a creation a crash interrupted: the table is still missing.
        if (!file.exists() || file.size() == 0) CreateTable(db, code, dataFolder);
        const QStringList columns = tableIndexColumns(code);
        if (columns.isEmpty()) continue;
        try {
            db.ensureIndexes(dataFolder + tableFileName(code), columns);
        } catch (const DbError &) {
            // A table that cannot be written keeps working without its indexes.
        }
    }
    // The base statements also use the unresolved dataFolder, matching the table names CreateTable
    // wrote.
    return buildBaseSql(dataFolder, rules);
}

} // namespace merkant
