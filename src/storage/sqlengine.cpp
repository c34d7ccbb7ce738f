/*
 * Runs the program's SQL dialect on SQLite, where each table is its own database file, attached to
 * one engine connection when first needed. A statement's text is reduced to a shape and its
 * literals. A shape already translated and prepared is reused with the literals bound, after each
 * table it used is checked to be the same file with the same schema. Attachments resolves paths
 * and attaches files up to SQLite's limit, evicting the least recently used. It hands out schemas
 * with a stamp that cached statements are checked against. Transactions nest through savepoints,
 * CREATE TABLE builds its file apart and renames it in, and row-level reads, updates and deletes
 * address rows by rowid.
 */
#include "storage/sqlengine.h"

#include "storage/czechformat.h"
#include "storage/paths.h"
#include "storage/sqlparser.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrl>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <cmath>
#include <list>
#include <string>

namespace merkant {

using sql::ColType;
using sql::SchemaProvider;
using sql::TableInfo;

// Wraps text in single quotes and doubles each quote inside, so it reads back as one SQL string
// literal: it's becomes 'it''s'.
QString sqlQuote(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

namespace {

QString sqliteMessage(sqlite3 *db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

// Paths in messages use the platform's separators.
QString shownPath(const QString &file) { return QDir::toNativeSeparators(file); }

// The Czech message of an SQLite failure concerning `files` (shown paths);
// SQLite's own text stays as the detail.
DbError czechError(int rc, const QString &detail, const QString &files)
{
    // An empty file list still puts a word into the message rather than leaving a gap.
    const QString f = files.isEmpty() ? QStringLiteral("(žádná)") : files;
    QString msg;
    // Only the low byte, SQLite's primary result code, picks the message, so extended codes such
    // as a specific I/O failure fall into their primary group.
    switch (rc & 0xff) {
    case SQLITE_READONLY:
        msg = QStringLiteral("Do tabulky %1 nelze zapisovat: soubor nebo jeho složka je jen pro čtení.").arg(f);
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        msg = QStringLiteral("Tabulka %1 je zamčená jiným programem. Zkuste akci opakovat.").arg(f);
        break;
    case SQLITE_FULL: msg = QStringLiteral("Na disku není místo pro zápis do tabulky %1.").arg(f); break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: msg = QStringLiteral("Tabulka %1 je poškozená nebo to není databázová tabulka.").arg(f); break;
    case SQLITE_CANTOPEN: msg = QStringLiteral("Tabulku %1 nelze otevřít.").arg(f); break;
    case SQLITE_IOERR: msg = QStringLiteral("Chyba při čtení nebo zápisu tabulky %1.").arg(f); break;
    case SQLITE_PERM:
    case SQLITE_AUTH: msg = QStringLiteral("K tabulce %1 chybí přístupová práva.").arg(f); break;
    case SQLITE_NOMEM: msg = QStringLiteral("Pro práci s tabulkou %1 nestačí paměť.").arg(f); break;
    case SQLITE_TOOBIG: msg = QStringLiteral("Hodnota nebo příkaz jsou pro tabulku %1 příliš velké.").arg(f); break;
    case SQLITE_CONSTRAINT: msg = QStringLiteral("Změna by porušila omezení tabulky %1.").arg(f); break;
    default:
        // Codes without a message of their own are told apart by SQLite's text: its wording about
        // nesting or size limits becomes a "statement too complex" message, and anything else gets
        // the general one.
        if (detail.contains(QLatin1String("stack overflow")) || detail.contains(QLatin1String("too large"))
            || detail.contains(QLatin1String("too many")) || detail.contains(QLatin1String("too complex")))
            msg = QStringLiteral("Příkaz SQL je příliš složitý (tabulka %1).").arg(f);
        else
            msg = QStringLiteral("Chyba databáze při práci s tabulkou %1.").arg(f);
        break;
    }
    // The SQLite code and its text travel with the Czech message, so callers can still tell the
    // cause apart.
    return DbError(msg, rc, detail);
}

// Name of the engine's own main database file inside the engine folder; table files are attached
// to that connection.
const char *const kEngineFile = ".merkant-engine";

// Changes the case of UTF-8 text made of Latin letters (below U+0180, which
// holds every Czech one) straight in UTF-8, letter by letter. False for any
// other text, and for the few letters whose case changes into two letters
// (ß, ŉ, İ): those go through QString. `out` has room for `bytes` bytes: no
// letter here grows in UTF-8 when its case changes.
bool latinCase(const unsigned char *in, int bytes, char *out, int *written, bool upper)
{
    int o = 0;
    for (int i = 0; i < bytes;) {
        char32_t c = in[i];
        if (c < 0x80) {
            ++i;
        } else if (c >= 0xC2 && c <= 0xC5 && i + 1 < bytes && (in[i + 1] & 0xC0) == 0x80) {
            // Two-byte sequences with lead byte 0xC2..0xC5 cover U+0080..U+017F. For č (C4 8D):
            // ((0xC4 & 0x1F) << 6) | (0x8D & 0x3F) = 0x10D; its upper case 0x10C is written back
            // as C4 8C, the same length.
            c = ((c & 0x1F) << 6) | (in[i + 1] & 0x3F);
            i += 2;
        } else {
            // Any other lead byte, a lone continuation byte or a pair cut off at the end makes the
            // caller use the QString path instead.
            return false;
        }
        if (c == 0xDF || c == 0x149 || c == 0x130) return false;
        const char32_t m = upper ? QChar::toUpper(c) : QChar::toLower(c);
        if (m < 0x80) {
            out[o++] = static_cast<char>(m);
        } else if (m < 0x800) {
            out[o++] = static_cast<char>(0xC0 | (m >> 6));
            out[o++] = static_cast<char>(0x80 | (m & 0x3F));
        } else {
            return false;
        }
        if (o > i) return false;   // a guard for `out`: no mapping here grows
    }
    *written = o;
    return true;
}

// upper() and lower() for every letter, not only the English ones SQLite's
// own functions know.
void caseFunction(sqlite3_context *ctx, int, sqlite3_value **argv, bool upper)
{
    // NULL in gives NULL out, as SQLite's built-in upper() and lower() do.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int bytes = sqlite3_value_bytes(argv[0]);
    // A null pointer for a non-null value means SQLite could not produce the text, which is
    // reported as out of memory.
    if (!text) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    // The fast path writes into a buffer of the input's size plus a terminator, handed to SQLite
    // with sqlite3_free as its destructor; when latinCase declines, the buffer is freed and
    // QString converts the whole text.
    if (char *out = static_cast<char *>(sqlite3_malloc(bytes + 1))) {
        int written = 0;
        if (latinCase(reinterpret_cast<const unsigned char *>(text), bytes, out, &written, upper)) {
            out[written] = 0;
            sqlite3_result_text(ctx, out, written, sqlite3_free);
            return;
        }
        sqlite3_free(out);
    }
    const QString s = QString::fromUtf8(text, bytes);
    const QByteArray out = (upper ? s.toUpper() : s.toLower()).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since `out` is destroyed on return.
    sqlite3_result_text(ctx, out.constData(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

void upperFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv) { caseFunction(ctx, argc, argv, true); }
void lowerFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv) { caseFunction(ctx, argc, argv, false); }

// Czech ordering of texts for ORDER BY.
int czechCollation(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    // One collator, built on first use and kept for the process: Czech rules, case ignored.
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    // The collation is registered for aligned UTF-16, so the lengths arrive in bytes and are
    // halved into code units.
    const QStringView va(static_cast<const char16_t *>(a), lengthA / 2);
    const QStringView vb(static_cast<const char16_t *>(b), lengthB / 2);
    const int r = collator.compare(va, vb);
    if (r != 0) return r;
    return va.compare(vb);   // equal under the collation: keep a stable, exact order
}

// Finalizes its statement on every way out.
struct Stmt {
    sqlite3_stmt *st = nullptr;
    // Holds a statement until scope ends; sqlite3_finalize accepts a null pointer, so a failed
    // prepare needs no special case.
    ~Stmt() { sqlite3_finalize(st); }
};

// Device and inode identify a file apart from its name, so a table replaced under the same path is
// noticed.
struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileId &) const = default;
};

// stat()s the path and returns false when it cannot, such as when the file is gone; the size is
// filled only when asked for.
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

// The attached table files.
class Database::Attachments : public SchemaProvider {
public:
    explicit Attachments(sqlite3 *db) : m_db(db)
    {
        // A negative new value only queries SQLite's limit on attached databases; at least one
        // slot is kept.
        m_limit = std::max(1, sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, -1));
    }

    // Each statement pins the files it uses, so that opening another file for
    // it never closes one of them. Outside a transaction every statement looks
    // at its files anew; inside one, once per transaction is enough.
    void startStatement(bool inTransaction)
    {
        // The epoch names the current statement for pinning. The serial is bumped for every
        // statement outside a transaction and once per transaction inside, and it decides when a
        // file must be stat()ed again.
        ++m_epoch;
        if (!inTransaction) ++m_serial;
    }
    void startTransaction() { ++m_serial; }

    // The table file of a statement path; resolving case and ".db" costs a
    // directory listing, so paths already seen are remembered while their file exists.
    QString resolve(const QString &path)
    {
        // A relative path is keyed together with the current folder, so the same text under
        // another current folder is resolved anew. Past 1000 entries the whole map is dropped
        // rather than trimmed.
        const QString key = QFileInfo(path).isRelative() ? QDir::currentPath() + QLatin1Char('\n') + path : path;
        const auto it = m_resolved.constFind(key);
        if (it != m_resolved.constEnd()) return it.value();
        const QString file = Database::tableFile(path);
        if (m_resolved.size() > 1000) m_resolved.clear();
        m_resolved.insert(key, file);
        return file;
    }

    // Drops the remembered resolution so the next resolve() computes it again through tableFile.
    void forget(const QString &path)
    {
        m_resolved.remove(QFileInfo(path).isRelative() ? QDir::currentPath() + QLatin1Char('\n') + path : path);
    }

    // Finds the table file for a statement and attaches it if needed. For Create, it checks only
    // that the file is absent or empty and that its folder exists. Otherwise the file must exist:
    // it is header-checked and attached on first use, pinned for this statement, and its schema
    // read when not loaded. The returned reference stays valid until the entry is detached.
    const TableInfo &table(const QString &path, Access access) override
    {
        if (path.trimmed().isEmpty())
            throw DbError(QStringLiteral("V příkazu chybí název tabulky."));
        QString file = resolve(path);
        FileId id;
        qint64 size = 0;
        bool exists = fileId(file, &id, &size);
        if (!exists) {   // perhaps created since under another spelling
            forget(path);
            file = resolve(path);
            exists = fileId(file, &id, &size);
        }
        // A path such as "dir/.db" leaves no base name, and so no table name.
        if (QFileInfo(file).completeBaseName().isEmpty())
            throw DbError(QStringLiteral("V příkazu chybí název tabulky (%1).").arg(shownPath(file)));
        Entry *e = find(file);

        if (e && (!exists || !(e->id == id))) {   // deleted or replaced behind our back
            detach(*e);
            e = nullptr;
        }
        // Marks the file as seen unchanged in this serial, so stillValid can skip the stat().
        if (e) e->checked = m_serial;
        if (access == Access::Create) {
            // A zero-byte file is what a crash while creating leaves: not a table yet.
            if (exists && size > 0)
                throw DbError(QStringLiteral("Tabulka %1 už existuje.").arg(shownPath(file)));
            if (!QFileInfo(file).absoluteDir().exists())
                throw DbError(QStringLiteral("Složka tabulky %1 neexistuje.").arg(shownPath(file)));
            // m_creating is a member so that the returned reference outlives the call; the next
            // Create overwrites it. Its schema is main because createTableFile runs the statement
            // on a connection where the new file is the main database.
            m_creating = TableInfo();
            m_creating.schema = QStringLiteral("main");
            m_creating.file = file;
            // The table inside takes the file's base name in lower case: Zbozi.db holds table
            // zbozi.
            m_creating.table = QFileInfo(file).completeBaseName().toLower();
            return m_creating;
        }
        if (!exists)
            throw DbError(QStringLiteral("Tabulka %1 neexistuje.").arg(shownPath(file)));
        if (!e) {
            checkHeader(file, size);
            e = &attach(file);
            e->id = id;
            e->checked = m_serial;
        }
        touch(*e);
        if (!e->schemaLoaded) loadSchema(*e);
        refuseWalWrite(*e, access);
        return e->info;
    }

    // The cheap check of a table a prepared statement uses: still the same
    // attachment with the same schema (`stamp`), its file neither deleted nor
    // replaced. False sends the statement back to be translated again, which
    // looks the file up in full.
    bool stillValid(quint64 stamp, Access access)
    {
        // An unknown stamp means the schema was reloaded or the file detached since the statement
        // was prepared.
        const auto it = m_byStamp.constFind(stamp);
        if (it == m_byStamp.constEnd()) return false;
        Entry &e = *it.value();
        // The stat() runs once per serial: for every statement outside a transaction, once per
        // transaction inside one.
        if (e.checked != m_serial) {
            FileId id;
            if (!fileId(e.info.file, &id) || !(id == e.id)) return false;
            e.checked = m_serial;
        }
        touch(e);
        refuseWalWrite(e, access);
        return true;
    }

    // After ALTER TABLE the schema is read again on next use.
    void schemaChanged()
    {
        // Only files pinned by the current statement (the altered table) lose their schema.
        // Dropping their stamp makes every cached statement that used them fail stillValid and be
        // translated again.
        for (Entry &e : m_entries) {
            if (e.pinned != m_epoch) continue;
            e.schemaLoaded = false;
            m_byStamp.remove(e.info.stamp);
        }
    }

    // The files the current statement uses, for messages.
    QString pinnedFiles() const
    {
        QStringList files;
        for (const Entry &e : m_entries)
            if (e.pinned == m_epoch) files << shownPath(e.info.file);
        return files.join(QStringLiteral(", "));
    }

    QString attachedFiles() const
    {
        QStringList files;
        for (const Entry &e : m_entries) files << shownPath(e.info.file);
        return files.join(QStringLiteral(", "));
    }

    // Detaches the entry with exactly this resolved path; a file not attached is left alone.
    void releaseFile(const QString &file)
    {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->info.file == file) {
                detach(*it);
                return;
            }
        }
    }

