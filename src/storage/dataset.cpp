/*
 * Implements a data set's cursor, table editing and batched notifications over rows held in
 * memory. open replaces the rows from the engine; a table read also returns one row id per row,
 * kept in m_rowIds in step with m_rows. Every cursor move first posts a pending edit. Edits
 * collect the changed field indexes, and post writes only those fields, addressed by the row's id.
 * notify is the single place that raises signals and bumps the content version; while controls are
 * disabled it only records what is pending, for the last enableControls to send.
 */
#include "storage/dataset.h"

#include "storage/sqlengine.h"

namespace merkant {

DataSet::DataSet(Database &db, const QString &name, Kind kind, QObject *parent)
    : QObject(parent), m_db(db), m_kind(kind)
{
    setObjectName(name);
}

// Closing drops rows produced by the old text, so none stay that the new text did not produce.
void DataSet::setSql(const QString &sql)
{
    if (isOpen()) close();
    m_sql = sql;
}

void DataSet::setTableName(const QString &path)
{
    if (isOpen()) close();
    m_table = path;
}

void DataSet::open()
{
    // A pending edit is thrown away, not written, before the rows are replaced.
    if (m_state == State::Edit) cancel();
    ResultSet rows;
    std::vector<qint64> ids;
    // ids stays empty for a query; only a table fills it, so only a table can post or delete.
    if (m_kind == Kind::Table) rows = m_db.readTable(m_table, &ids);
    else rows = m_db.query(m_sql);
    // Rows and ids are assigned together, so index i of m_rowIds is the id of row i.
    m_rows = std::move(rows);
    m_rowIds = std::move(ids);
    m_rows.first();
    m_state = State::Browse;
    notify(true);
}

void DataSet::close()
{
    const bool wasOpen = isOpen();
    m_rows = ResultSet();
    m_rowIds.clear();
    m_editedFields.clear();
    m_state = State::Inactive;
    if (wasOpen) notify(true);
}

int DataSet::execSql()
{
    if (isOpen()) close();
    return m_db.execute(m_sql);
}

void DataSet::refresh()
{
    // The row number is taken before reopening and restored afterwards. Controls are disabled so
    // that open's content notice and the cursor move reach listeners as one notice. On an
    // exception they are enabled again before rethrowing, so the counter does not stay raised.
    const int row = recNo();
    disableControls();
    try {
        open();
        setRecNo(row);
    } catch (...) {
        enableControls();
        throw;
    }
    enableControls();
}

void DataSet::first() { if (m_state == State::Edit) post(); m_rows.first(); notify(false); }
void DataSet::last() { if (m_state == State::Edit) post(); m_rows.last(); notify(false); }
void DataSet::next()
{
    if (m_state == State::Edit) post();
    const int before = m_rows.recNo();
    m_rows.next();
    // Nothing is signalled when the row number did not change, as at the end of the rows.
    if (m_rows.recNo() != before) notify(false);
}
void DataSet::prior()
{
    if (m_state == State::Edit) post();
    const int before = m_rows.recNo();
    m_rows.prior();
    if (m_rows.recNo() != before) notify(false);
}

void DataSet::setRecNo(int row)
{
    if (m_state == State::Edit) post();
    const int before = m_rows.recNo();
    m_rows.setRecNo(row);
    if (m_rows.recNo() != before) notify(false);
}

void DataSet::edit()
{
    // Only a table in Browse with a current row can be edited; the whole row is saved for cancel.
    if (m_kind != Kind::Table || m_state != State::Browse || eof()) return;
    m_savedRow = m_rows.row(recNo());
    m_editedFields.clear();
    m_state = State::Edit;
}

void DataSet::setValue(int field, const QVariant &value)
{
    // Setting a value starts editing by itself; on a query or a closed set the state stays
    // unchanged and the value is dropped.
    if (m_state == State::Browse) edit();
    if (m_state != State::Edit || field < 0 || field >= fieldCount()) return;
    QVariant v = value;
    if (v.typeId() == QMetaType::QString) {
        // Keep the column's kind in memory, as the file will hold it.
        const ColType t = m_rows.field(field).type;
        const QString s = v.toString().trimmed();
        // Blank text in a number or date column becomes null. Text that Currency::fromText reads
        // as 12.5 is stored as 12 in an Integer column, because static_cast truncates, and as 12.5
        // in Float or Money. Text it cannot read stays a string.
        if ((t == ColType::Integer || t == ColType::Float || t == ColType::Money || t == ColType::Date) && s.isEmpty())
            v = QVariant();
        else if (t == ColType::Integer || t == ColType::Float || t == ColType::Money) {
            Currency c;
            if (Currency::fromText(s, &c)) v = t == ColType::Integer ? QVariant(static_cast<qint64>(c.toDouble())) : QVariant(c.toDouble());
        }
    }
    m_rows.cell(recNo(), field) = v;
    // Each field index is recorded once, in first-edit order, which is the order post writes them
    // in.
    if (std::find(m_editedFields.begin(), m_editedFields.end(), field) == m_editedFields.end()) m_editedFields.push_back(field);
    notify(false);
}

void DataSet::post()
{
    if (m_state != State::Edit) return;
    const size_t row = static_cast<size_t>(recNo());
    std::vector<QVariant> values;
    // Values are read back from the edited row, which already holds them in memory.
    for (int f : m_editedFields) values.push_back(m_rows.valueAt(static_cast<int>(row), f));
    m_db.updateTableRow(m_table, m_rowIds[row], m_editedFields, values);
    // The version changes once per written row rather than on each setValue. No signal follows
    // here because setValue already sent one per change.
    ++m_contentVersion;
    m_editedFields.clear();
    m_state = State::Browse;
}

void DataSet::cancel()
{
    if (m_state != State::Edit) return;
    // m_savedRow belongs to this same row, since every cursor move posts before leaving it.
    m_rows.setRow(recNo(), m_savedRow);
    m_editedFields.clear();
    m_state = State::Browse;
    notify(false);
}

void DataSet::deleteCurrent()
{
    // A pending edit is cancelled so its values are not written; the row is then deleted by its
    // id.
    if (m_kind != Kind::Table || !isOpen() || eof()) return;
    if (m_state == State::Edit) cancel();
    const size_t row = static_cast<size_t>(recNo());
    m_db.deleteTableRow(m_table, m_rowIds[row]);
    m_rows.removeRow(static_cast<int>(row));
    m_rowIds.erase(m_rowIds.begin() + static_cast<long>(row));
    // The cursor stays at the same index, which now holds the following row, or moves to the new
    // last row. For example, deleting row 4 of 5 (0-based) leaves it on 3. An emptied set gets 0.
    m_rows.setRecNo(std::min(static_cast<int>(row), std::max(0, recordCount() - 1)));
    notify(true);
}

void DataSet::disableControls() { ++m_disabled; }

void DataSet::enableControls()
{
    // An unmatched enable is ignored, so the counter never goes below zero.
    if (m_disabled == 0) return;
    if (--m_disabled > 0) return;
    // Only the outermost enable sends, and it sends at most one notice. That notice is a content
    // notice when any content change waited, and it also carries the current row.
    if (m_pendingContent || m_pendingCurrent) {
        const bool content = m_pendingContent;
        m_pendingContent = m_pendingCurrent = false;
        notify(content);
    }
}

void DataSet::notify(bool content)
{
    // The version is bumped even while disabled, so it is right at once even though the signal
    // waits.
    if (content) ++m_contentVersion;
    if (m_disabled > 0) {
        (content ? m_pendingContent : m_pendingCurrent) = true;
        return;
    }
    // Every notify sends currentChanged and dataChanged; contentReset comes before them only for
    // content changes.
    if (content) emit contentReset();
    emit currentChanged(m_rows.recNo());
    emit dataChanged();
}

} // namespace merkant
