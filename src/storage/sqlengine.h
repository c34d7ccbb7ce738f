#pragma once

#include "storage/dberror.h"
#include "storage/resultset.h"

#include <QMultiHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct sqlite3;

namespace merkant {

// The local-SQL engine: every table is its own SQLite file at the path the
// statement names. Statements in the program's dialect are translated, the
// files they name are attached (at most as many at once as SQLite allows; the
// least recently used are detached), and run. Results are read whole.
class Database {
public:
    // `engineFolder` holds the engine's own empty main file, which lets SQLite
    // commit a transaction over several table files atomically. Empty: kept in
    // memory (a crash in the middle of such a commit may then leave the files
    // out of step).
    explicit Database(const QString &engineFolder = QString());
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Runs one statement; a SELECT returns its rows, anything else an empty set.
    ResultSet query(const QString &sql);
    // Runs one statement and returns the number of rows it changed.
    int execute(const QString &sql);

    // Detaches every table file, so files can be deleted, copied or replaced.
    void releaseFiles();
    // The table file a statement path names, resolved on this file system.
    static QString tableFile(const QString &pathInStatement);

    // Tables protected by a password open with this one. SQLite files carry
    // no password, so it is only remembered.
    void registerPassword(const QString &password) { m_password = password; }
    QString registeredPassword() const { return m_password; }

    // Transactions span every attached file; see Transaction.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }

    // Table access by row for data sets that edit a table in place. Rows are
    // read in file order with their row ids.
    ResultSet readTable(const QString &pathInStatement, std::vector<qint64> *rowIds);
    // Writes the given fields of one row; values convert as statements would
    // (dates to the stored form, an empty text in a number column to no value).
    void updateTableRow(const QString &pathInStatement, qint64 rowId, const std::vector<int> &fields,
                        const std::vector<QVariant> &values);
    void deleteTableRow(const QString &pathInStatement, qint64 rowId);

    // The translated SQLite text of a statement (for tests and support).
    QString translated(const QString &sql);

    // Gives the table a (non-unique) index on each of the columns it has;
    // columns it lacks are skipped. Existing indexes stay.
    void ensureIndexes(const QString &pathInStatement, const QStringList &columns);

    // The engine's own file in a folder; its super-journals lie beside it.
    static QString engineFileName();

    sqlite3 *handle() const { return m_db; }

private:
    class Attachments;
    struct Prepared;
    ResultSet run(const QString &sql, int *changes);
    Prepared *cached(const QString &key, const QStringList &literals);
    void keep(std::unique_ptr<Prepared> fresh);
    void forget(Prepared *p);
    void dropCache();
    DbError engineError(int rc, const QString &files);
    QList<QVariant> readRows(void *statement, const std::vector<ResultField> &fields, int skipColumns,
                                                std::vector<qint64> *rowIds);
    void exec(const char *sql);

    sqlite3 *m_db = nullptr;
    std::unique_ptr<Attachments> m_attachments;
    static constexpr size_t kCachedStatements = 128;
    std::vector<std::unique_ptr<Prepared>> m_cache;   // statements that may run again
    QMultiHash<QString, Prepared *> m_byKey;          // the same, by their shape
    QString m_shape;                                  // the running statement's shape and literals
    QStringList m_literals;
    quint64 m_useCounter = 0;
    QString m_password;
    int m_depth = 0;
};

// Rolls back unless committed. Nested guards become savepoints.
class Transaction {
public:
    explicit Transaction(Database &db) : m_db(db) { m_db.begin(); }
    ~Transaction();
    void commit();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    Database &m_db;
    bool m_done = false;
};

// A text value as an SQL literal: in single quotes, apostrophes doubled.
// Every text value the program puts into a statement goes through here.
QString sqlQuote(const QString &text);

} // namespace merkant
