#include "storage/sqlengine.h"

#include "storage/czechformat.h"
#include "storage/paths.h"
#include "storage/sqlparser.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cmath>
#include <list>
#include <set>
#include <unordered_map>

namespace merkant {

using sql::ColType;
using sql::SchemaProvider;
using sql::TableInfo;

QString sqlQuote(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

namespace {

QString sqliteMessage(sqlite3 *db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

QString shownPath(const QString &file) { return QDir::toNativeSeparators(file); }

void caseFunction(sqlite3_context *ctx, int, sqlite3_value **argv, bool upper)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const QString s = QString::fromUtf8(text, sqlite3_value_bytes(argv[0]));
    const QByteArray out = (upper ? s.toUpper() : s.toLower()).toUtf8();
    sqlite3_result_text(ctx, out.constData(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

void upperFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv) { caseFunction(ctx, argc, argv, true); }
void lowerFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv) { caseFunction(ctx, argc, argv, false); }

// Czech ordering of texts for ORDER BY.
int czechCollation(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    const QStringView va(static_cast<const char16_t *>(a), lengthA / 2);
    const QStringView vb(static_cast<const char16_t *>(b), lengthB / 2);
    const int r = collator.compare(va, vb);
    if (r != 0) return r;
    return va.compare(vb);   // equal under the collation: keep a stable, exact order
}

// Finalizes its statement on every way out.
struct Stmt {
    sqlite3_stmt *st = nullptr;
    ~Stmt() { sqlite3_finalize(st); }
};

struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileId &) const = default;
};

bool fileId(const QString &path, FileId *id, qint64 *size = nullptr)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    id->dev = st.st_dev;
    id->ino = st.st_ino;
    if (size) *size = st.st_size;
    return true;
}

} // namespace

// The attached table files, least recently used first.
class Database::Attachments : public SchemaProvider {
public:
    explicit Attachments(sqlite3 *db) : m_db(db)
    {
        m_limit = std::max(1, sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, -1));
    }

    void startStatement() { m_pinned.clear(); }

    const TableInfo &table(const QString &path, Access access) override
    {
        const QString file = Database::tableFile(path);
        Entry *e = find(file);
        FileId id;
        qint64 size = 0;
        const bool exists = fileId(file, &id, &size);

        if (e && (!exists || !(e->id == id))) {   // deleted or replaced behind our back
            detach(*e);
            e = nullptr;
        }
        if (access == Access::Create) {
            if (exists)
                throw DbError(QStringLiteral("Tabulka %1 už existuje.").arg(shownPath(file)));
            if (!QFileInfo(file).absoluteDir().exists())
                throw DbError(QStringLiteral("Složka tabulky %1 neexistuje.").arg(shownPath(file)));
            e = &attach(file, true);
            e->info.table = QFileInfo(file).completeBaseName().toLower();
            e->info.columns.clear();
            e->schemaLoaded = false;
            e->created = true;
            return e->info;
        }
        if (!exists)
            throw DbError(QStringLiteral("Tabulka %1 neexistuje.").arg(shownPath(file)));
        if (!e) {
            checkHeader(file, size);
            e = &attach(file, false);
            e->id = id;
        }
        touch(*e);
        if (!e->schemaLoaded) loadSchema(*e);
        return e->info;
    }

    // After CREATE TABLE or ALTER TABLE the schema is read again on next use.
    void schemaChanged()
    {
        for (Entry &e : m_entries) {
            if (m_pinned.count(e.info.schema)) {
                e.schemaLoaded = false;
                if (e.created) {
                    FileId id;
                    fileId(e.info.file, &id);
                    e.id = id;
                    e.created = false;
                }
            }
        }
    }

    // A statement that failed to create its table leaves no empty file behind.
    void createFailed()
    {
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (it->created && m_pinned.count(it->info.schema)) {
                const QString file = it->info.file;
                if (detachQuietly(*it)) {
                    it = m_entries.erase(it);
                    if (QFileInfo(file).size() == 0) QFile::remove(file);
                    continue;
                }
            }
            ++it;
        }
    }

    void releaseFile(const QString &file)
    {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->info.file == file) {
                detach(*it);
                return;
            }
        }
    }

    void releaseAll()
    {
        while (!m_entries.empty()) detach(m_entries.front());
    }

