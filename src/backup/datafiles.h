#pragma once

// What lies in the data folder and how the backup and the restore treat it:
// the tables and other files that belong to a backup, the engine's own files
// and the tables' journals that never do, and the file-level checks and syncs.

#include <QString>
#include <QStringList>

namespace merkant::backup {

// The engine's main file and its journals, super-journals included
// (".merkant-engine", ".merkant-engine-journal", ".merkant-engine-mj1A2B3C4D").
bool isEngineFile(const QString &fileName);
// A table's rollback or write-ahead journal ("prodej.db-journal", "-wal", "-shm").
bool isJournal(const QString &fileName);
// A leftover of an interrupted pack or unpack of the archive library.
bool isArchiveLeftover(const QString &fileName);
// A file that a backup packs and a restore puts back: not the engine's, not a
// journal, not a leftover.
bool belongsToBackup(const QString &fileName);

// Files under `folder` that belong to a backup, as paths relative to it with
// '/' separators, sorted. Anything under `skipFolder` (a folder inside
// `folder`, e.g. a backup folder the user put there) is left out.
QStringList dataFiles(const QString &folder, const QString &skipFolder = QString());

// Every journal of a table under `folder` that another program run left hot
// is rolled back by opening its table, while any super-journal it names is
// still in place; SQLite then removes the journals and the super-journal.
// Tables that cannot be opened are left as they are.
void settleJournals(const QString &folder);

// The file opens as a table of the engine and passes a quick integrity check.
bool tableIsSound(const QString &path);

// The name can be written in the OEM code page the archives use for names.
bool fitsArchiveCodePage(const QString &name);

// Writes the file's or the folder's data through to disk. False on failure.
bool syncFile(const QString &path);
bool syncFolder(const QString &path);

// Every file under `folder`, relative, '/'-separated, sorted (nothing skipped).
QStringList allFiles(const QString &folder);

} // namespace merkant::backup
