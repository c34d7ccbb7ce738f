#pragma once

#include "storage/currency.h"
#include "storage/sqltranslator.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace merkant {

using sql::ColType;

struct ResultField {
    QString name;
    ColType type = ColType::Unknown;
};

// The rows of one statement, read whole, with a cursor. Values are held as
// null, qint64, double, QString or QDate, row after row in one array.
class ResultSet {
public:
    ResultSet() = default;
    // `cells` holds the rows one after another, fields.size() values each.
    ResultSet(std::vector<ResultField> fields, QList<QVariant> cells);
    ResultSet(std::vector<ResultField> fields, const std::vector<std::vector<QVariant>> &rows);

    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    const ResultField &field(int index) const { return m_fields.at(static_cast<size_t>(index)); }
    // The field of that name (any letter case), -1 when there is none.
    int fieldIndex(const QString &name) const;
    QStringList fieldNames() const;

    int recordCount() const { return m_fields.empty() ? 0 : static_cast<int>(static_cast<size_t>(m_cells.size()) / m_fields.size()); }
    bool isEmpty() const { return m_cells.empty(); }

    // Cursor: first() on an empty set leaves eof() true.
    void first() { m_cursor = 0; }
    void last() { m_cursor = isEmpty() ? 0 : recordCount() - 1; }
    void next() { if (m_cursor < recordCount()) ++m_cursor; }
    void prior() { if (m_cursor > 0) --m_cursor; }
    bool eof() const { return m_cursor >= recordCount(); }
    bool bof() const { return m_cursor == 0; }
    int recNo() const { return m_cursor; }          // 0-based row of the cursor
    void setRecNo(int row);

    // Values of the cursor's row. An index out of range or no current row gives null.
    const QVariant &value(int field) const { return valueAt(m_cursor, field); }
    const QVariant &value(const QString &name) const { return valueAt(m_cursor, fieldIndex(name)); }
    bool isNull(int field) const { return value(field).isNull(); }
    QString asText(int field) const { return textAt(m_cursor, field); }
    QString asText(const QString &name) const { return textAt(m_cursor, fieldIndex(name)); }
    Currency asCurrency(int field) const { return currencyAt(m_cursor, field); }
    double asNumber(int field) const { return numberAt(m_cursor, field); }
    qint64 asInteger(int field) const;
    QDate asDate(int field) const;

    // Values of any row.
    const QVariant &valueAt(int row, int field) const;
    QString textAt(int row, int field) const;       // Czech form: dd.MM.yyyy, decimal comma
    Currency currencyAt(int row, int field) const;
    double numberAt(int row, int field) const;

    // A value in the Czech text form the program shows.
    static QString toText(const QVariant &v);

    // Rows are changed in place by editing data sets. `row` must be in range.
    std::vector<QVariant> row(int row) const;
    void setRow(int row, std::vector<QVariant> values);
    QVariant &cell(int row, int field) { return m_cells[static_cast<qsizetype>(static_cast<size_t>(row) * m_fields.size()) + field]; }
    void removeRow(int row);

private:
    std::vector<ResultField> m_fields;
    QList<QVariant> m_cells;   // grows by realloc(): no value is copied while a large result is read
    int m_cursor = 0;
};

} // namespace merkant
