/*
 * Carries out a backup restore in two phases, with a marker file in the staging folder dividing
 * them. stage() empties and refills the staging folder from the chosen archives, drops files that
 * do not belong to a backup, checks each .db table and syncs everything. run() then writes the
 * marker, which holds the safety folder name, and calls moveIn to move the replaced files and
 * their journals out and the staged files in. At start-up, finishInterruptedRestore reads the same
 * marker: with a valid one it repeats moveIn, and without one it deletes the staging folder.
 */
#include "backup/restorejob.h"

#include "backup/datafiles.h"
#include "backup/zalpakcall.h"
#include "storage/clock.h"
#include "storage/datamodule.h"
#include "storage/dberror.h"
#include "storage/paths.h"
#include "storage/prompter.h"
#include "storage/services.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QSaveFile>

#include <cstdio>
#include <set>

namespace merkant::backup {

namespace {

// Name of the commit marker inside the staging folder; its content is the safety folder name
// relative to the program folder, and while it exists the staged files are due to be moved in.
const QString kMarker = QStringLiteral(".obnova_pripravena");

// Appends a slash even to an empty string, so callers can join names directly onto the result.
QString withSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

// Thrown to abort run() or moveIn at any step; run() catches it as std::exception, so its text
// reaches only the debug warning.
class Failed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Creates the target's parent folder first; a failed rename throws Failed, which stops the whole
// moveIn pass and leaves the source where it was.
void moveFile(const QString &from, const QString &to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw Failed("cannot move " + from.toStdString());
}

// A free name in the safety folder (a second file of one name gets ".1", ".2", ...).
QString freeName(const QString &path)
{
    // Example: if "a.db" and "a.db.1" exist, the loop tries "a.db.1", then returns "a.db.2"; the
    // number is always appended to the original path, not stacked.
    QString candidate = path;
    for (int n = 1; QFileInfo::exists(candidate); ++n) candidate = path + QLatin1Char('.') + QString::number(n);
    return candidate;
}

void syncFolders(const std::set<QString> &folders)
{
    // The std::set gives each folder exactly one syncFolder call, however many files were moved
    // into it.
    for (const QString &f : folders) syncFolder(f);
}

// Moves the staged files into the program folder; what they replace goes to
// the safety folder first, with the tables' journals. Safe to run again
// after it was cut short: files already moved in have left the staging folder.
void moveIn(const QString &program, const QString &stage, const QString &safety,
            const std::function<void()> &afterMovingOut)
{
    // Names are relative to the staging folder; the marker is taken out of the list so it never
    // lands in the program folder.
    QStringList staged = allFiles(stage);
    staged.removeAll(kMarker);
    std::set<QString> touched;

    // Stale super-journals and the engine's own journal: no journal of a
    // replaced table may find them again.
    const QString data = program + QStringLiteral("sklady/");
    // Hidden files are listed too; every file isEngineFile accepts, except .merkant-engine in any
    // letter case, goes to the safety folder's sklady/ subfolder.
    for (const QString &name : QDir(data).entryList(QDir::Files | QDir::Hidden)) {
        if (isEngineFile(name) && name.compare(QLatin1String(".merkant-engine"), Qt::CaseInsensitive) != 0) {
            moveFile(data + name, freeName(safety + QStringLiteral("sklady/") + name));
            touched.insert(data);
        }
    }
    // First pass: each staged name's current file and its -journal, -wal and -shm companions move
    // to the safety folder under the same relative name, so no old journal stays beside a new
    // table.
    for (const QString &name : staged) {
        const QString target = resolvePath(program + name);
        for (const char *suffix : {"", "-journal", "-wal", "-shm"}) {
            const QString old = target + QLatin1String(suffix);
            if (!QFileInfo::exists(old)) continue;
            moveFile(old, freeName(safety + name + QLatin1String(suffix)));
            touched.insert(QFileInfo(old).absolutePath());
        }
    }
    // Synced before the hook runs and before anything moves in, so a stop at the hook finds the
    // moves-out complete.
    syncFolders(touched);
    if (afterMovingOut) afterMovingOut();

    // Second pass: a target still present is moved aside too. On a rerun, names already moved in
    // are gone from the staging folder, so allFiles no longer lists them.
    for (const QString &name : staged) {
        const QString target = resolvePath(program + name);
        if (QFileInfo::exists(target)) moveFile(target, freeName(safety + name));
        moveFile(stage + name, target);
        touched.insert(QFileInfo(target).absolutePath());
    }
    syncFolders(touched);
    // The marker goes only after everything is synced in place; dying before this makes the next
    // start repeat moveIn with whatever is still staged.
    QFile::remove(stage + kMarker);
    QDir(stage).removeRecursively();
    syncFolder(program);
}

} // namespace

// Stored with a trailing slash because every path below is built by appending names to it.
RestoreJob::RestoreJob(const QString &programFolder, TDM *dm, Prompter &prompter, const Clock &clock)
    : m_programFolder(withSlash(programFolder)), m_dm(dm), m_prompter(prompter), m_clock(clock)
{
}

QString RestoreJob::failureText()
{
    return QStringLiteral("** !! POZOR !! **\r\n\nDošlo k chybě v obnovování ze záložních souborů !\r\n"
                          "Pravděpodobně jsou poškozeny.");
}

// Unpacks the database archive into the stage's sklady subfolder and the data archive into its
// root, then filters and checks. Any false return leaves the staging folder for run() to delete.
bool RestoreJob::stage(const RestoreChoice &choice, const QString &stage, QProgressBar *gauge)
{
    QDir(stage).removeRecursively();
    if (!QDir().mkpath(stage)) return false;
    {
        // Scoped so the destructor resets the message handler before the checks below run.
        ZalpakCall call(&m_prompter);
        if (!choice.databaseArchive.isEmpty()
            && !call.unpack(choice.databaseArchive, stage + QStringLiteral("sklady"), gauge, QString()))
            return false;
        if (!choice.dataArchive.isEmpty() && !call.unpack(choice.dataArchive, stage, gauge, QString())) return false;
    }
    // The engine's files and any journal never come back from a backup.
    for (const QString &name : allFiles(stage))
        if (!belongsToBackup(QFileInfo(name).fileName()) || name == kMarker) QFile::remove(stage + name);
    std::set<QString> folders{stage};
    for (const QString &name : allFiles(stage)) {
        const QString path = stage + name;
        // One unsound .db table (suffix matched in any case) rejects the whole restore before
        // anything is committed.
        if (name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive) && !tableIsSound(path)) return false;
        if (!syncFile(path)) return false;
        folders.insert(QFileInfo(path).absolutePath());
    }
    syncFolders(folders);
    return true;
}

