/*
 * Maps suppliers between data-set rows, the editor and dodavatele.db, building SQL from the data
 * module's data folder and quoted values. Writes go through the scratch query Qpom. insert wraps
 * the code lookup and the insert in one transaction. Deleting and the keep-if-referenced check are
 * handed to the shared record-store functions, with the receipts table as the documents that name
 * suppliers.
 */
#include "partners/suppliers.h"

#include "partners/recordstore.h"

#include "storage/datamodule.h"
#include "storage/sqlengine.h"

namespace merkant::partners {

Supplier Supplier::fromRow(const DataSet &row)
{
    Supplier s;
    // The pointer order must follow the table's columns, because field i + 1 fills fields[i].
    // Field 0 is the code, field 1 is firma and field 14 is url.
    QString *fields[] = {&s.firma, &s.jmeno, &s.prijmeni, &s.ulice, &s.psc,       &s.mesto, &s.ico,
                         &s.dic,   &s.telefon, &s.mobil,  &s.poznamky, &s.fax, &s.email, &s.url};
    for (int i = 0; i < 14; ++i) *fields[i] = row.text(i + 1);
    return s;
}

QString dicAfterIco(const QString &ico, const QString &dic)
{
    // For IČO 12345678 and an empty DIČ the result is CZ12345678. A DIČ that is already filled is
    // returned unchanged.
    return dic.isEmpty() ? QStringLiteral("CZ") + ico : dic;
}

QString SupplierStore::baseSql() const { return m_dm.baseSql(5); }

QString SupplierStore::table() const { return QStringLiteral("'") + m_dm.dataFolder() + QStringLiteral("dodavatele.db'"); }

qint64 SupplierStore::nextCode()
{
    DataSet &q = *m_dm.Qpom;
    q.setSql(QStringLiteral("select max(id) from ") + table());
    q.open();
    // An empty result or a null max counts as 0, so an empty table gives code 1. With codes 1, 2
    // and 9 the next code is 10.
    const qint64 max = q.isEmpty() || q.isNull(0) ? 0 : q.text(0).toLongLong();
    q.close();
    return max + 1;
}

qint64 SupplierStore::insert(const Supplier &s)
{
    // The number is read and taken in one go.
    Transaction t(m_dm.db());
    const qint64 code = nextCode();
    QString sql = QStringLiteral("insert into ") + table() + QStringLiteral(" values(") + QString::number(code);
    // The insert names no columns, so this order must match the table's: the code first, then the
    // same fourteen values in the same order as fromRow.
    for (const QString *v : {&s.firma, &s.jmeno, &s.prijmeni, &s.ulice, &s.psc, &s.mesto, &s.ico, &s.dic, &s.telefon,
                             &s.mobil, &s.poznamky, &s.fax, &s.email, &s.url})
        sql += QStringLiteral(", ") + sqlQuote(*v);
    sql += QStringLiteral(")");
    m_dm.Qpom->setSql(sql);
    m_dm.Qpom->execSql();
    t.commit();
    return code;
}

void SupplierStore::update(qint64 code, const Supplier &s)
{
    // Every column is named here, so the order of the assignments does not matter; only the column
    // names must match the table.
    const QString sql = QStringLiteral("update ") + table() + QStringLiteral(" set firma = ") + sqlQuote(s.firma)
                        + QStringLiteral(", jmeno = ") + sqlQuote(s.jmeno) + QStringLiteral(", prijmeni = ") + sqlQuote(s.prijmeni)
                        + QStringLiteral(", ulice = ") + sqlQuote(s.ulice) + QStringLiteral(", psc = ") + sqlQuote(s.psc)
                        + QStringLiteral(", mesto = ") + sqlQuote(s.mesto) + QStringLiteral(", ico = ") + sqlQuote(s.ico)
                        + QStringLiteral(", dic = ") + sqlQuote(s.dic) + QStringLiteral(", telefon = ") + sqlQuote(s.telefon)
                        + QStringLiteral(", mobil = ") + sqlQuote(s.mobil) + QStringLiteral(", poznamky = ") + sqlQuote(s.poznamky)
                        + QStringLiteral(", fax = ") + sqlQuote(s.fax) + QStringLiteral(", email = ") + sqlQuote(s.email)
                        + QStringLiteral(", url = ") + sqlQuote(s.url) + QStringLiteral(" where id = ") + QString::number(code);
    m_dm.Qpom->setSql(sql);
    m_dm.Qpom->execSql();
}

ReferencedTable SupplierStore::references() const
{
    // Receipt lines name a supplier through the dod_id column of prijem_hl_vozer.db.
    return {table(), baseSql(), QStringLiteral("'") + m_dm.dataFolder() + QStringLiteral("prijem_hl_vozer.db'"), QStringLiteral("dod_id")};
}

bool SupplierStore::usedByReceipts(qint64 code) { return isReferenced(m_dm, references(), code); }

void SupplierStore::remove(qint64 code) { removeRecord(m_dm, references(), code); }

QStringList SupplierStore::removeAllUnused()
{
    // Each kept supplier becomes a line such as "Alfa (7)", with the quotes and the trailing
    // comma, built from field 1 (firma) and field 0 (code).
    return removeAllUnreferenced(m_dm, references(), [](const DataSet &d) {
        return QStringLiteral("\"") + d.text(1) + QStringLiteral(" (") + d.text(0) + QStringLiteral(")\",");
    });
}

} // namespace merkant::partners