    // Detaches every file front to back; a failing DETACH throws and leaves the rest attached.
    void releaseAll()
    {
        while (!m_entries.empty()) detach(m_entries.front());
    }

private:
    // One attached file. Entries live in a std::list, so the pointers kept in m_byStamp stay valid
    // while other entries are added or erased.
    struct Entry {
        TableInfo info;
        FileId id;
        bool schemaLoaded = false;
        bool wal = false;      // stays in WAL mode: read only
        quint64 checked = 0;   // the serial its file was last found unchanged in
        quint64 pinned = 0;    // the statement that last used it
        quint64 lastUse = 0;
    };

    // Any access but Read into a file that could not leave WAL mode is refused, since its writes
    // would commit outside the transaction spanning several files.
    void refuseWalWrite(const Entry &e, Access access) const
    {
        if (access != Access::Read && e.wal)
            throw DbError(QStringLiteral("Do tabulky %1 nelze bezpečně zapisovat: je v režimu WAL a nelze ji přepnout "
                                         "(je jen pro čtení nebo ji používá jiný program).")
                              .arg(shownPath(e.info.file)));
    }

    Entry *find(const QString &file)
    {
        for (Entry &e : m_entries)
            if (e.info.file == file) return &e;
        return nullptr;
    }

    // Each use advances the clock for eviction and pins the entry to the current statement, so
    // attach() will not evict it.
    void touch(Entry &e)
    {
        e.lastUse = ++m_clock;
        e.pinned = m_epoch;
    }