private:
    struct Entry {
        TableInfo info;
        FileId id;
        bool schemaLoaded = false;
        bool created = false;
    };

    Entry *find(const QString &file)
    {
        for (Entry &e : m_entries)
            if (e.info.file == file) return &e;
        return nullptr;
    }

    void touch(Entry &e)
    {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (&*it == &e) {
                m_entries.splice(m_entries.end(), m_entries, it);
                break;
            }
        }
        m_pinned.insert(e.info.schema);
    }

    static void checkHeader(const QString &file, qint64 size)
    {
        if (size == 0)
            throw DbError(QStringLiteral("Soubor %1 neobsahuje žádnou tabulku.").arg(shownPath(file)));
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("Tabulku %1 nelze otevřít: %2").arg(shownPath(file), f.errorString()));
        const QByteArray head = f.read(16);
        if (head != QByteArray("SQLite format 3\0", 16))
            throw DbError(QStringLiteral("Soubor %1 není databázová tabulka (je poškozený nebo jiného formátu).").arg(shownPath(file)));
    }

    Entry &attach(const QString &file, bool create)
    {
        while (static_cast<int>(m_entries.size()) >= m_limit) {
            auto victim = m_entries.end();
            for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
                if (!m_pinned.count(it->info.schema)) { victim = it; break; }
            }
            if (victim == m_entries.end())
                throw DbError(QStringLiteral("Příkaz používá příliš mnoho tabulek najednou."));
            if (!detachQuietly(*victim))
                throw DbError(QStringLiteral("Příliš mnoho tabulek otevřených v jedné transakci."));
            m_entries.erase(victim);
        }
        const QString schema = QStringLiteral("mk_%1").arg(++m_counter);
        QUrl url = QUrl::fromLocalFile(file);
        const QString uri = url.toString(QUrl::FullyEncoded) + (create ? QStringLiteral("?mode=rwc") : QStringLiteral("?mode=rw"));
        sqlite3_stmt *st = nullptr;
        const QByteArray sql = QStringLiteral("ATTACH DATABASE ? AS \"%1\"").arg(schema).toUtf8();
        int rc = sqlite3_prepare_v2(m_db, sql.constData(), -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            const QByteArray u = uri.toUtf8();
            sqlite3_bind_text(st, 1, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
            rc = sqlite3_step(st);
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE && rc != SQLITE_OK)
            throw DbError(QStringLiteral("Tabulku %1 nelze otevřít: %2").arg(shownPath(file), sqliteMessage(m_db)), rc);
        Entry e;
        e.info.schema = schema;
        e.info.file = file;
        m_entries.push_back(e);
        m_pinned.insert(schema);
        return m_entries.back();
    }

    void loadSchema(Entry &e)
    {
        const QString schemaSql = QStringLiteral("SELECT name FROM \"%1\".sqlite_master WHERE type = 'table' ORDER BY rowid").arg(e.info.schema);
        sqlite3_stmt *st = nullptr;
        int rc = sqlite3_prepare_v2(m_db, schemaSql.toUtf8().constData(), -1, &st, nullptr);
        QString table;
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) table = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            const QString msg = sqliteMessage(m_db);
            const QString file = e.info.file;
            detach(e);
            throw DbError(QStringLiteral("Tabulku %1 nelze přečíst: %2").arg(shownPath(file), msg), rc);
        }
        if (table.isEmpty()) {
            const QString file = e.info.file;
            detach(e);
            throw DbError(QStringLiteral("Soubor %1 neobsahuje žádnou tabulku.").arg(shownPath(file)));
        }
        e.info.table = table;
        e.info.columns.clear();
        const QString info = QStringLiteral("PRAGMA \"%1\".table_info(%2)").arg(e.info.schema, sqlQuote(table));
        rc = sqlite3_prepare_v2(m_db, info.toUtf8().constData(), -1, &st, nullptr);
        while (rc == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            sql::ColumnInfo c;
            c.name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
            c.type = sql::colTypeFromDeclared(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2))));
            e.info.columns.push_back(c);
        }
        sqlite3_finalize(st);
        e.schemaLoaded = true;
    }

    bool detachQuietly(Entry &e)
    {
        const QByteArray sql = QStringLiteral("DETACH DATABASE \"%1\"").arg(e.info.schema).toUtf8();
        return sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    void detach(Entry &e)
    {
        if (!detachQuietly(e))
            throw DbError(QStringLiteral("Tabulku %1 nelze uvolnit: %2").arg(shownPath(e.info.file), sqliteMessage(m_db)));
        m_pinned.erase(e.info.schema);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (&*it == &e) {
                m_entries.erase(it);
                return;
            }
        }
    }

    sqlite3 *m_db;
    std::list<Entry> m_entries;
    std::set<QString> m_pinned;
    int m_limit = 10;
    int m_counter = 0;
};

