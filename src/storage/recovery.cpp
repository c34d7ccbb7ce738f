#include "storage/recovery.h"

#include "storage/sqlengine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace merkant {

namespace {

const QString kJournal = QStringLiteral("-journal");

// Opening a table and reading its schema plays a hot journal back (or deletes
// a journal that is no longer hot). True when the file could be read.
bool openToRecover(const QString &file)
{
    sqlite3 *c = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &c, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(c, 3000);
        rc = sqlite3_exec(c, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    sqlite3_close(c);
    return rc == SQLITE_OK;
}

// The journals a super-journal names: file names, each ended by a zero byte.
QStringList superJournalChildren(const QString &superJournal)
{
    QFile f(superJournal);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = f.readAll();
    QStringList children;
    for (const QByteArray &name : data.split('\0'))
        if (!name.isEmpty()) children << QFile::decodeName(name);
    return children;
}

// Whether a journal still needs this super-journal: it must be a live journal
// (its header carries the magic number, written only once the journal was
// synced; before that the table files are untouched) and name the
// super-journal (recorded near its end).
bool journalRefersTo(const QString &journal, const QString &superJournal)
{
    QFile f(journal);
    if (!f.open(QIODevice::ReadOnly)) return false;
    static const QByteArray magic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    if (f.read(8) != magic) return false;
    const QByteArray name = QFile::encodeName(QFileInfo(superJournal).fileName());
    const qint64 size = f.size();
    const qint64 tail = std::min<qint64>(size, 64 * 1024);
    f.seek(size - tail);
    return f.read(tail).contains(name);
}

} // namespace

RecoveryReport RecoverTableFiles(const QString &dataFolder)
{
    RecoveryReport report;
    const QDir dir(dataFolder);
    if (!dir.exists()) return report;

    const auto recover = [&report](const QString &table) {
        if (report.recovered.contains(table) || report.failed.contains(table)) return;
        const QFileInfo info(table);
        if (!info.exists()) return;
        if (info.size() == 0) return;   // an interrupted creation; the next creation replaces it
        if (openToRecover(table)) report.recovered << table;
        else report.failed << table;
    };

    // Tables a super-journal names may lie outside the data folder.
    const QStringList superJournals =
        dir.entryList({Database::engineFileName() + QStringLiteral("-mj*")}, QDir::Files | QDir::Hidden);
    for (const QString &name : superJournals) {
        for (const QString &journal : superJournalChildren(dir.filePath(name))) {
            if (journal.endsWith(kJournal) && QFileInfo::exists(journal)) recover(journal.chopped(kJournal.size()));
        }
    }
    const QStringList journals = dir.entryList({QStringLiteral("*-journal")}, QDir::Files | QDir::Hidden);
    for (const QString &name : journals) {
        const QString table = dir.filePath(name.chopped(kJournal.size()));
        if (table.endsWith(QLatin1String("-new"))) continue;
        if (QFileInfo(table).fileName() == Database::engineFileName()) continue;
        recover(table);
    }
    for (const QString &name : superJournals) {
        const QString superJournal = dir.filePath(name);
        bool needed = false;
        for (const QString &journal : superJournalChildren(superJournal))
            needed = needed || (QFileInfo::exists(journal) && journalRefersTo(journal, superJournal));
        if (!needed && QFile::remove(superJournal)) report.removedSuperJournals << superJournal;
    }
    for (const QString &name : dir.entryList({QStringLiteral("*.db-new"), QStringLiteral("*.db-new-journal")},
                                             QDir::Files | QDir::Hidden)) {
        if (QFile::remove(dir.filePath(name))) report.removedLeftovers << dir.filePath(name);
    }
    return report;
}

} // namespace merkant