    // Refuses empty files and files without SQLite's 16-byte header string before attaching them,
    // so the user gets a Czech message instead of SQLite's.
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

    // The first column of the first row of a statement, empty on failure.
    QString pragma(const QString &sql, int *rc)
    {
        // `rc` ends as SQLITE_ROW when a row came, SQLITE_DONE when none did, or the failing code.
        sqlite3_stmt *st = nullptr;
        QString value;
        *rc = sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr);
        if (*rc == SQLITE_OK) {
            *rc = sqlite3_step(st);
            if (*rc == SQLITE_ROW) value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        }
        sqlite3_finalize(st);
        return value;
    }

    // A file in WAL mode would commit on its own, outside the transaction that
    // spans several files: it is switched back to a rollback journal on a
    // connection of its own (ours may be inside a transaction). True when it
    // stays in WAL mode.
    static bool leaveWal(const QString &file)
    {
        // Bytes 18 and 19 of the SQLite header are the file format write and read versions, and 2
        // in either marks WAL. A file that cannot be read or is not in WAL returns false without
        // SQLite being opened.
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return false;
        const QByteArray head = f.read(20);
        f.close();
        if (head.size() < 20 || (head.at(18) != 2 && head.at(19) != 2)) return false;
        sqlite3 *c = nullptr;
        QString mode;
        // An open that fails, a file still busy after the 3-second wait, or a file that refuses
        // the change all leave `mode` other than "delete", so the file counts as still in WAL.
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &c, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(c, 3000);
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(c, "PRAGMA journal_mode = DELETE", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
                mode = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
        }
        sqlite3_close(c);
        return mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0;
    }

    Entry &attach(const QString &file)
    {
        const bool wal = leaveWal(file);
        // At the limit, the least recently used entry not pinned by this statement is detached.
        // With a limit of 10, an 11th file for a statement that pins 3 evicts the oldest of the
        // other 7; if all 10 are pinned, the statement is refused.
        while (static_cast<int>(m_entries.size()) >= m_limit) {
            auto victim = m_entries.end();   // the least recently used one this statement does not use
            for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
                if (it->pinned != m_epoch && (victim == m_entries.end() || it->lastUse < victim->lastUse)) victim = it;
            }
            if (victim == m_entries.end())
                throw DbError(QStringLiteral("Příkaz používá příliš mnoho tabulek najednou."));
            // DETACH fails for a file in use by the open transaction; the entry then stays and the
            // statement is refused, leaving the transaction intact.
            if (!detachQuietly(*victim))
                throw DbError(QStringLiteral("Příliš mnoho tabulek otevřených v jedné transakci."));
            // The DETACH already succeeded, so the entry is removed directly rather than through
            // detach().
            m_byStamp.remove(victim->info.stamp);
            m_entries.erase(victim);
        }
        // Schema names mk_1, mk_2, … never repeat within one Database, even after detaching.
        const QString schema = QStringLiteral("mk_%1").arg(++m_counter);
        QUrl url = QUrl::fromLocalFile(file);
        // The file goes in as a file: URI, which the connection accepts because it was opened with
        // SQLITE_OPEN_URI. mode=rw keeps SQLite from creating an empty file if the table vanished
        // meanwhile.
        const QString uri = url.toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw");
        sqlite3_stmt *st = nullptr;
        const QByteArray sql = QStringLiteral("ATTACH DATABASE ? AS \"%1\"").arg(schema).toUtf8();
        int rc = sqlite3_prepare_v2(m_db, sql.constData(), -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            const QByteArray u = uri.toUtf8();
            // Bound as a parameter, so the path needs no quoting inside the SQL.
            sqlite3_bind_text(st, 1, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
            rc = sqlite3_step(st);
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE && rc != SQLITE_OK) throw czechError(rc, sqliteMessage(m_db), shownPath(file));
        Entry e;
        e.info.schema = schema;
        e.info.file = file;
        m_entries.push_back(e);
        Entry &added = m_entries.back();
        added.wal = wal;
        touch(added);
        return added;
    }

    void loadSchema(Entry &e)
    {
        // A table file is read as holding one table: the first by rowid in sqlite_master is taken.
        const QString schemaSql = QStringLiteral("SELECT name FROM \"%1\".sqlite_master WHERE type = 'table' ORDER BY rowid").arg(e.info.schema);
        int rc = SQLITE_OK;
        const QString table = pragma(schemaSql, &rc);
        // On failure the entry is detached before throwing, so a later statement attaches and
        // checks the file anew. The path is copied first, because detach() destroys the entry.
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            const QString msg = sqliteMessage(m_db);
            const QString file = e.info.file;
            detach(e);
            const DbError error = czechError(rc, msg, shownPath(file));
            throw DbError(QStringLiteral("Tabulku %1 nelze přečíst: %2").arg(shownPath(file), error.message()), rc, msg);
        }
        if (table.isEmpty()) {
            const QString file = e.info.file;
            detach(e);
            throw DbError(QStringLiteral("Soubor %1 neobsahuje žádnou tabulku.").arg(shownPath(file)));
        }
        e.info.table = table;
        e.info.columns.clear();
        // table_info rows give the column name in column 1 and the declared type in column 2,
        // which is mapped to the program's column types.
        const QString info = QStringLiteral("PRAGMA \"%1\".table_info(%2)").arg(e.info.schema, sqlQuote(table));
        sqlite3_stmt *st = nullptr;
        rc = sqlite3_prepare_v2(m_db, info.toUtf8().constData(), -1, &st, nullptr);
        while (rc == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            sql::ColumnInfo c;
            c.name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
            c.type = sql::colTypeFromDeclared(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2))));
            e.info.columns.push_back(c);
        }
        sqlite3_finalize(st);
        // Every load takes a new stamp from a counter that only grows, so a statement prepared
        // against the old schema can never match it again.
        m_byStamp.remove(e.info.stamp);
        e.info.stamp = ++m_stamps;
        m_byStamp.insert(e.info.stamp, &e);
        e.schemaLoaded = true;
    }

    // True when SQLite detached the schema; the entry itself is left for the caller to remove.
    bool detachQuietly(Entry &e)
    {
        const QByteArray sql = QStringLiteral("DETACH DATABASE \"%1\"").arg(e.info.schema).toUtf8();
        return sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // Throws a Czech message when DETACH fails; otherwise it erases the entry, and `e` must not be
    // used afterwards.
    void detach(Entry &e)
    {
        if (!detachQuietly(e)) {
            const DbError error = czechError(sqlite3_errcode(m_db), sqliteMessage(m_db), shownPath(e.info.file));
            throw DbError(QStringLiteral("Tabulku %1 nelze uvolnit: %2").arg(shownPath(e.info.file), error.message()),
                          error.sqliteCode(), error.detail());
        }
        m_byStamp.remove(e.info.stamp);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (&*it == &e) {
                m_entries.erase(it);
                return;
            }
        }
    }

    sqlite3 *m_db;
    std::list<Entry> m_entries;
    QHash<quint64, Entry *> m_byStamp;   // attachments by the stamp of their schema
    QHash<QString, QString> m_resolved;
    // The TableInfo handed out for Create; it belongs to no attachment.
    TableInfo m_creating;
    // Replaced from SQLite's limit in the constructor.
    int m_limit = 10;
    int m_counter = 0;
    quint64 m_stamps = 0;
    // m_epoch counts statements (for pins), m_serial counts freshness periods (for stat() checks),
    // and m_clock orders uses for eviction.
    quint64 m_epoch = 0;
    quint64 m_serial = 0;
    quint64 m_clock = 0;
};