Database::Database(const QString &engineFolder)
{
    QString mainFile = QStringLiteral(":memory:");
    if (!engineFolder.isEmpty()) {
        QDir().mkpath(engineFolder);
        mainFile = QDir(engineFolder).filePath(QStringLiteral(".merkant-engine"));
    }
    const int rc = sqlite3_open_v2(mainFile.toUtf8().constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = m_db ? sqliteMessage(m_db) : QStringLiteral("out of memory");
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DbError(QStringLiteral("Databázový stroj nelze spustit: %1").arg(msg), rc);
    }
    sqlite3_busy_timeout(m_db, 3000);
    sqlite3_create_function_v2(m_db, "upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, upperFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(m_db, "lower", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, lowerFunction, nullptr, nullptr, nullptr);
    sqlite3_create_collation_v2(m_db, "cz", SQLITE_UTF16_ALIGNED, nullptr, czechCollation, nullptr);
    m_attachments = std::make_unique<Attachments>(m_db);
}

Database::~Database()
{
    if (m_depth > 0) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_attachments.reset();
    sqlite3_close_v2(m_db);
}

QString Database::tableFile(const QString &pathInStatement)
{
    QString p = pathInStatement.trimmed();
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(p).isRelative()) p = QDir::current().filePath(p);
    if (!p.section(QLatin1Char('/'), -1).endsWith(QLatin1String(".db"), Qt::CaseInsensitive)) p += QStringLiteral(".db");
    return resolvePath(p);
}

void Database::exec(const char *sql)
{
    char *err = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString msg = err ? QString::fromUtf8(err) : sqliteMessage(m_db);
        sqlite3_free(err);
        throw DbError(msg, rc);
    }
}

void Database::begin()
{
    if (m_depth == 0) exec("BEGIN");
    else exec(QStringLiteral("SAVEPOINT mk_sp%1").arg(m_depth).toUtf8().constData());
    ++m_depth;
}

void Database::commit()
{
    if (m_depth <= 0) return;
    if (m_depth == 1) {
        try {
            exec("COMMIT");
        } catch (const DbError &) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            m_depth = 0;
            throw;
        }
    } else {
        exec(QStringLiteral("RELEASE mk_sp%1").arg(m_depth - 1).toUtf8().constData());
    }
    --m_depth;
}

void Database::rollback()
{
    if (m_depth <= 0) return;
    if (m_depth == 1) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        const QByteArray sp = QStringLiteral("mk_sp%1").arg(m_depth - 1).toUtf8();
        sqlite3_exec(m_db, ("ROLLBACK TO " + sp).constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, ("RELEASE " + sp).constData(), nullptr, nullptr, nullptr);
    }
    --m_depth;
}

void Database::releaseFiles()
{
    if (m_depth > 0)
        throw DbError(QStringLiteral("Tabulky nelze uvolnit během transakce."));
    m_attachments->releaseAll();
}

QString Database::translated(const QString &sql)
{
    m_attachments->startStatement();
    return sql::translate(sql, *m_attachments).sql;
}

ResultSet Database::query(const QString &sql) { return run(sql, nullptr); }

int Database::execute(const QString &sql)
{
    int changes = 0;
    run(sql, &changes);
    return changes;
}