// Order: refuse during a transaction, close data sets and release table files, finish any earlier
// restore, stage and check, settle journals, name the safety folder, write the marker, move in.
// committed decides whether a failure deletes or keeps the staging folder.
bool RestoreJob::run(const RestoreChoice &choice, QProgressBar *gauge)
{
    // Nothing chosen returns false without any message.
    if (choice.databaseArchive.isEmpty() && choice.dataArchive.isEmpty()) return false;
    const QString stageFolder = m_programFolder + stagingFolderName() + QLatin1Char('/');
    bool committed = false;
    try {
        if (m_dm) {
            if (m_dm->db().transactionDepth() > 0) throw Failed("transaction");
            CloseAllDataSets(*m_dm);
            m_dm->db().releaseFiles();
        }
        // With no prompter this runs silently; if it cannot finish, its marker stays and the check
        // below stops this run.
        finishInterruptedRestore(m_programFolder, nullptr);
        if (QFileInfo::exists(stageFolder + kMarker)) {
            committed = true;   // an earlier restore still waits to be completed: keep it
            throw Failed("earlier restore");
        }
        if (!stage(choice, stageFolder, gauge)) throw Failed("archive");

        // Journals left by a run that died in a commit are settled while their
        // super-journal is still there, so tables that stay are whole too.
        settleJournals(m_programFolder + QStringLiteral("sklady/"));
        // The folder is sklady_pred_obnovou_ plus a yyyyMMdd_HHmmss stamp; while that name is
        // taken, _2, _3 and so on are appended.
        const QString stamp = m_clock.now().toString(QStringLiteral("yyyyMMdd_HHmmss"));
        m_safety = QStringLiteral("sklady_pred_obnovou_") + stamp;
        for (int n = 2; QFileInfo::exists(m_programFolder + m_safety); ++n)
            m_safety = QStringLiteral("sklady_pred_obnovou_%1_%2").arg(stamp).arg(n);

        // From here on the restore is completed, now or at the next start.
        QSaveFile marker(stageFolder + kMarker);
        // QSaveFile writes to a temporary file and renames it on commit, so the marker either
        // holds the whole name or does not exist at all.
        if (!marker.open(QIODevice::WriteOnly) || marker.write(m_safety.toUtf8()) < 0 || !marker.commit())
            throw Failed("marker");
        syncFile(stageFolder + kMarker);
        syncFolder(stageFolder);
        // From here a failure keeps the stage and marker, so the next start completes the move.
        committed = true;
        moveIn(m_programFolder, stageFolder, m_programFolder + m_safety + QLatin1Char('/'), afterMovingOut);
    } catch (const std::exception &e) {
        // The user always gets the same failure text; the exception text is shown only when
        // ZALPAK_DEBUG is set.
        if (qEnvironmentVariableIsSet("ZALPAK_DEBUG")) qWarning("restore: %s", e.what());
        if (!committed) QDir(stageFolder).removeRecursively();
        if (gauge) gauge->setValue(0);
        m_prompter.message(failureText(), QStringLiteral("Varování"), Prompter::Icon::Warning, Prompter::Ok);
        return false;
    }
    if (gauge) gauge->setValue(0);
    QApplication::beep();
    m_prompter.message(successText(), QString(), Prompter::Icon::Information, Prompter::Ok);
    return true;
}