namespace {

// A table a translation asked for, and the schema it got.
struct TableUse {
    QString path;   // as the statement names it
    SchemaProvider::Access access;
    quint64 stamp;
    bool relative;   // resolved against the current folder, which may change
};

} // namespace

// A translated and prepared statement kept for its next run, valid while
// every table it uses is the same attachment with the same schema.
struct Database::Prepared {
    QString key;   // the statement's shape (or its text when it has too many literals)
    std::vector<std::pair<int, QString>> fixed;   // literals that must read the same
    sql::Translation tr;
    std::vector<TableUse> uses;
    std::vector<ResultField> fields;
    QString target;   // the written table's path, for messages
    // Finalized by the destructor; each Prepared is owned by Database's m_cache.
    sqlite3_stmt *st = nullptr;
    quint64 lastUse = 0;
    ~Prepared() { sqlite3_finalize(st); }
};

namespace {

// Records which tables a translation asks for, so that a cached statement can
// check them again before it runs.
class RecordingProvider : public SchemaProvider {
public:
    explicit RecordingProvider(SchemaProvider &inner) : m_inner(inner) {}
    // Passes the lookup on and records the path as written, its access and the schema stamp it
    // got.
    const TableInfo &table(const QString &path, Access access) override
    {
        const TableInfo &t = m_inner.table(path, access);
        uses.push_back({path, access, t.stamp, QDir::isRelativePath(path)});
        return t;
    }
    std::vector<TableUse> uses;

private:
    SchemaProvider &m_inner;
};

} // namespace

