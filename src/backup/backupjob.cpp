/*
 * Makes one numbered backup in a fixed order. `run` checks the folder, reads the next slot from
 * the settings, deletes leftovers of killed packs, packs the database archive and the data
 * archive, and only then writes the record to setup.ini. Each pack first lets `refuseUnpackable`
 * screen the file names and then goes through `packList`, which enters the working folder so the
 * relative names resolve against it. Pack failures report their own message and return false.
 * Thrown exceptions (an open transaction, an unwritten setup.ini) end in the general failure text.
 */
#include "backup/backupjob.h"

#include "backup/datafiles.h"
#include "backup/zalpakcall.h"
#include "storage/clock.h"
#include "storage/czechformat.h"
#include "storage/datamodule.h"
#include "storage/dberror.h"
#include "storage/inifile.h"
#include "storage/paths.h"
#include "storage/prompter.h"
#include "storage/services.h"
#include "storage/settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QTemporaryDir>

namespace merkant::backup {

namespace {

// The working folder for the duration of a call; listed files are named from it.
class WorkingFolder {
public:
    // The destructor returns to the previous folder even when packing throws. When the folder
    // cannot be entered, `ok()` is false and callers skip packing.
    explicit WorkingFolder(const QString &folder) : m_previous(QDir::currentPath()) { m_ok = QDir::setCurrent(folder); }
    ~WorkingFolder() { QDir::setCurrent(m_previous); }
    bool ok() const { return m_ok; }

private:
    QString m_previous;
    bool m_ok = false;
};

// Callers append archive names directly, so "C:/zal" has to become "C:/zal/".
QString withSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

// A listed name is read by the library as a file mask; brackets, stars and
// question marks in a real name are escaped so that they match themselves.
QString asMask(const QString &name)
{
    // Names without *, ? or [ are returned as they stand, backslashes included. Otherwise each of
    // the five characters gets a backslash, so "a[1].db" becomes "a\[1\].db".
    static const QString special = QStringLiteral("*?[]\\");
    if (!name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?')) && !name.contains(QLatin1Char('[')))
        return name;
    QString out;
    for (const QChar c : name) {
        if (special.contains(c)) out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

} // namespace

BackupJob::BackupJob(const QString &programFolder, TDM *dm, Prompter &prompter, const Clock &clock)
    : m_programFolder(withSlash(programFolder)), m_dm(dm), m_prompter(prompter), m_clock(clock)
{
}

QString BackupJob::missingFolderText()
{
    return QStringLiteral("** !! POZOR !! **\r\n\nZadané umístění zálohy neexistuje, změňte jej !");
}

QString BackupJob::failureText()
{
    return QStringLiteral("** !! POZOR !! **\r\n\nDošlo k chybě v zálohování !\r\n"
                          "Pravděpodobně neexistuje některý z adresářů umístění zálohy.");
}

// The emptiness test uses `choice.folder` before the slash is added, because `withSlash("")` gives
// "/", which is a directory.
bool BackupJob::run(const BackupChoice &choice, QProgressBar *gauge)
{
    const QString folder = withSlash(choice.folder);
    if (choice.folder.isEmpty() || !QFileInfo(folder).isDir()) {
        m_prompter.message(missingFolderText(), QStringLiteral("Varování"), Prompter::Icon::Error, Prompter::Ok);
        return false;
    }
    // `DbError` from the transaction check or from the setup.ini write lands in the catch below. A
    // pack that returns false has already shown its own message, so it returns without the failure
    // text.
    try {
        const Settings settings(m_programFolder);
        const int slot = settings.nextZalSlot();
        if (gauge) gauge->setValue(0);
        removeLeftovers(folder);
        // Each archive replaces the one of the same number only once it is complete.
        if (choice.database && !packDatabase(folder + databaseArchive(slot), gauge)) return false;
        if (choice.data && !packData(folder + dataArchive(slot), gauge)) return false;

        // The record (folder, slot, date, time and "1"/"0" for each archive kind) is written only
        // after every requested archive is complete.
        const QDateTime now = m_clock.now();
        IniFile ini = settings.iniFile(SettingFile::Setup);
        const bool recorded = ini.writeStrings(QString::fromLatin1(setting::SubDir.section),
                                               {{QString::fromLatin1(setting::SubDir.key), folder},
                                                {QString::fromLatin1(setting::NumZal.key), QString::number(slot)},
                                                {QString::fromLatin1(setting::ZalDate.key), cz::formatDate(now.date())},
                                                {QString::fromLatin1(setting::ZalTime.key), cz::formatTime(now.time())},
                                                {QString::fromLatin1(setting::ZalDtbFile.key), choice.database ? QStringLiteral("1") : QStringLiteral("0")},
                                                {QString::fromLatin1(setting::ZalDtFile.key), choice.data ? QStringLiteral("1") : QStringLiteral("0")}});
        if (!recorded) throw DbError(QStringLiteral("setup.ini"));
    } catch (const std::exception &) {   // DbError included
        if (gauge) gauge->setValue(0);
        m_prompter.message(failureText(), QStringLiteral("Varování"), Prompter::Icon::Warning, Prompter::Ok);
        return false;
    }
    // The beep and the success text come only when no exception was thrown and each requested pack
    // succeeded.
    QApplication::beep();
    m_prompter.message(successText(), QString(), Prompter::Icon::Information, Prompter::Ok);
    return true;
}

// The mask narrows the search to hidden names such as ".z_skl_dtb_3.zip.Ab12Cd".
// `isArchiveLeftover` still has to confirm the six-character suffix before anything is deleted.
void BackupJob::removeLeftovers(const QString &folder)
{
    // A backup killed while packing leaves the library's hidden temporary archive.
    const QStringList names = QDir(folder).entryList({QStringLiteral(".z_skl_dt?_*.zip.*")}, QDir::Files | QDir::Hidden);
    for (const QString &name : names)
        if (isArchiveLeftover(name)) QFile::remove(folder + name);
}

// An open transaction throws, which `run` reports as a failure. Otherwise the data sets are closed
// and the engine's files released, so no table is held open while it is packed.
bool BackupJob::packDatabase(const QString &archive, QProgressBar *gauge)
{
    const QString dataFolder = m_programFolder + QStringLiteral("sklady/");
    if (m_dm) {
        if (m_dm->db().transactionDepth() > 0) throw DbError(QStringLiteral("transaction"));
        CloseAllDataSets(*m_dm);
        m_dm->db().releaseFiles();
    }
    // The data folder is created if missing, so that entering it in `packList` can succeed.
    QDir().mkpath(dataFolder);
    // A journal left by a run that died in a commit is rolled back first, so
    // every packed table is whole; journals and the engine's files stay out.
    settleJournals(dataFolder);
    // The archive's own folder is passed as the skip folder, so a backup folder placed inside the
    // data folder is not packed into itself.
    const QStringList names = dataFiles(dataFolder, QFileInfo(archive).absolutePath());
    if (refuseUnpackable(dataFolder, names)) return false;
    return packList(dataFolder, archive, names, gauge);
}

bool BackupJob::packData(const QString &archive, QProgressBar *gauge)
{
    // Only the setup file is packed, named relative to the program folder. When it is missing the
    // list is empty and the pack is still attempted.
    const QString setup = Settings(m_programFolder).filePath(SettingFile::Setup);
    QStringList names;
    if (QFileInfo(setup).isFile()) names << QDir(m_programFolder).relativeFilePath(setup);
    if (refuseUnpackable(m_programFolder, names)) return false;
    return packList(m_programFolder, archive, names, gauge);
}

bool BackupJob::packList(const QString &workingFolder, const QString &archive, const QStringList &names,
                         QProgressBar *gauge)
{
    QStringList masks;
    for (const QString &n : names) masks << asMask(n);
    ZalpakCall call(&m_prompter);
    bool ok = false;
    {
        WorkingFolder cwd(workingFolder);
        ok = cwd.ok() && call.pack(0, archive, &masks, QString(), QString(), gauge);
    }
    if (!ok) {
        // The library's messages are joined with CRLF. When it gave none, just "Chyba" is shown.
        const QString text = call.messages().isEmpty() ? QStringLiteral("Chyba") : call.messages().join(QStringLiteral("\r\n"));
        m_prompter.message(text, QStringLiteral("Chyba"), Prompter::Icon::Error, Prompter::Ok);
    }
    return ok;
}

// The tests run in order (masked length, then readability, then code page), so each name lands in
// at most one list.
bool BackupJob::refuseUnpackable(const QString &folder, const QStringList &names)
{
    QStringList unreadable, tooLong, badName;
    QStringList doubtful;
    for (const QString &n : names) {
        if (!ZalpakCall::fitsShortString(asMask(n))) tooLong << n;
        else if (!QFile(QDir(folder).filePath(n)).open(QIODevice::ReadOnly)) unreadable << n;
        else if (!fitsArchiveCodePage(n)) doubtful << n;
    }
    // Whether a name outside the code page can be stored is the library's
    // call: each doubtful name is tried on an empty file of the same name.
    if (!doubtful.isEmpty()) {
        // The temporary folder is removed when `probe` goes out of scope. Parent folders are
        // created for names holding '/'. The probe pack uses mode 2 and a null prompter so that it
        // shows nothing.
        QTemporaryDir probe;
        for (const QString &n : doubtful) {
            const QString path = probe.filePath(n);
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            bool ok = f.open(QIODevice::WriteOnly);
            f.close();
            if (ok) {
                ZalpakCall quiet(nullptr);
                WorkingFolder cwd(probe.path());
                const QStringList one{asMask(n)};
                ok = cwd.ok() && quiet.pack(2, probe.filePath(QStringLiteral("zkouska.zip")), &one, QString(), QString(), nullptr);
            }
            if (!ok) badName << n;
        }
        ZalpakCall restoreHandler(&m_prompter);
    }
    // When every name passes, false lets packing go on.
    if (unreadable.isEmpty() && tooLong.isEmpty() && badName.isEmpty()) return false;

    // The message lists bad names first, then too-long ones, then unreadable ones, under the
    // native form of the folder path.
    const QString shownFolder = QDir::toNativeSeparators(QDir(folder).absolutePath());
    QStringList lines;
    lines << QStringLiteral("Záloha nebyla provedena, tyto soubory ve složce %1 do ní nelze uložit:").arg(shownFolder);
    for (const QString &n : badName)
        lines << QStringLiteral("%1 – název obsahuje znaky, které archiv neumí zapsat").arg(n);
    for (const QString &n : tooLong) lines << QStringLiteral("%1 – název je příliš dlouhý").arg(n);
    for (const QString &n : unreadable) lines << QStringLiteral("%1 – soubor nelze přečíst").arg(n);
    lines << QString() << QStringLiteral("Soubory přejmenujte nebo přesuňte jinam a zálohujte znovu.");
    m_prompter.message(QStringLiteral("Chyba\r\n\n") + lines.join(QStringLiteral("\r\n")), QStringLiteral("Chyba"),
                       Prompter::Icon::Error, Prompter::Ok);
    return true;
}

} // namespace merkant::backup
