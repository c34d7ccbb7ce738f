#pragma once

#include "storage/resultset.h"

#include <QObject>
#include <QString>
#include <vector>

namespace merkant {

class Database;

// A named data set of the data module: a query (SQL text, opened into rows
// read whole) or a table (a table file read in file order, whose current row
// can be edited in place). It notifies when its current row or its contents
// change; while controls are disabled, notifications wait and one follows
// when they are enabled again.
class DataSet : public QObject {
    Q_OBJECT
public:
    enum class Kind { Query, Table };
    enum class State { Inactive, Browse, Edit };

    DataSet(Database &db, const QString &name, Kind kind = Kind::Query, QObject *parent = nullptr);

    Database &database() const { return m_db; }
    Kind kind() const { return m_kind; }

    // Query text; setting it closes the set.
    void setSql(const QString &sql);
    const QString &sql() const { return m_sql; }
    // Table path (as written in statements); setting it closes the set.
    void setTableName(const QString &path);
    const QString &tableName() const { return m_table; }

    // Runs the query or reads the table. Throws DbError and stays closed on error.
    void open();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    // Runs the query text as a command (INSERT, UPDATE, ...); returns changed rows.
    int execSql();
    // Runs again and keeps the cursor on the same row number where possible.
    void refresh();

    // Cursor.
    int recordCount() const { return m_rows.recordCount(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_rows.eof(); }
    bool bof() const { return m_rows.bof(); }
    int recNo() const { return m_rows.recNo(); }
    void setRecNo(int row);

    // Fields of the current row.
    int fieldCount() const { return m_rows.fieldCount(); }
    QString fieldName(int field) const { return field >= 0 && field < fieldCount() ? m_rows.field(field).name : QString(); }
    int fieldIndex(const QString &name) const { return m_rows.fieldIndex(name); }
    const QVariant &value(int field) const { return m_rows.value(field); }
    QString text(int field) const { return m_rows.asText(field); }
    QString text(const QString &name) const { return m_rows.asText(name); }
    Currency currency(int field) const { return m_rows.asCurrency(field); }
    double number(int field) const { return m_rows.asNumber(field); }
    bool isNull(int field) const { return m_rows.isNull(field); }
    const ResultSet &result() const { return m_rows; }

    // Editing the current row of a table.
    State state() const { return m_state; }
    void edit();
    void setValue(int field, const QVariant &value);
    void post();      // writes the changed fields; throws DbError and stays in Edit
    void cancel();
    void deleteCurrent();

    // Changes whenever the rows are replaced or a row is written, never on a
    // cursor move: what is computed from the rows stays valid while it stays.
    quint64 contentVersion() const { return m_contentVersion; }

    // Suspends notifications (nests); the last enable sends what is pending.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disabled > 0; }

signals:
    // The rows were replaced (opened, closed, refreshed).
    void contentReset();
    // The cursor moved to another row or the current row's values changed.
    void currentChanged(int row);
    // Either of the two, for the data module's change handlers.
    void dataChanged();

private:
    void notify(bool content);

    Database &m_db;
    Kind m_kind;
    QString m_sql;
    QString m_table;
    ResultSet m_rows;
    std::vector<qint64> m_rowIds;
    State m_state = State::Inactive;
    std::vector<int> m_editedFields;
    std::vector<QVariant> m_savedRow;
    int m_disabled = 0;
    bool m_pendingContent = false;
    bool m_pendingCurrent = false;
    quint64 m_contentVersion = 0;
};

} // namespace merkant