// No staging folder means nothing to do. A stage without a readable marker, or with a bad name in
// it, is deleted. Otherwise moveIn runs with no hook, and if it throws, stage and marker both stay
// so the next start tries again.
bool finishInterruptedRestore(const QString &programFolder, Prompter *prompter)
{
    const QString program = withSlash(programFolder);
    const QString stage = program + RestoreJob::stagingFolderName() + QLatin1Char('/');
    if (!QFileInfo(stage).isDir()) return false;
    QFile marker(stage + kMarker);
    if (!marker.open(QIODevice::ReadOnly)) {
        // Cut short before the check ended: the data folder was not touched.
        QDir(stage).removeRecursively();
        return false;
    }
    const QString safety = QString::fromUtf8(marker.readAll()).trimmed();
    marker.close();
    // The name must be non-empty, contain no slash and not start with a dot, so the safety folder
    // is a direct child of the program folder and cannot be "." or "..".
    if (safety.isEmpty() || safety.contains(QLatin1Char('/')) || safety.startsWith(QLatin1Char('.'))) {
        QDir(stage).removeRecursively();
        return false;
    }
    try {
        moveIn(program, stage, program + safety + QLatin1Char('/'), {});
    } catch (const std::exception &) {
        if (prompter)
            prompter->message(QStringLiteral("** !! POZOR !! **\r\n\nPřerušenou obnovu dat ze zálohy nelze dokončit.\r\n"
                                             "Obnovené soubory jsou ve složce %1, původní ve složce %2.")
                                  .arg(QDir::toNativeSeparators(stage), QDir::toNativeSeparators(program + safety)),
                              QStringLiteral("Varování"), Prompter::Icon::Warning, Prompter::Ok);
        return false;
    }
    if (prompter)
        prompter->message(QStringLiteral("Obnova dat ze zálohy byla přerušena a nyní byla dokončena.\r\n"
                                         "Původní soubory jsou ve složce %1.")
                              .arg(QDir::toNativeSeparators(program + safety)),
                          QString(), Prompter::Icon::Information, Prompter::Ok);
    return true;
}

} // namespace merkant::backup
