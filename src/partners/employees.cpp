/*
 * Turns employee records into statements on zamestnanci.db and back, all run through the data
 * module's scratch query Qpom, which each method opens and closes before the next one reuses it.
 * Insert and update first turn the function's name into its code. Deleting and the in-use check go
 * through the shared record-store helpers, with the sales table's kod_prodavace column as the
 * reference.
 */
#include "partners/employees.h"

#include "partners/recordstore.h"

#include "storage/datamodule.h"
#include "storage/services.h"
#include "storage/sqlengine.h"

namespace merkant::partners {

// Columns 0 (id) and 12 (f_id) are not read; the function comes back as its name, which is the
// form insert and update expect.
Employee Employee::fromRow(const DataSet &row)
{
    Employee e;
    e.funkce = row.text(1);
    e.jmeno = row.text(2);
    e.prijmeni = row.text(3);
    e.ulice = row.text(4);
    e.psc = row.text(5);
    e.mesto = row.text(6);
    e.rc = row.text(7);
    e.telefon = row.text(8);
    e.mobil = row.text(9);
    e.poznamky = row.text(10);
    e.email = row.text(11);
    return e;
}

// Dashes are dropped first, then ten characters are placed with one '-' after the sixth; a
// non-digit becomes a space and anything past the tenth is lost. Example: "850101-123#" becomes
// "850101123#", stored as "850101-123 ".
QString birthNumberForStorage(const QString &shown)
{
    QString digits = shown;
    digits.remove(QChar('-'));
    QString out;
    for (int i = 0; i < 10; ++i) {
        const QChar c = i < digits.size() ? digits.at(i) : QChar(' ');
        out += c.isDigit() ? c : QChar(' ');
        if (i == 5) out += QChar('-');
    }
    return out;
}

QString EmployeeStore::baseSql() const { return m_dm.baseSql(9); }

QString EmployeeStore::table() const { return QStringLiteral("'") + m_dm.dataFolder() + QStringLiteral("zamestnanci.db'"); }

QString EmployeeStore::functionCode(const QString &name)
{
    DataSet &q = *m_dm.Qpom;
    OpenQuery(m_dm, q, m_dm.baseSql(10) + QStringLiteral(" where funkce = ") + sqlQuote(name));
    // Column 1 of the function statement is the code; a query that did not open or found no row
    // gives an empty string.
    const QString code = q.isOpen() && !q.isEmpty() ? q.text(1) : QString();
    q.close();
    return code;
}

// The function code as a value of the integer column: no value when the
// employee has no function.
QString EmployeeStore::functionValue(const QString &name)
{
    bool ok = false;
    const qint64 code = functionCode(name).toLongLong(&ok);
    // Example: a function stored under 12 gives "12"; an empty name, an unknown name or a code
    // that is not a whole number gives the SQL literal null.
    return ok ? QString::number(code) : QStringLiteral("null");
}

qint64 EmployeeStore::nextCode()
{
    DataSet &q = *m_dm.Qpom;
    q.setSql(QStringLiteral("select max(id) from ") + table());
    q.open();
    // An empty table or a null max gives 0, so the first employee gets code 1.
    const qint64 max = q.isEmpty() || q.isNull(0) ? 0 : q.text(0).toLongLong();
    q.close();
    return max + 1;
}

qint64 EmployeeStore::insert(const Employee &e)
{
    const QString f = functionValue(e.funkce);
    Transaction t(m_dm.db());
    // The code is read inside the transaction, so max(id) and the insert are committed together; a
    // throw before commit skips the commit.
    const qint64 code = nextCode();
    QString sql = QStringLiteral("insert into ") + table() + QStringLiteral(" values(") + QString::number(code)
                  + QStringLiteral(", ") + f;
    // No column names are given, so this value order is taken as the table's column order; it is
    // not the base statement's order that fromRow reads.
    for (const QString *v : {&e.jmeno, &e.prijmeni, &e.rc, &e.ulice, &e.mesto, &e.psc, &e.telefon, &e.mobil, &e.poznamky,
                             &e.email})
        sql += QStringLiteral(", ") + sqlQuote(*v);
    sql += QStringLiteral(")");
    m_dm.Qpom->setSql(sql);
    m_dm.Qpom->execSql();
    t.commit();
    return code;
}

void EmployeeStore::update(qint64 code, const Employee &e)
{
    const QString f = functionValue(e.funkce);
    // Every column is named, so the order does not matter here; the id is kept and f_id may become
    // null.
    const QString sql = QStringLiteral("update ") + table() + QStringLiteral(" set f_id = ") + f + QStringLiteral(", jmeno = ")
                        + sqlQuote(e.jmeno) + QStringLiteral(", prijmeni = ") + sqlQuote(e.prijmeni) + QStringLiteral(", ulice = ")
                        + sqlQuote(e.ulice) + QStringLiteral(", psc = ") + sqlQuote(e.psc) + QStringLiteral(", mesto = ")
                        + sqlQuote(e.mesto) + QStringLiteral(", r_c = ") + sqlQuote(e.rc) + QStringLiteral(", telefon = ")
                        + sqlQuote(e.telefon) + QStringLiteral(", mobil = ") + sqlQuote(e.mobil) + QStringLiteral(", poznamky = ")
                        + sqlQuote(e.poznamky) + QStringLiteral(", email = ") + sqlQuote(e.email) + QStringLiteral(" where id = ")
                        + QString::number(code);
    m_dm.Qpom->setSql(sql);
    m_dm.Qpom->execSql();
}

ReferencedTable EmployeeStore::references() const
{
    return {table(), baseSql(), QStringLiteral("'") + m_dm.dataFolder() + QStringLiteral("prodej.db'"),
            QStringLiteral("kod_prodavace")};
}

bool EmployeeStore::usedBySales(qint64 code) { return isReferenced(m_dm, references(), code); }

void EmployeeStore::remove(qint64 code) { removeRecord(m_dm, references(), code); }

QStringList EmployeeStore::removeAllUnused()
{
    return removeAllUnreferenced(m_dm, references(), [](const DataSet &d) {
        // One message line per kept employee from columns 1, 2, 3 and 0: function A, names B C and
        // code 4 give "A - B C (4)" in quotes, followed by a comma.
        return QStringLiteral("\"") + d.text(1) + QStringLiteral(" - ") + d.text(2) + QStringLiteral(" ") + d.text(3)
            + QStringLiteral(" (") + d.text(0) + QStringLiteral(")\",");
    });
}

} // namespace merkant::partners
