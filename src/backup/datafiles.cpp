/*
 * Sorts the files of the data folder into those a backup keeps and those it never does (engine
 * files, journals, archive leftovers). `belongsToBackup` combines the three tests and filters
 * `dataFiles`, while `allFiles` lists everything for `settleJournals`. SQLite is called directly
 * to roll back hot journals and to check a table. iconv tests names against CP852, and POSIX fsync
 * writes files and folders through to disk.
 */
#include "backup/datafiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

namespace merkant::backup {

bool isEngineFile(const QString &fileName)
{
    return fileName.startsWith(QLatin1String(".merkant-engine"), Qt::CaseInsensitive);
}

bool isJournal(const QString &fileName)
{
    // The match ignores case, so "PRODEJ.DB-WAL" also counts.
    for (const char *end : {"-journal", "-wal", "-shm"})
        if (fileName.endsWith(QLatin1String(end), Qt::CaseInsensitive)) return true;
    return false;
}

bool isArchiveLeftover(const QString &fileName)
{
    // The library unpacks into ".zalpak.XXXXXX" and packs into ".<archive>.XXXXXX".
    static const QRegularExpression leftover(QStringLiteral("^\\.(zalpak|.+\\.zip)\\.[A-Za-z0-9]{6}$"),
                                             QRegularExpression::CaseInsensitiveOption);
    // ".z_skl_dtb_3.zip.Ab12Cd" and ".zalpak.Q1w2E3" match. ".zalpak.XYZ" does not, since the
    // suffix must be six characters.
    return leftover.match(fileName).hasMatch();
}

bool belongsToBackup(const QString &fileName)
{
    return !isEngineFile(fileName) && !isJournal(fileName) && !isArchiveLeftover(fileName);
}

namespace {

QString cleanFolder(const QString &folder)
{
    QString f = QDir::cleanPath(QDir(folder).absolutePath());
    if (!f.endsWith(QLatin1Char('/'))) f += QLatin1Char('/');
    return f;
}

QStringList listFiles(const QString &folder, const QString &skipFolder, bool all)
{
    const QString base = cleanFolder(folder);
    const QString skip = skipFolder.isEmpty() ? QString() : cleanFolder(skipFolder);
    QStringList out;
    QDirIterator it(base, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The skip folder is ignored when it equals the base, so passing the data folder itself
        // does not empty the list. Both paths end in '/', so "zal2/" never matches under "zal/".
        if (!skip.isEmpty() && skip != base && path.startsWith(skip)) continue;
        if (!all && !belongsToBackup(it.fileName())) continue;
        // Links to nothing, pipes and devices hold no data to keep.
        if (!all && !it.fileInfo().isFile()) continue;
        // Stripping the base leaves the relative path with the '/' separators `QDirIterator`
        // gives.
        out << path.mid(base.size());
    }
    out.sort();
    return out;
}

} // namespace

QStringList dataFiles(const QString &folder, const QString &skipFolder) { return listFiles(folder, skipFolder, false); }

QStringList allFiles(const QString &folder) { return listFiles(folder, QString(), true); }

void settleJournals(const QString &folder)
{
    for (const QString &name : allFiles(folder)) {
        if (!name.endsWith(QLatin1String("-journal"), Qt::CaseInsensitive)) continue;
        // `chopped(8)` drops "-journal", so "prodej.db-journal" names the table "prodej.db".
        // Engine journals and journals whose table file is gone are skipped.
        const QString table = QDir(folder).filePath(name.chopped(8));
        if (isEngineFile(QFileInfo(table).fileName()) || !QFileInfo(table).isFile()) continue;
        sqlite3 *db = nullptr;
        // Reading the schema takes the lock under which SQLite rolls a hot journal back.
        if (sqlite3_open_v2(table.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        // The handle is closed whether or not the open succeeded; closing a null handle does
        // nothing.
        sqlite3_close_v2(db);
    }
}

bool tableIsSound(const QString &path)
{
    sqlite3 *db = nullptr;
    bool sound = false;
    // The read-only open keeps the check from changing the file.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
            // A sound table gives exactly one row, "ok". A second row means problems were listed,
            // so `SQLITE_DONE` is required as well.
            sound = text && qstrcmp(text, "ok") == 0 && sqlite3_step(st) == SQLITE_DONE;
        }
        sqlite3_finalize(st);
        // A file that is no table at all opens; reading its schema fails.
        if (sound) sound = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3_close_v2(db);
    return sound;
}

bool fitsArchiveCodePage(const QString &name)
{
    iconv_t cd = iconv_open("CP852", "UTF-8");
    // When the converter cannot be opened, every name passes this test and goes on to packing.
    if (cd == reinterpret_cast<iconv_t>(-1)) return true;   // nothing to judge by
    QByteArray in = name.toUtf8();
    // CP852 uses one byte per character, so this buffer never fills. A failure therefore means a
    // character CP852 lacks, or cut-off UTF-8.
    QByteArray out(in.size() * 4 + 4, '\0');
    char *src = in.data();
    size_t srcLeft = static_cast<size_t>(in.size());
    char *dst = out.data();
    size_t dstLeft = static_cast<size_t>(out.size());
    const bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1) && srcLeft == 0;
    iconv_close(cd);
    return ok;
}

namespace {
bool syncPath(const QString &path, int flags)
{
    // Opening a folder and calling fsync on it makes the creations and renames inside it durable.
    // The result is false if open, fsync or close fails.
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}
} // namespace

bool syncFile(const QString &path) { return syncPath(path, O_RDONLY); }

bool syncFolder(const QString &path) { return syncPath(path, O_RDONLY | O_DIRECTORY); }

} // namespace merkant::backup