// With no folder the engine's main database lives in memory; otherwise the folder is created if
// needed and holds the engine file.
Database::Database(const QString &engineFolder)
{
    QString mainFile = QStringLiteral(":memory:");
    if (!engineFolder.isEmpty()) {
        QDir().mkpath(engineFolder);
        const QFileInfo folder(engineFolder);
        if (!folder.isDir())
            throw DbError(QStringLiteral("Složku dat %1 nelze vytvořit ani otevřít (na jejím místě je soubor nebo "
                                         "neplatný odkaz, nebo chybí oprávnění).")
                              .arg(shownPath(QDir::cleanPath(folder.absoluteFilePath()))));
        mainFile = QDir(engineFolder).filePath(QString::fromLatin1(kEngineFile));
    }
    // URI filenames are enabled for ATTACH with mode=rw. NOMUTEX drops SQLite's per-connection
    // lock, so one Database must be used by one thread at a time.
    const int rc = sqlite3_open_v2(mainFile.toUtf8().constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 leaves a null handle only when it could not allocate one; otherwise the
        // handle carries the message and must still be closed.
        const QString msg = m_db ? sqliteMessage(m_db) : QStringLiteral("out of memory");
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DbError(QStringLiteral("Databázový stroj nelze spustit: jeho soubor %1 nelze otevřít ani vytvořit.")
                          .arg(shownPath(mainFile)),
                      rc, msg);
    }
    // Waits up to 3 seconds on a file locked by another program before reporting it busy.
    sqlite3_busy_timeout(m_db, 3000);
    // These replace SQLite's built-in upper() and lower() on this connection.
    sqlite3_create_function_v2(m_db, "upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, upperFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(m_db, "lower", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, lowerFunction, nullptr, nullptr, nullptr);
    // Registered for aligned UTF-16 so that czechCollation can view the bytes as QStringView
    // without converting them; SQL selects it with COLLATE cz.
    sqlite3_create_collation_v2(m_db, "cz", SQLITE_UTF16_ALIGNED, nullptr, czechCollation, nullptr);
    m_attachments = std::make_unique<Attachments>(m_db);
}

Database::~Database()
{
    // An open transaction is rolled back first. Cached statements are then finalized before the
    // attachment bookkeeping goes and the connection closes; sqlite3_close_v2 defers the close
    // while any statement is left unfinalized.
    if (m_depth > 0) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    dropCache();
    m_attachments.reset();
    sqlite3_close_v2(m_db);
}

QString Database::engineFileName() { return QString::fromLatin1(kEngineFile); }

// Makes a statement's path into a table file: trimmed, backslashes turned into slashes, made
// absolute against the current folder, and given .db unless it already ends so (in any case).
// "sklady\zbozi" in folder /data becomes /data/sklady/zbozi.db before resolvePath.
QString Database::tableFile(const QString &pathInStatement)
{
    QString p = pathInStatement.trimmed();
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(p).isRelative()) p = QDir::current().filePath(p);
    // Only the last component is tested, so a folder named x.db does not count.
    if (!p.section(QLatin1Char('/'), -1).endsWith(QLatin1String(".db"), Qt::CaseInsensitive)) p += QStringLiteral(".db");
    return resolvePath(p);
}

DbError Database::engineError(int rc, const QString &files)
{
    return czechError(rc, sqliteMessage(m_db), files);
}

// Runs fixed control SQL; errors name every attached file, since no single statement is involved.
void Database::exec(const char *sql)
{
    char *err = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString msg = err ? QString::fromUtf8(err) : sqliteMessage(m_db);
        sqlite3_free(err);
        throw czechError(rc, msg, m_attachments->attachedFiles());
    }
}

void Database::begin()
{
    // The outer level is BEGIN and starts a new check serial. Each inner level is a savepoint
    // named after the depth before it: begin() twice gives BEGIN, then SAVEPOINT mk_sp1 at depth
    // 2.
    if (m_depth == 0) {
        exec("BEGIN");
        m_attachments->startTransaction();
    }
    else exec(QStringLiteral("SAVEPOINT mk_sp%1").arg(m_depth).toUtf8().constData());
    ++m_depth;
}

void Database::commit()
{
    // With no transaction open, commit and rollback do nothing.
    if (m_depth <= 0) return;
    if (m_depth == 1) {
        // A failed COMMIT is rolled back and the depth reset, so the connection is not left inside
        // a transaction the caller believes has ended.
        try {
            exec("COMMIT");
        } catch (const DbError &) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            m_depth = 0;
            throw;
        }
    } else {
        // At depth 2 this releases mk_sp1, the savepoint its begin() made.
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
        // ROLLBACK TO undoes the savepoint's work but keeps it open, so it is released too. Errors
        // are ignored, so rollback never throws.
        const QByteArray sp = QStringLiteral("mk_sp%1").arg(m_depth - 1).toUtf8();
        sqlite3_exec(m_db, ("ROLLBACK TO " + sp).constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, ("RELEASE " + sp).constData(), nullptr, nullptr, nullptr);
    }
    --m_depth;
}

void Database::dropCache()
{
    // Destroying the Prepared objects finalizes every cached statement.
    m_byKey.clear();
    m_cache.clear();
}

void Database::releaseFiles()
{
    // Refused inside a transaction, where SQLite cannot detach the files that transaction uses.
    // Cached statements go first, since they refer to the attached schemas.
    if (m_depth > 0)
        throw DbError(QStringLiteral("Tabulky nelze uvolnit během transakce."));
    dropCache();
    m_attachments->releaseAll();
}

QString Database::translated(const QString &sql)
{
    // Translates without running; the tables named are still attached and pinned as for a run.
    m_attachments->startStatement(m_depth > 0);
    return sql::translate(sql, *m_attachments).sql;
}

ResultSet Database::query(const QString &sql) { return run(sql, nullptr); }

// Returns the rows changed by INSERT, UPDATE or DELETE; 0 for statements that return rows, and for
// CREATE and DROP.
int Database::execute(const QString &sql)
{
    int changes = 0;
    run(sql, &changes);
    return changes;
}

