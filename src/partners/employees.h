#pragma once

// The employee table and its statements, without any window.

#include "partners/recordstore.h"

#include <QString>
#include <QStringList>

namespace merkant {

class DataSet;
class TDM;

namespace partners {

// The editable values of an employee; the function is chosen by its name.
struct Employee {
    QString funkce, jmeno, prijmeni, ulice, psc, mesto, rc, telefon, mobil, poznamky, email;

    // The current row of a data set opened with the employees' base statement
    // (id, funkce, jmeno, prijmeni, ulice, psc, mesto, r_c, telefon, mobil,
    // poznamky, email, f_id).
    static Employee fromRow(const DataSet &row);
};

namespace employeeLimits {
inline constexpr int jmeno = 20, prijmeni = 20, ulice = 100, psc = 6, mesto = 100, telefon = 20, mobil = 20, email = 50;
}

// The birth-number edit's mask: six digits, "-", four digits, '#' for a
// digit not typed yet.
inline constexpr const char *kBirthNumberMask = "000000-0000;#";
// The birth number as stored: always eleven characters, a space for every
// digit left out ("      -    " when nothing was typed).
QString birthNumberForStorage(const QString &shown);

// Reads and writes zamestnanci.db through the data module's scratch queries.
// Database errors are thrown (DbError).
class EmployeeStore {
public:
    explicit EmployeeStore(TDM &dm) : m_dm(dm) {}

    QString baseSql() const;
    QString table() const;

    // The code of the function with this name, empty when there is none.
    QString functionCode(const QString &name);
    qint64 nextCode();
    // Stores a new employee under the next code; returns the code.
    qint64 insert(const Employee &e);
    void update(qint64 code, const Employee &e);
    bool usedBySales(qint64 code);
    void remove(qint64 code);
    // Deletes every employee no sale line names, in one transaction; the ones
    // kept come back as message lines: "function - first last (code)",
    QStringList removeAllUnused();

private:
    ReferencedTable references() const;

    QString functionValue(const QString &name);

    TDM &m_dm;
};

} // namespace partners
} // namespace merkant
