/*
 * Holds a whole query result as one flat array of cells, row after row, and reads it through a row
 * cursor or by (row, field) position. Every read goes through valueAt, which turns any
 * out-of-range position into a shared null. The typed readers convert that cell: text in the Czech
 * form, numbers parsed from strings, dates parsed from text. Editing data sets change rows in
 * place with setRow, cell and removeRow, which expect the row to be in range.
 */
#include "storage/resultset.h"

#include "storage/czechformat.h"

namespace merkant {

namespace {
// A single null that lives as long as the program, so valueAt can return a reference even when no
// cell exists.
const QVariant kNull;
}

ResultSet::ResultSet(std::vector<ResultField> fields, QList<QVariant> cells)
    : m_fields(std::move(fields)), m_cells(std::move(cells))
{
    // Cells that do not fill a last row are dropped: with 3 fields and 8 cells, 8 / 3 * 3 keeps 6
    // cells, two rows. With no fields nothing can form a row, so every cell goes.
    const qsizetype width = static_cast<qsizetype>(m_fields.size());
    if (width == 0) m_cells.clear();
    else m_cells.resize(m_cells.size() / width * width);   // only whole rows
}

ResultSet::ResultSet(std::vector<ResultField> fields, const std::vector<std::vector<QVariant>> &rows)
    : m_fields(std::move(fields))
{
    m_cells.reserve(static_cast<qsizetype>(rows.size() * m_fields.size()));
    // Each row is cut or padded to the field count: a short row gets null cells and extra values
    // are ignored.
    for (const std::vector<QVariant> &row : rows)
        for (size_t f = 0; f < m_fields.size(); ++f) m_cells.append(f < row.size() ? row[f] : QVariant());
}

std::vector<QVariant> ResultSet::row(int row) const
{
    const auto begin = m_cells.begin() + static_cast<qsizetype>(static_cast<size_t>(row) * m_fields.size());
    return std::vector<QVariant>(begin, begin + static_cast<qsizetype>(m_fields.size()));
}

void ResultSet::setRow(int row, std::vector<QVariant> values)
{
    // Resizing first pads a short list with nulls and drops extra values, so the loop writes
    // exactly one row.
    values.resize(m_fields.size());
    for (size_t f = 0; f < values.size(); ++f) cell(row, static_cast<int>(f)) = std::move(values[f]);
}

void ResultSet::removeRow(int row)
{
    m_cells.remove(static_cast<qsizetype>(static_cast<size_t>(row) * m_fields.size()), static_cast<qsizetype>(m_fields.size()));
}

int ResultSet::fieldIndex(const QString &name) const
{
    // Linear scan; when two fields share a name in any letter case, the first one wins.
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

QStringList ResultSet::fieldNames() const
{
    QStringList names;
    for (const ResultField &f : m_fields) names << f.name;
    return names;
}

void ResultSet::setRecNo(int row)
{
    // The cursor may rest one past the last row, the eof() position: with 3 rows, 7 becomes 3 and
    // -2 becomes 0.
    m_cursor = std::clamp(row, 0, std::max(0, recordCount()));
}

const QVariant &ResultSet::valueAt(int row, int field) const
{
    if (row < 0 || row >= recordCount() || field < 0 || field >= fieldCount())
        return kNull;
    return m_cells[static_cast<qsizetype>(static_cast<size_t>(row) * m_fields.size()) + field];
}

QString ResultSet::toText(const QVariant &v)
{
    if (v.isNull()) return QString();
    switch (v.typeId()) {
    case QMetaType::LongLong:
    // Both integer types go through toLongLong, so an Int cell prints like a qint64 one.
    case QMetaType::Int: return QString::number(v.toLongLong());
    case QMetaType::Double: return cz::formatShownFloat(v.toDouble());
    case QMetaType::QDate: return cz::formatDate(v.toDate());
    default: return v.toString();
    }
}

QString ResultSet::textAt(int row, int field) const { return toText(valueAt(row, field)); }

double ResultSet::numberAt(int row, int field) const
{
    const QVariant &v = valueAt(row, field);
    // Null, and text that cz::parseFloat rejects, both read as 0.0; other types use QVariant's own
    // conversion.
    if (v.isNull()) return 0.0;
    if (v.typeId() == QMetaType::QString) {
        double d = 0;
        return cz::parseFloat(v.toString(), &d) ? d : 0.0;
    }
    return v.toDouble();
}

Currency ResultSet::currencyAt(int row, int field) const
{
    return Currency::fromDouble(numberAt(row, field));
}

qint64 ResultSet::asInteger(int field) const
{
    const QVariant &v = value(field);
    // A qint64 cell is returned exactly; any other value goes through numberAt and is rounded half
    // away from zero, so 2.5 gives 3 and -2.5 gives -3.
    if (v.typeId() == QMetaType::LongLong) return v.toLongLong();
    return static_cast<qint64>(std::llround(numberAt(m_cursor, field)));
}

QDate ResultSet::asDate(int field) const
{
    const QVariant &v = value(field);
    // Anything but a QDate cell is read as text and parsed, so a string in the shown dd.MM.yyyy
    // form reads back as a date.
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    return cz::parseDate(v.toString());
}

} // namespace merkant