ResultSet Database::run(const QString &text, int *changes)
{
    m_attachments->startStatement();
    const sql::Statement parsed = sql::parse(text);
    const sql::Translation tr = sql::translate(parsed, *m_attachments);

    if (!tr.dropFile.isEmpty()) {
        if (m_depth > 0)
            throw DbError(QStringLiteral("Tabulku nelze zrušit během transakce."));
        m_attachments->releaseFile(tr.dropFile);
        if (!QFile::remove(tr.dropFile))
            throw DbError(QStringLiteral("Tabulku %1 nelze zrušit.").arg(shownPath(tr.dropFile)));
        if (changes) *changes = 0;
        return {};
    }

    const bool ddl = parsed.kind == sql::Statement::Kind::CreateTable || parsed.kind == sql::Statement::Kind::AlterAdd;
    const auto failure = [&](int rc) {
        // A table that could not be created leaves no empty file behind.
        const DbError error(sqliteMessage(m_db), rc);
        if (parsed.kind == sql::Statement::Kind::CreateTable) m_attachments->createFailed();
        return error;
    };
    Stmt s;
    const QByteArray utf8 = tr.sql.toUtf8();
    const int rc = sqlite3_prepare_v2(m_db, utf8.constData(), static_cast<int>(utf8.size()), &s.st, nullptr);
    if (rc != SQLITE_OK) throw failure(rc);

    std::vector<ResultField> fields;
    const int columns = sqlite3_column_count(s.st);
    for (int i = 0; i < columns; ++i) {
        ResultField f;
        f.name = i < tr.fieldNames.size() ? tr.fieldNames[i] : QString::fromUtf8(sqlite3_column_name(s.st, i));
        f.type = i < static_cast<int>(tr.fieldTypes.size()) ? tr.fieldTypes[static_cast<size_t>(i)] : ColType::Unknown;
        if (f.type == ColType::Unknown) {
            if (const char *decl = sqlite3_column_decltype(s.st, i)) f.type = sql::colTypeFromDeclared(QString::fromUtf8(decl));
        }
        fields.push_back(f);
    }

    std::vector<std::vector<QVariant>> rows;
    try {
        rows = readRows(s.st, fields, 0, nullptr);
    } catch (const DbError &e) {
        throw failure(e.sqliteCode() ? e.sqliteCode() : SQLITE_ERROR);
    }
    if (ddl) m_attachments->schemaChanged();
    if (changes) *changes = tr.returnsRows ? 0 : sqlite3_changes(m_db);
    if (!tr.returnsRows) fields.clear();
    return ResultSet(std::move(fields), std::move(rows));
}

std::vector<std::vector<QVariant>> Database::readRows(void *statement, std::vector<ResultField> &fields, int skip,
                                                     std::vector<qint64> *rowIds)
{
    auto *st = static_cast<sqlite3_stmt *>(statement);
    const int columns = sqlite3_column_count(st);
    std::vector<std::vector<QVariant>> rows;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (rowIds) rowIds->push_back(sqlite3_column_int64(st, 0));
        std::vector<QVariant> row;
        row.reserve(static_cast<size_t>(columns - skip));
        for (int i = skip; i < columns; ++i) {
            const ColType type = fields[static_cast<size_t>(i - skip)].type;
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_NULL:
                row.emplace_back();
                break;
            case SQLITE_INTEGER: {
                const qint64 v = sqlite3_column_int64(st, i);
                if (type == ColType::Float || type == ColType::Money) row.emplace_back(static_cast<double>(v));
                else row.emplace_back(v);
                break;
            }
            case SQLITE_FLOAT:
                row.emplace_back(sqlite3_column_double(st, i));
                break;
            default: {
                const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
                const QString s = QString::fromUtf8(p, sqlite3_column_bytes(st, i));
                if (type == ColType::Date) {
                    const QDate d = QDate::fromString(s, Qt::ISODate);
                    if (d.isValid()) row.emplace_back(d);
                    else if (s.isEmpty()) row.emplace_back();
                    else row.emplace_back(s);
                } else {
                    row.emplace_back(s);
                }
                break;
            }
            }
        }
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) throw DbError(sqliteMessage(m_db), rc);
    return rows;
}