namespace {

// Creates a table file so that it appears whole or not at all: the table is
// built in a file of another name, which is then renamed. A crash on the way
// leaves at most that other file, never a half-made table.
void createTableFile(const QString &file, const QByteArray &createSql)
{
    // Leftovers of an earlier failed attempt are removed first, so SQLite starts a fresh file.
    const QString temp = file + QStringLiteral("-new");
    QFile::remove(temp);
    QFile::remove(temp + QStringLiteral("-journal"));
    sqlite3 *c = nullptr;
    // A connection of its own, so the creation is not part of the engine's transaction.
    int rc = sqlite3_open_v2(QFile::encodeName(temp).constData(), &c, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    QString detail;
    if (rc == SQLITE_OK) {
        char *err = nullptr;
        rc = sqlite3_exec(c, createSql.constData(), nullptr, nullptr, &err);
        if (err) detail = QString::fromUtf8(err);
        sqlite3_free(err);
    } else if (c) {
        detail = sqliteMessage(c);
    }
    // A failed close also counts as failure, since the file may then be incomplete.
    const int closed = sqlite3_close(c);
    if (rc != SQLITE_OK || closed != SQLITE_OK) {
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
        const DbError e = czechError(rc != SQLITE_OK ? rc : closed, detail, shownPath(file));
        throw DbError(QStringLiteral("Tabulku %1 nelze vytvořit: %2").arg(shownPath(file), e.message()), e.sqliteCode(), detail);
    }
    // What a crash while creating left under the final name (an empty file and
    // its journal) goes first; the journal would otherwise be played into the new table.
    if (QFileInfo(file).exists() && QFileInfo(file).size() == 0) QFile::remove(file);
    QFile::remove(file + QStringLiteral("-journal"));
    // rename() replaces in one step, so readers see either no table or the whole one.
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(file).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temp);
        throw DbError(QStringLiteral("Tabulku %1 nelze vytvořit.").arg(shownPath(file)), SQLITE_CANTOPEN, why);
    }
    // The new name must survive a crash too.
    const int dir = ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    // fsync of the folder makes the rename itself durable; a folder that cannot be opened skips
    // this step.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace

// Looks under this key for a prepared statement whose fixed literals (table paths, and literals
// the translation kept in its text) match. The first match decides. If valid, it is marked used
// and returned; if stale, it is dropped and nullptr sends the caller to translate again. Relative
// paths get a full table() lookup, since the current folder may have changed, and this may throw;
// absolute paths take the cheaper stillValid check.
Database::Prepared *Database::cached(const QString &key, const QStringList &literals)
{
    for (auto it = m_byKey.find(key); it != m_byKey.end() && it.key() == key; ++it) {
        Prepared *p = it.value();
        bool same = true;
        for (const auto &[index, text] : p->fixed)
            same = same && index < literals.size() && literals[index] == text;
        if (!same) continue;
        bool valid = true;
        for (size_t i = 0; i < p->uses.size() && valid; ++i) {
            const TableUse &use = p->uses[i];
            valid = use.relative ? m_attachments->table(use.path, use.access).stamp == use.stamp
                                 : m_attachments->stillValid(use.stamp, use.access);
        }
        if (valid) {
            p->lastUse = ++m_useCounter;
            return p;
        }
        forget(p);
        return nullptr;
    }
    return nullptr;
}

// At kCachedStatements entries, the least recently used is evicted first, found by a linear scan.
// Several statements of one shape whose fixed literals differ can sit under the same key.
void Database::keep(std::unique_ptr<Prepared> fresh)
{
    fresh->lastUse = ++m_useCounter;
    if (m_cache.size() >= kCachedStatements) {
        const auto oldest = std::min_element(m_cache.begin(), m_cache.end(),
                                             [](const auto &a, const auto &b) { return a->lastUse < b->lastUse; });
        forget(oldest->get());
    }
    m_byKey.insert(fresh->key, fresh.get());
    m_cache.push_back(std::move(fresh));
}

// Removes exactly this entry from the key index and destroys it, which finalizes its statement;
// `p` dangles afterwards.
void Database::forget(Prepared *p)
{
    for (auto it = m_byKey.find(p->key); it != m_byKey.end() && it.key() == p->key; ++it) {
        if (it.value() == p) {
            m_byKey.erase(it);
            break;
        }
    }
    std::erase_if(m_cache, [p](const std::unique_ptr<Prepared> &c) { return c.get() == p; });
}

namespace {

// Parameters are numbered from 1 in the translation's binding order. Each takes the literal its
// binding points at, converted by boundValue, or an empty string when that index is outside this
// run's literals.
void bindValues(sqlite3_stmt *st, const std::vector<sql::Binding> &bindings, const QStringList &literals)
{
    for (size_t i = 0; i < bindings.size(); ++i) {
        const sql::Binding &b = bindings[i];
        const sql::BoundValue v = sql::boundValue(b, b.literal < literals.size() ? literals[b.literal] : QString());
        const int index = static_cast<int>(i) + 1;
        switch (v.type) {
        case sql::BoundValue::Type::Null: sqlite3_bind_null(st, index); break;
        case sql::BoundValue::Type::Integer: sqlite3_bind_int64(st, index, v.integer); break;
        case sql::BoundValue::Type::Float: sqlite3_bind_double(st, index, v.number); break;
        case sql::BoundValue::Type::Text: {
            const QByteArray t = v.text.toUtf8();
            // SQLITE_TRANSIENT copies the text, since `t` is destroyed at the end of the case.
            sqlite3_bind_text(st, index, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
}

} // namespace

ResultSet Database::run(const QString &text, int *changes)
{
    m_attachments->startStatement(m_depth > 0);
    // Statements that differ only in their literals share one translation and
    // one prepared statement; the literals are bound as parameters. The shape
    // and the literals are read into buffers kept from the last statement.
    QString &key = m_shape;
    QStringList &literals = m_literals;
    // Up to 1000 literals are bound. A statement with more, or one that gives no shape, is cached
    // under its whole text with nothing bound, so only an identical text reuses it.
    const bool shaped = sql::statementShape(text, &key, &literals) && literals.size() <= 1000;
    if (!shaped) {
        key = QLatin1Char('\x02') + text;
        literals.clear();
    }
    Prepared *p = cached(key, literals);
    std::unique_ptr<Prepared> fresh;
    sql::Statement::Kind kind = sql::Statement::Kind::Select;
    // Cache miss: parse, translate while recording the tables used, then prepare. A cache hit
    // leaves kind as Select, which matters only for ALTER, and an ALTER is never kept.
    if (!p) {
        const sql::Statement parsed = sql::parse(text);
        kind = parsed.kind;
        RecordingProvider recorder(*m_attachments);
        fresh = std::make_unique<Prepared>();
        fresh->key = key;
        const bool dml = kind == sql::Statement::Kind::Select || kind == sql::Statement::Kind::Insert
            || kind == sql::Statement::Kind::Update || kind == sql::Statement::Kind::Delete;
        fresh->tr = sql::translate(parsed, recorder, shaped && dml);
        // Literals that name tables, and those the translation left in its text, are stored with
        // their values; a later run matches this entry only when they read the same.
        if (shaped) {
            std::vector<int> fixed = parsed.pathLiterals;
            fixed.insert(fixed.end(), fresh->tr.fixedLiterals.begin(), fresh->tr.fixedLiterals.end());
            for (int index : fixed)
                if (index >= 0 && index < literals.size()) fresh->fixed.emplace_back(index, literals[index]);
        }
        fresh->uses = std::move(recorder.uses);
        // For writing statements, messages name the target table rather than every pinned file.
        if (kind != sql::Statement::Kind::Select) fresh->target = shownPath(m_attachments->resolve(parsed.table.path));
        const sql::Translation &tr = fresh->tr;

        // DROP deletes the file outright and cannot be undone, so it is refused inside a
        // transaction. Cached statements are dropped and the file detached before deleting it.
        // Neither DROP nor CREATE is ever cached.
        if (!tr.dropFile.isEmpty()) {
            if (m_depth > 0)
                throw DbError(QStringLiteral("Tabulku nelze zrušit během transakce."));
            dropCache();
            m_attachments->releaseFile(tr.dropFile);
            if (!QFile::remove(tr.dropFile))
                throw DbError(QStringLiteral("Tabulku %1 nelze zrušit.").arg(shownPath(tr.dropFile)));
            if (changes) *changes = 0;
            return {};
        }
        if (kind == sql::Statement::Kind::CreateTable) {
            // CREATE TABLE runs on its own connection in createTableFile, so nothing is prepared
            // on the engine.
            createTableFile(m_attachments->resolve(parsed.table.path), tr.sql.toUtf8());
            if (changes) *changes = 0;
            return {};
        }
        const QByteArray utf8 = tr.sql.toUtf8();
        const int rc = sqlite3_prepare_v2(m_db, utf8.constData(), static_cast<int>(utf8.size()), &fresh->st, nullptr);
        if (rc != SQLITE_OK)
            throw engineError(rc, fresh->target.isEmpty() ? m_attachments->pinnedFiles() : fresh->target);

        // Field names and types come from the translation where it has them, otherwise from
        // SQLite's column name and declared type.
        const int columns = sqlite3_column_count(fresh->st);
        for (int i = 0; i < columns; ++i) {
            ResultField f;
            f.name = i < tr.fieldNames.size() ? tr.fieldNames[i] : QString::fromUtf8(sqlite3_column_name(fresh->st, i));
            f.type = i < static_cast<int>(tr.fieldTypes.size()) ? tr.fieldTypes[static_cast<size_t>(i)] : ColType::Unknown;
            if (f.type == ColType::Unknown) {
                if (const char *decl = sqlite3_column_decltype(fresh->st, i)) f.type = sql::colTypeFromDeclared(QString::fromUtf8(decl));
            }
            fresh->fields.push_back(f);
        }
        p = fresh.get();
    }

    // Statements that return no rows get an empty field list.
    const bool returnsRows = p->tr.returnsRows;
    std::vector<ResultField> fields;
    if (returnsRows) fields = p->fields;
    QList<QVariant> rows;
    try {
        // readRows also drives INSERT, UPDATE and DELETE, whose first step ends in SQLITE_DONE
        // with no rows.
        bindValues(p->st, p->tr.bindings, literals);
        rows = readRows(p->st, p->fields, 0, nullptr);
    } catch (const DbError &e) {
        // The statement is reset so that it can be rerun or finalized cleanly.
        sqlite3_reset(p->st);
        // A code of 0 marks an error raised by this program rather than by SQLite, and it passes
        // through unchanged.
        if (e.sqliteCode() == 0) throw;   // our own refusal of a value, already Czech
        const QString files = p->target.isEmpty() ? m_attachments->pinnedFiles() : p->target;
        // A cached statement that failed is dropped so the next run prepares afresh; a fresh one
        // is destroyed with `fresh` and never kept.
        if (!fresh) forget(p);
        throw czechError(e.sqliteCode() ? e.sqliteCode() : SQLITE_ERROR, e.detail(), files);
    }
    sqlite3_reset(p->st);
    // sqlite3_changes counts the rows of the last INSERT, UPDATE or DELETE.
    if (changes) *changes = returnsRows ? 0 : sqlite3_changes(m_db);
    // After ALTER, the altered table's schema is read again on its next use, and the ALTER itself
    // is not cached.
    if (kind == sql::Statement::Kind::AlterAdd) m_attachments->schemaChanged();
    else if (fresh) keep(std::move(fresh));   // for the next run of the same shape
    return ResultSet(std::move(fields), std::move(rows));
}

// Steps the statement to its end and flattens the rows into one list, taking columns from `skip`
// on. With 3 fields and skip 1, row r's field c sits at index 3*r + c. When rowIds is given,
// column 0 is collected as the rowid. SQLite's storage class picks the value, and the field type
// only refines it.
QList<QVariant> Database::readRows(void *statement, const std::vector<ResultField> &fields, int skip,
                                                     std::vector<qint64> *rowIds)
{
    auto *st = static_cast<sqlite3_stmt *>(statement);
    const int columns = sqlite3_column_count(st);
    QList<QVariant> rows;   // one row after another
    // A text the same as the row before in its column (a date, a name, a
    // unit) shares that row's value instead of being decoded again.
    struct Previous {
        std::string bytes;
        QVariant value;
        bool known = false;
    };
    std::vector<Previous> previous(static_cast<size_t>(std::max(0, columns - skip)));
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (rowIds) rowIds->push_back(sqlite3_column_int64(st, 0));
        for (int i = skip; i < columns; ++i) {
            const ColType type = fields[static_cast<size_t>(i - skip)].type;
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_NULL:
                rows.emplace_back();
                break;
            case SQLITE_INTEGER: {
                const qint64 v = sqlite3_column_int64(st, i);
                // Whole numbers stored in Float or Money columns still come out as double: 5
                // becomes 5.0.
                if (type == ColType::Float || type == ColType::Money) rows.emplace_back(static_cast<double>(v));
                else rows.emplace_back(v);
                break;
            }
            case SQLITE_FLOAT:
                rows.emplace_back(sqlite3_column_double(st, i));
                break;
            default: {
                const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
                const size_t bytes = static_cast<size_t>(sqlite3_column_bytes(st, i));
                Previous &prev = previous[static_cast<size_t>(i - skip)];
                if (prev.known && prev.bytes.size() == bytes && (bytes == 0 || std::memcmp(prev.bytes.data(), p, bytes) == 0)) {
                    rows.push_back(prev.value);
                    break;
                }
                const QString s = QString::fromUtf8(p, static_cast<qsizetype>(bytes));
                QVariant v;
                // Date columns give a QDate for ISO text. Other non-empty text stays a string, and
                // empty text becomes a null value.
                if (type == ColType::Date) {
                    const QDate d = cz::parseIsoDate(s);
                    if (d.isValid()) v = d;
                    else if (!s.isEmpty()) v = s;
                } else {
                    v = s;
                }
                // sqlite3_column_text may return null for an empty value, so an empty C string is
                // stored instead.
                prev.bytes.assign(p ? p : "", bytes);
                prev.value = v;
                prev.known = true;
                rows.push_back(std::move(v));
                break;
            }
            }
        }
    }
    // Any end but SQLITE_DONE throws with SQLite's code, which run() and readTable() turn into a
    // Czech message.
    if (rc != SQLITE_DONE) throw DbError(sqliteMessage(m_db), rc, sqliteMessage(m_db));
    return rows;
}

namespace {

// Binds a value from the program into a column of the given type. A null value always binds NULL.
// Date columns take a QDate, or text read by cz::parseDate, and store ISO text. Blank text binds
// NULL, and anything else is refused with no SQLite code.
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
            throw DbError(QStringLiteral("Hodnota „%1“ není platné datum.").arg(v.toString()));
        }
        return;
    }
    const bool numeric = type == ColType::Integer || type == ColType::Float || type == ColType::Money;
    // Text for numeric columns is parsed. Blank gives NULL. Text parsing to 12 in an Integer
    // column binds the integer 12, while 12.5 binds a double. Text that does not parse is stored
    // as written, which SQLite's typing allows.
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
    // Other values bind by their Qt type: integers as 64-bit, floating numbers as double,
    // everything else as its text.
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

// Reads a whole table in rowid order, returning the rowids alongside; updateTableRow and
// deleteTableRow take those rowids.
ResultSet Database::readTable(const QString &path, std::vector<qint64> *rowIds)
{
    m_attachments->startStatement(m_depth > 0);
    const TableInfo &t = m_attachments->table(path, SchemaProvider::Access::Read);
    std::vector<ResultField> fields;
    for (const sql::ColumnInfo &c : t.columns) fields.push_back({c.name, c.type});
    // rowid is column 0 and skipped as a field, so the fields match the table's columns one to
    // one.
    const QByteArray sql = QStringLiteral("SELECT rowid, * FROM \"%1\".\"%2\" ORDER BY rowid").arg(t.schema, t.table).toUtf8();
    Stmt s;
    if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &s.st, nullptr) != SQLITE_OK)
        throw engineError(sqlite3_errcode(m_db), shownPath(t.file));
    QList<QVariant> rows;
    try {
        rows = readRows(s.st, fields, 1, rowIds);
    } catch (const DbError &e) {
        throw czechError(e.sqliteCode(), e.detail(), shownPath(t.file));
    }
    return ResultSet(std::move(fields), std::move(rows));
}

// Sets the listed columns, by index into the table's columns, of one row; an empty list runs no
// statement at all. Write access refuses WAL-mode files.
void Database::updateTableRow(const QString &path, qint64 rowId, const std::vector<int> &fieldIndexes,
                              const std::vector<QVariant> &values)
{
    if (fieldIndexes.empty()) return;
    m_attachments->startStatement(m_depth > 0);
    const TableInfo &t = m_attachments->table(path, SchemaProvider::Access::Write);
    QStringList sets;
    for (int f : fieldIndexes) {
        // An index outside the table's columns throws before anything is written.
        if (f < 0 || f >= static_cast<int>(t.columns.size())) throw DbError(QStringLiteral("Neplatné pole tabulky."));
        sets << QStringLiteral("\"%1\" = ?").arg(t.columns[static_cast<size_t>(f)].name);
    }
    const QByteArray sql = QStringLiteral("UPDATE \"%1\".\"%2\" SET %3 WHERE rowid = ?")
                               .arg(t.schema, t.table, sets.join(QStringLiteral(", ")))
                               .toUtf8();
    Stmt s;
    if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &s.st, nullptr) != SQLITE_OK)
        throw engineError(sqlite3_errcode(m_db), shownPath(t.file));
    // Values pair with indexes by position, and a missing value binds NULL. The rowid takes the
    // last parameter: with 2 fields it is ?3.
    for (size_t i = 0; i < fieldIndexes.size(); ++i)
        bindValue(s.st, static_cast<int>(i) + 1, i < values.size() ? values[i] : QVariant(),
                  t.columns[static_cast<size_t>(fieldIndexes[i])].type);
    sqlite3_bind_int64(s.st, static_cast<int>(fieldIndexes.size()) + 1, rowId);
    // Stmt finalizes the statement on every path, including the throws.
    if (const int rc = sqlite3_step(s.st); rc != SQLITE_DONE) throw engineError(rc, shownPath(t.file));
}