namespace {

void bindValue(sqlite3_stmt *st, int index, const QVariant &v, ColType type)
{
    if (v.isNull()) {
        sqlite3_bind_null(st, index);
        return;
    }
    if (type == ColType::Date) {
        const QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : cz::parseDate(v.toString());
        if (d.isValid()) {
            const QByteArray iso = d.toString(Qt::ISODate).toUtf8();
            sqlite3_bind_text(st, index, iso.constData(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
        } else if (v.toString().trimmed().isEmpty()) {
            sqlite3_bind_null(st, index);
        } else {
            const QByteArray t = v.toString().toUtf8();
            sqlite3_bind_text(st, index, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        }
        return;
    }
    const bool numeric = type == ColType::Integer || type == ColType::Float || type == ColType::Money;
    if (numeric && v.typeId() == QMetaType::QString) {
        double d = 0;
        const QString t = v.toString().trimmed();
        if (t.isEmpty()) sqlite3_bind_null(st, index);
        else if (cz::parseFloat(t, &d)) {
            if (type == ColType::Integer && d == std::floor(d)) sqlite3_bind_int64(st, index, static_cast<qint64>(d));
            else sqlite3_bind_double(st, index, d);
        } else {
            const QByteArray b = t.toUtf8();
            sqlite3_bind_text(st, index, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        }
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: sqlite3_bind_int64(st, index, v.toLongLong()); break;
    case QMetaType::Double:
    case QMetaType::Float: sqlite3_bind_double(st, index, v.toDouble()); break;
    default: {
        const QByteArray t = v.toString().toUtf8();
        sqlite3_bind_text(st, index, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    }
    }
}

} // namespace

ResultSet Database::readTable(const QString &path, std::vector<qint64> *rowIds)
{
    m_attachments->startStatement();
    const TableInfo &t = m_attachments->table(path, SchemaProvider::Access::Read);
    std::vector<ResultField> fields;
    for (const sql::ColumnInfo &c : t.columns) fields.push_back({c.name, c.type});
    const QByteArray sql = QStringLiteral("SELECT rowid, * FROM \"%1\".\"%2\" ORDER BY rowid").arg(t.schema, t.table).toUtf8();
    Stmt s;
    if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &s.st, nullptr) != SQLITE_OK) throw DbError(sqliteMessage(m_db));
    auto rows = readRows(s.st, fields, 1, rowIds);
    return ResultSet(std::move(fields), std::move(rows));
}

void Database::updateTableRow(const QString &path, qint64 rowId, const std::vector<int> &fieldIndexes,
                              const std::vector<QVariant> &values)
{
    if (fieldIndexes.empty()) return;
    m_attachments->startStatement();
    const TableInfo &t = m_attachments->table(path, SchemaProvider::Access::Write);
    QStringList sets;
    for (int f : fieldIndexes) {
        if (f < 0 || f >= static_cast<int>(t.columns.size())) throw DbError(QStringLiteral("Neplatné pole tabulky."));
        sets << QStringLiteral("\"%1\" = ?").arg(t.columns[static_cast<size_t>(f)].name);
    }
    const QByteArray sql = QStringLiteral("UPDATE \"%1\".\"%2\" SET %3 WHERE rowid = ?")
                               .arg(t.schema, t.table, sets.join(QStringLiteral(", ")))
                               .toUtf8();
    Stmt s;
    if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &s.st, nullptr) != SQLITE_OK) throw DbError(sqliteMessage(m_db));
    for (size_t i = 0; i < fieldIndexes.size(); ++i)
        bindValue(s.st, static_cast<int>(i) + 1, i < values.size() ? values[i] : QVariant(),
                  t.columns[static_cast<size_t>(fieldIndexes[i])].type);
    sqlite3_bind_int64(s.st, static_cast<int>(fieldIndexes.size()) + 1, rowId);
    if (sqlite3_step(s.st) != SQLITE_DONE) throw DbError(sqliteMessage(m_db));
}

void Database::deleteTableRow(const QString &path, qint64 rowId)
{
    m_attachments->startStatement();
    const TableInfo &t = m_attachments->table(path, SchemaProvider::Access::Write);
    const QByteArray sql = QStringLiteral("DELETE FROM \"%1\".\"%2\" WHERE rowid = ?").arg(t.schema, t.table).toUtf8();
    Stmt s;
    if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &s.st, nullptr) != SQLITE_OK) throw DbError(sqliteMessage(m_db));
    sqlite3_bind_int64(s.st, 1, rowId);
    if (sqlite3_step(s.st) != SQLITE_DONE) throw DbError(sqliteMessage(m_db));
}

Transaction::~Transaction()
{
    if (!m_done) m_db.rollback();   // never throws
}

void Transaction::commit()
{
    if (m_done) return;
    m_done = true;
    m_db.commit();
}

} // namespace merkant