// Deletes one row by rowid; a rowid that matches nothing deletes nothing and raises no error.
void Database::deleteTableRow(const QString &path, qint64 rowId)
{
    m_attachments->startStatement(m_depth > 0);
    const TableInfo &t = m_attachments->table(path, SchemaProvider::Access::Write);
    const QByteArray sql = QStringLiteral("DELETE FROM \"%1\".\"%2\" WHERE rowid = ?").arg(t.schema, t.table).toUtf8();
    Stmt s;
    if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &s.st, nullptr) != SQLITE_OK)
        throw engineError(sqlite3_errcode(m_db), shownPath(t.file));
    sqlite3_bind_int64(s.st, 1, rowId);
    if (const int rc = sqlite3_step(s.st); rc != SQLITE_DONE) throw engineError(rc, shownPath(t.file));
}

// Creates an index for each named column unless it exists, and skips names that are not columns.
// The index name, mk_<table>_<column>, is qualified with the file's schema while the table is not,
// because SQLite looks for the table in the index's schema.
void Database::ensureIndexes(const QString &path, const QStringList &columns)
{
    m_attachments->startStatement(m_depth > 0);
    const TableInfo &t = m_attachments->table(path, SchemaProvider::Access::Write);
    for (const QString &column : columns) {
        const int i = t.columnIndex(column);
        if (i < 0) continue;
        const QString name = t.columns[static_cast<size_t>(i)].name;
        const QByteArray sql = QStringLiteral("CREATE INDEX IF NOT EXISTS \"%1\".\"mk_%2_%3\" ON \"%2\" (\"%3\")")
                                   .arg(t.schema, t.table, name)
                                   .toUtf8();
        char *err = nullptr;
        const int rc = sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, &err);
        const QString detail = err ? QString::fromUtf8(err) : QString();
        sqlite3_free(err);
        if (rc != SQLITE_OK) throw czechError(rc, detail, shownPath(t.file));
    }
}

// Rolls back one level if commit() never ran, such as when an exception leaves the scope.
Transaction::~Transaction()
{
    if (!m_done) m_db.rollback();   // never throws
}

// m_done is set before committing, so a commit that throws is not rolled back again by the
// destructor; at the outer level Database::commit has already rolled back.
void Transaction::commit()
{
    if (m_done) return;
    m_done = true;
    m_db.commit();
}

} // namespace merkant
