/*
 * Tests restoring backups through the restore dialog: how archives are listed and selected, what a
 * restore puts back and what it leaves alone, and that a failing or interrupted restore changes
 * nothing or is finished at the next start. RestoreTest adds helpers on top of the fixture: backUp
 * writes slot-1 archives, restoreThroughDialog picks items by caption and clicks the restore
 * button, and changedFiles compares two folder pictures. A forked child that dies inside a
 * multi-table commit leaves a hot journal and a super-journal behind, so restores over them can be
 * tested. InterruptedRestoreTest starts a whole Program with every interactive hook stubbed, so
 * that startup runs without a user.
 */
#include "backupfixture.h"

#include "app/program.h"
#include "backup/backupjob.h"
#include "backup/backuplisting.h"
#include "backup/datafiles.h"
#include "backup/registerscreens.h"
#include "backup/restorejob.h"
#include "backup/tobnova_zalohy.h"
#include "storage/sqlengine.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace merkant::test {
namespace {

using backup::RestoreJob;
using backup::Tobnova_zalohy;

class RestoreTest : public BackupFixture {
protected:
    // One backup of the current data into slot 1 (both archives).
    void backUp()
    {
        // The fixture never creates the backup folder, so it is made here before the job writes
        // into it.
        QDir().mkpath(backups());
        backup::BackupJob job(folder(), dm.get(), prompter, clock);
        // A fatal assertion inside a void helper returns only from the helper, so the calling test
        // keeps running and reports the failure afterwards.
        ASSERT_TRUE(job.run({backups(), true, true}, nullptr));
        // Prompts from the backup are dropped, so prompter.last() in the tests sees only what the
        // restore showed.
        prompter.clear();
    }
    // Captions have the form "<name> dne <date>", so a prefix match that includes " dne " keeps
    // "a.zip" from matching a caption of "a.zip.zip". Returns nullptr when no item matches.
    QListWidgetItem *itemOf(QListWidget *list, const QString &name)
    {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().startsWith(name + " dne ")) return list->item(i);
        return nullptr;
    }
    // Selects the archives in the dialog and clicks "Obnovit ze zálohy".
    bool restoreThroughDialog(const QString &database, const QString &data)
    {
        // The dialog uses the fixture's module, whose freeBytes and chooseFolder stubs stand in
        // for the disk and the folder chooser.
        Tobnova_zalohy d(*ctx, module);
        d.show();
        // An empty name leaves that list unselected, so one archive kind can be restored alone.
        QListWidgetItem *db = database.isEmpty() ? nullptr : itemOf(d.ZalDB, database);
        QListWidgetItem *dt = data.isEmpty() ? nullptr : itemOf(d.ZalDT, data);
        // An archive that was asked for but is not listed fails the test instead of quietly
        // restoring less.
        if ((!database.isEmpty() && !db) || (!data.isEmpty() && !dt)) {
            ADD_FAILURE() << "archive not listed";
            return false;
        }
        if (db) db->setSelected(true);
        if (dt) dt->setSelected(true);
        QTest::mouseClick(d.BtnObnovit, Qt::LeftButton);
        // True only when the click made the dialog accept itself; a restore that failed leaves
        // another result code.
        return d.result() == QDialog::Accepted;
    }
    void touch(const QString &path, const QByteArray &content = "x")
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Names that are missing from b or hash differently there, in a's sorted order, followed by
    // names found only in b. Example: a = {x:h1, y:h2} and b = {x:h1, y:h3, z:h4} give ["y", "z"].
    static QStringList changedFiles(const std::map<QString, QByteArray> &a, const std::map<QString, QByteArray> &b)
    {
        QStringList out;
        for (const auto &[name, hash] : a)
            if (!b.count(name) || b.at(name) != hash) out << name;
        for (const auto &[name, hash] : b)
            if (!a.count(name)) out << name;
        return out;
    }
    // Opens the file read-only and needs the first row of SQLite's integrity check to be "ok". A
    // failure to open, prepare or step counts as false, and finalize and close accept the null
    // handles such a failure leaves.
    bool integrityOk(const QString &table)
    {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(table.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *st = nullptr;
        bool ok = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW && qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), "ok") == 0;
        sqlite3_finalize(st);
        sqlite3_close_v2(db);
        return ok;
    }
};

// The seventh character from the end decides the list: in "z_skl_dtb_1.zip" it is 'b', so the file
// is a database archive. For "z_skl_dtt_1.zip" it is 't' and for "abc.zip" it is 'a', and "b.zip"
// has no seventh character, so these three land among the data archives. "jinak.txt" is not a zip
// and is not listed.
TEST_F(RestoreTest, ListingSplitsDatabaseAndDataArchivesBySeventhCharacterFromTheEnd)
{
    QDir().mkpath(backups());
    const QDateTime at(QDate(2026, 3, 4), QTime(7, 8, 9));
    // Each file gets the same fixed modification time, so the captions are predictable.
    for (const char *name : {"z_skl_dtb_1.zip", "z_skl_dtt_1.zip", "z_skl_dtb_2.zip", "abc.zip", "b.zip", "jinak.txt"}) {
        touch(backups() + name);
        QFile f(backups() + name);
        f.open(QIODevice::ReadWrite);
        f.setFileTime(at, QFileDevice::FileModificationTime);
    }
    const backup::BackupListing l = backup::listBackupFiles(backups(), clock.now());
    EXPECT_EQ(l.list.first, QStringList({"z_skl_dtb_1.zip", "z_skl_dtb_2.zip"}));
    EXPECT_EQ(l.list.second, QStringList({"abc.zip", "b.zip", "z_skl_dtt_1.zip"}));
    EXPECT_EQ(l.databaseCaptions.first(), "z_skl_dtb_1.zip dne 04.03.2026 v 7:08:09");
    EXPECT_EQ(l.list.flag, -1);

    Tobnova_zalohy d(*ctx, module);
    EXPECT_EQ(d.ZalDB->count(), 2);
    EXPECT_EQ(d.ZalDT->count(), 3);
    // Restoring stays disabled until an archive is selected.
    EXPECT_FALSE(d.BtnObnovit->isEnabled());
    // Each item remembers its place in its name list whatever the shown order.
    QListWidgetItem *abc = itemOf(d.ZalDT, "abc.zip");
    ASSERT_NE(abc, nullptr);
    abc->setSelected(true);
    EXPECT_EQ(d.selectedData(), "abc.zip");
    EXPECT_EQ(d.Label5->text(), "Záloha: \n" + abc->text());
    EXPECT_TRUE(d.BtnObnovit->isEnabled());
}

// The default backup folder was never created here; choosing a folder that does not exist still
// stores it with a trailing slash and lists nothing.
TEST_F(RestoreTest, AnEmptyOrMissingFolderGivesEmptyLists)
{
    Tobnova_zalohy d(*ctx, module);
    EXPECT_EQ(d.ZalDB->count() + d.ZalDT->count(), 0);
    module.chooseFolder = [](QWidget *, const QString &, const QString &) { return QStringLiteral("/nikde/neni"); };
    QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(d.Edit1->text(), "/nikde/neni/");
    EXPECT_EQ(d.ZalDB->count() + d.ZalDT->count(), 0);
    EXPECT_FALSE(d.BtnObnovit->isEnabled());
}

TEST_F(RestoreTest, ClearingASelectionOrReloadingLeavesNothingChosen)
{
    backUp();
    Tobnova_zalohy d(*ctx, module);
    d.show();
    QListWidgetItem *db = itemOf(d.ZalDB, "z_skl_dtb_1.zip");
    QListWidgetItem *dt = itemOf(d.ZalDT, "z_skl_dtt_1.zip");
    db->setSelected(true);
    dt->setSelected(true);
    dt->setSelected(false);
    // Deselecting the data archive clears only its label; the database selection alone still
    // allows a restore.
    EXPECT_EQ(d.Label5->text(), Tobnova_zalohy::notSelectedText());
    EXPECT_EQ(d.selectedData(), "");
    EXPECT_TRUE(d.BtnObnovit->isEnabled());   // the database archive is still chosen
    dt->setSelected(true);

    struct Case {
        const char *what;
        std::function<void()> reload;
    };
    const Case cases[] = {
        {"default folder", [&] { QTest::mouseClick(d.BtnVychozi, Qt::LeftButton); }},
        {"chosen folder", [&] {
             // The chooser returns the same folder, so the same archives come back, and the
             // selections must still be cleared.
             module.chooseFolder = [&](QWidget *, const QString &, const QString &) { return backups(); };
             QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both archives are selected again in each case, because the previous reload cleared them.
        itemOf(d.ZalDB, "z_skl_dtb_1.zip")->setSelected(true);
        itemOf(d.ZalDT, "z_skl_dtt_1.zip")->setSelected(true);
        c.reload();
        EXPECT_EQ(d.selectedDatabase(), "");
        EXPECT_EQ(d.selectedData(), "");
        EXPECT_EQ(d.Label4->text(), Tobnova_zalohy::notSelectedText());
        EXPECT_EQ(d.Label5->text(), Tobnova_zalohy::notSelectedText());
        EXPECT_FALSE(d.BtnObnovit->isEnabled());
        EXPECT_EQ(d.ZalDB->selectedItems().size() + d.ZalDT->selectedItems().size(), 0);
    }
}

// The safety folder's suffix 20261212_093005 comes from the fixed clock, 2026-12-12 at 09:30:05.
TEST_F(RestoreTest, BackUpChangeRestoreGivesTheOldRowsBack)
{
    addGroup(501, "Před zálohou");
    const QStringList before = groups();
    backUp();
    addGroup(502, "Po záloze");
    dm->db().execute(QStringLiteral("create table '%1nova.db' (a integer)").arg(dataFolder()));   // made after the backup
    ASSERT_NE(groups(), before);

    ASSERT_TRUE(restoreThroughDialog("z_skl_dtb_1.zip", ""));
    EXPECT_EQ(prompter.last()->text, RestoreJob::successText());
    EXPECT_EQ(groups(), before);
    EXPECT_TRUE(QFile::exists(dataFolder() + "nova.db"));   // not in the archive: stays
    // The replaced tables wait in the safety folder; nothing is left staged.
    EXPECT_TRUE(QFile::exists(folder() + "sklady_pred_obnovou_20261212_093005/sklady/skupiny.db"));
    EXPECT_FALSE(QFile::exists(folder() + RestoreJob::stagingFolderName()));
}

// DphZ is 21 in the backup and 25 after it. A data-only restore brings back 21, while the data
// folder, including group 600, stays byte-identical.
TEST_F(RestoreTest, RestoringOnlyTheDataArchiveLeavesTheDataFolderAlone)
{
    settings().setDphZ(21);
    backUp();
    settings().setDphZ(25);
    addGroup(600, "Nová");
    const auto data = folderPicture(dataFolder());
    ASSERT_TRUE(restoreThroughDialog("", "z_skl_dtt_1.zip"));
    EXPECT_EQ(settings().dphZ(), 21);
    EXPECT_EQ(changedFiles(folderPicture(dataFolder()), data), QStringList());
}

TEST_F(RestoreTest, AForeignArchiveAmongTheDataArchivesUnpacksIntoTheProgramFolder)
{
    QTemporaryDir src;
    QDir().mkpath(backups());
    touch(src.filePath("poznamky/ctime.txt"), "ahoj");
    // Run from inside src, so the archive entry is the relative path "poznamky/ctime.txt" and
    // unpacks under the program folder.
    ASSERT_EQ(runTool("zip", {"-q", "-r", backups() + "abc.zip", "poznamky"}, src.path()), 0);
    ASSERT_TRUE(restoreThroughDialog("", "abc.zip"));
    QFile f(folder() + "poznamky/ctime.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "ahoj");
}

TEST_F(RestoreTest, ABadArchiveLeavesTheDataFolderByteIdentical)
{
    addGroup(700, "Záloha");
    backUp();
    addGroup(701, "Pozdější");
    // Leftovers of a run that died: the restore may not touch them either.
    touch(dataFolder() + ".merkant-engine-mj00AA11BB", "sklady/skupiny.db-journal");
    CloseAllDataSets(*dm);

    // The bytes of the good database archive are the base from which the damaged variants are
    // built.
    QFile good(backups() + "z_skl_dtb_1.zip");
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    good.close();
    QTemporaryDir src;
    // A file that starts like an SQLite header but holds no table, so it can be zipped and still
    // fail the table check.
    touch(src.filePath("skupiny.db"), "SQLite format 3 -- but not really a table");

    struct Case {
        const char *what;
        std::function<void(const QString &archive)> make;
    };
    const Case cases[] = {
        {"cut short", [&](const QString &a) { touch(a, bytes.left(bytes.size() / 2)); }},
        {"damaged data", [&](const QString &a) {
             QByteArray b = bytes;
             // XORs every 97th byte from offset 200 up to half the size (200, 297, 394, …). The
             // archive keeps its full length but its contents no longer check out.
             for (qsizetype i = 200; i < b.size() / 2; i += 97) b[i] = char(b[i] ^ 0x5A);
             touch(a, b);
         }},
        {"not a zip", [&](const QString &a) { touch(a, "PK nothing here"); }},
        {"password", [&](const QString &a) {
             QFile::remove(a);
             // Packs the live skupiny.db with the password "tajne", so the archive itself is sound
             // but cannot be read without the password.
             runTool("zip", {"-q", "-P", "tajne", a, "skupiny.db"}, dataFolder());
         }},
        {"table fails its check", [&](const QString &a) {
             QFile::remove(a);
             runTool("zip", {"-q", a, "skupiny.db"}, src.path());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Slot 5 is used so the good slot-1 archives stay available for the later cases and for
        // the data archive.
        const QString archive = backups() + "z_skl_dtb_5.zip";
        c.make(archive);
        const auto program = folderPicture(folder());
        prompter.clear();
        EXPECT_FALSE(restoreThroughDialog("z_skl_dtb_5.zip", "z_skl_dtt_1.zip"));
        ASSERT_NE(prompter.last(), nullptr);
        EXPECT_EQ(prompter.last()->text, RestoreJob::failureText());
        EXPECT_FALSE(prompter.texts().contains(RestoreJob::successText()));
        // Nothing of the program folder changed, the settings file included
        // (its archive is not unpacked after a failed database archive).
        auto after = folderPicture(folder());
        // data/placement.ini is the one file allowed to differ, so it is taken out of both
        // pictures.
        after.erase("data/placement.ini");
        auto expected = program;
        expected.erase("data/placement.ini");
        EXPECT_EQ(changedFiles(expected, after), QStringList());
    }
}

// The engine commits a transaction over several table files through a
// super-journal. A child process dies at the commit point (just before the
// super-journal is deleted): every table file already holds the new pages,
// its journal the old ones, and the super-journal says "not committed".
sqlite3_vfs *g_realVfs = nullptr;
// A copy of the default VFS whose only change is the delete hook.
sqlite3_vfs g_crashVfs;
int crashOnSuperJournalDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    // Deleting any file whose name contains "-mj" ends the child at once with status 0. _exit
    // skips destructors and atexit handlers, so the table files, their journals and the
    // super-journal stay exactly as they are at that moment.
    if (std::strstr(name, "-mj")) _exit(0);
    return g_realVfs->xDelete(g_realVfs, name, syncDir);
}

// The child runs the statements in one transaction on a fresh Database. Exit status 0 means it
// died at the super-journal delete; status 3 means the commit finished or threw. The parent waits
// for the child and accepts only 0.
void dieInsideACommit(const QString &dataFolder, const QStringList &statements)
{
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        g_realVfs = sqlite3_vfs_find(nullptr);
        g_crashVfs = *g_realVfs;
        g_crashVfs.zName = "crash";
        g_crashVfs.xDelete = crashOnSuperJournalDelete;
        // The second argument 1 makes the crash VFS the default, so an engine opened after this
        // that uses the default VFS goes through the hook.
        sqlite3_vfs_register(&g_crashVfs, 1);
        try {
            Database db(dataFolder);
            db.begin();
            for (const QString &s : statements) db.execute(s);
            db.commit();
        } catch (...) {
        }
        _exit(3);   // the commit finished: no crash happened
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the child did not die at the commit point";
}

// 200 rows are backed up. Later work and a dying commit then leave skupiny.db and funkce.db with
// new pages, a hot journal and a super-journal. The restore must give exactly the backed-up rows,
// pass the integrity check and remove both journal files.
TEST_F(RestoreTest, RestoreOverAHotJournalAndASuperJournalGivesExactlyTheBackedUpRows)
{
    for (int i = 0; i < 200; ++i) addGroup(1000 + i, QStringLiteral("Skupina zálohovaná %1").arg(i));
    dm->db().execute(QStringLiteral("insert into '%1funkce.db' (id, funkce) values (1, 'Vedoucí')").arg(dataFolder()));
    const QStringList backedUp = groups();
    backUp();
    // Work after the backup: the pages the dying commit journals differ from the backup's.
    dm->db().execute(QStringLiteral("update '%1skupiny.db' set skupina = 'Přejmenovaná ' || skupina").arg(dataFolder()));
    for (int i = 0; i < 100; ++i) addGroup(3000 + i, QStringLiteral("Skupina pozdější %1").arg(i));
    // The dying commit needs an engine of its own, separate from the one the fixture used so far.
    startData();   // the program that will die: its own engine
    CloseAllDataSets(*dm);
    dieInsideACommit(dataFolder(), {QStringLiteral("update '%1skupiny.db' set skupina = 'Rozepsaná ' || skupina").arg(dataFolder()),
                                    QStringLiteral("delete from '%1skupiny.db' where id > 1100").arg(dataFolder()),
                                    QStringLiteral("update '%1funkce.db' set funkce = 'Rozepsaná'").arg(dataFolder())});
    ASSERT_TRUE(QFile::exists(dataFolder() + "skupiny.db-journal"));
    // The super-journal is a hidden file in the data folder, so QDir::Hidden is needed to see it.
    ASSERT_FALSE(QDir(dataFolder()).entryList({".merkant-engine-mj*"}, QDir::Files | QDir::Hidden).isEmpty());

    // A fresh engine, as after a restart, finds the hot journal and super-journal on disk.
    startData();
    CloseAllDataSets(*dm);
    ASSERT_TRUE(restoreThroughDialog("z_skl_dtb_1.zip", ""));
    EXPECT_EQ(groups(), backedUp);
    EXPECT_TRUE(integrityOk(dataFolder() + "skupiny.db"));
    EXPECT_TRUE(integrityOk(dataFolder() + "funkce.db"));
    EXPECT_FALSE(QFile::exists(dataFolder() + "skupiny.db-journal"));
    EXPECT_TRUE(QDir(dataFolder()).entryList({".merkant-engine-mj*"}, QDir::Files | QDir::Hidden).isEmpty());
    // A fresh engine, as at the next start, reads the same.
    startData();
    EXPECT_EQ(groups(), backedUp);
}

// pozdni.db is not in the archive, so the restore leaves it in place. Its half-committed change (a
// = 2) must be rolled back from its journal before the super-journal is deleted; otherwise the row
// would stay at 2.
TEST_F(RestoreTest, TablesTheArchiveLacksAreRolledBackWholeBeforeTheirSuperJournalGoes)
{
    backUp();   // without the table "pozdni.db"
    dm->db().execute(QStringLiteral("create table '%1pozdni.db' (a integer)").arg(dataFolder()));
    dm->db().execute(QStringLiteral("insert into '%1pozdni.db' (a) values (1)").arg(dataFolder()));
    CloseAllDataSets(*dm);
    dieInsideACommit(dataFolder(), {QStringLiteral("update '%1pozdni.db' set a = 2").arg(dataFolder()),
                                    QStringLiteral("update '%1skupiny.db' set skupina = 'x'").arg(dataFolder())});
    startData();
    CloseAllDataSets(*dm);
    ASSERT_TRUE(restoreThroughDialog("z_skl_dtb_1.zip", ""));
    const ResultSet rows = dm->db().query(QStringLiteral("select a from '%1pozdni.db'").arg(dataFolder()));
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(rows.valueAt(0, 0).toInt(), 1);   // the interrupted change never happened
    EXPECT_TRUE(integrityOk(dataFolder() + "pozdni.db"));
}

// The restore is stopped after the replaced tables left the data folder and
// before the restored ones came in. The next start of the program completes
// it: the restored data come in whole.
class InterruptedRestoreTest : public RestoreTest {
protected:
    std::unique_ptr<Program> program;
    void TearDown() override
    {
        // The program goes first, then the objects it scheduled with deleteLater are destroyed,
        // and only then does the base teardown reset the fixture's engine and context.
        program.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RestoreTest::TearDown();
    }
    // Keeps startup non-interactive: the registry file lives in the temporary folder, there is no
    // hold and no splash, the password prompt declines and opening a URL does nothing.
    StartupOptions options()
    {
        StartupOptions o;
        o.programFolder = folder();
        o.prompter = &prompter;
        o.clock = &clock;
        o.registryFile = dir.filePath("registry/Skl.conf");
        o.holdSeconds = 0;
        o.showSplash = false;
        o.askPassword = [](QString *) { return false; };
        o.openUrl = [](const QUrl &) {};
        return o;
    }
};

TEST_F(InterruptedRestoreTest, TheNextStartCompletesTheRestore)
{
    addGroup(801, "V záloze");
    const QStringList backedUp = groups();
    backUp();
    addGroup(802, "Po záloze");
    const QStringList changed = groups();

    // Throwing from afterMovingOut stops the restore after the old tables have left the data
    // folder and before the restored ones are moved in.
    module.prepareRestore = [](RestoreJob &job) { job.afterMovingOut = [] { throw std::runtime_error("power cut"); }; };
    EXPECT_FALSE(restoreThroughDialog("z_skl_dtb_1.zip", "z_skl_dtt_1.zip"));
    EXPECT_EQ(prompter.texts(), QStringList{RestoreJob::failureText()});
    EXPECT_FALSE(QFile::exists(dataFolder() + "skupiny.db"));   // stopped midway indeed
    EXPECT_TRUE(QFile::exists(folder() + RestoreJob::stagingFolderName() + "/sklady/skupiny.db"));
    // Only the Program's own engine may touch the data folder from here on.
    ctx.reset();
    dm.reset();

    prompter.clear();
    // The fixed clock gives the completed restore the same safety-folder suffix as a restore that
    // finished normally.
    program = std::make_unique<Program>(options());
    ASSERT_TRUE(program->start());
    ASSERT_FALSE(prompter.shown().empty());
    EXPECT_TRUE(prompter.shown().front().text.startsWith("Obnova dat ze zálohy byla přerušena a nyní byla dokončena."));
    DataSet &q = *program->dataModule()->Qpom2;
    q.setSql(QStringLiteral("select skupina from '%1skupiny.db' order by id").arg(dataFolder()));
    q.open();
    QStringList now;
    for (q.first(); !q.eof(); q.next()) now << q.text(0);
    q.close();
    EXPECT_EQ(now, backedUp);
    EXPECT_NE(now, changed);
    EXPECT_TRUE(integrityOk(dataFolder() + "skupiny.db"));
    EXPECT_FALSE(QFile::exists(folder() + RestoreJob::stagingFolderName()));
    EXPECT_TRUE(QFile::exists(folder() + "sklady_pred_obnovou_20261212_093005/sklady/skupiny.db"));
}

// A staging folder that was never marked as checked is discarded at startup, and the old data
// stay; "napůl" is not even a table.
TEST_F(InterruptedRestoreTest, ARestoreCutShortBeforeItsCheckLeavesTheOldData)
{
    addGroup(901, "Stará");
    const QStringList old = groups();
    // What a restore killed while unpacking leaves: a staging folder without its mark.
    touch(folder() + RestoreJob::stagingFolderName() + "/sklady/skupiny.db", "napůl");
    ctx.reset();
    dm.reset();
    program = std::make_unique<Program>(options());
    ASSERT_TRUE(program->start());
    EXPECT_FALSE(QFile::exists(folder() + RestoreJob::stagingFolderName()));
    DataSet &q = *program->dataModule()->Qpom2;
    q.setSql(QStringLiteral("select skupina from '%1skupiny.db' order by id").arg(dataFolder()));
    q.open();
    QStringList now;
    for (q.first(); !q.eof(); q.next()) now << q.text(0);
    EXPECT_EQ(now, old);
}

TEST_F(InterruptedRestoreTest, QuittingShowsTheBackupDialogAndNezalohovatEnds)
{
    // With these two settings, closing the main window shows the backup dialog (its Tag is 1)
    // instead of closing at once.
    settings().setEchoClose(true);
    settings().setEchoCloseKlasic(false);
    ctx.reset();
    dm.reset();
    program = std::make_unique<Program>(options());
    std::shared_ptr<backup::BackupModule> shown;
    // The program's own backup command, with a dialog runner that answers for the user.
    shown = backup::registerBackupScreens(program->screens());
    struct Case {
        const char *button;
        bool ends;
    };
    ASSERT_TRUE(program->start());
    for (const Case c : {Case{"BtnNeukoncit", false}, Case{"BtnZalohovat", true}}) {
        SCOPED_TRACE(c.button);
        int runs = 0;
        // The runner clicks the case's button and returns the dialog's result, which decides
        // whether the close event is accepted.
        shown->runDialog = [&](QDialog &d) {
            ++runs;
            EXPECT_EQ(d.property("Tag").toInt(), 1);
            d.show();
            d.close();   // the close box does nothing here
            EXPECT_TRUE(d.isVisible());
            QTest::mouseClick(d.findChild<QPushButton *>(c.button), Qt::LeftButton);
            return d.result();
        };
        // sendEvent delivers the event synchronously, so isAccepted reflects the main window's
        // decision right after the call. BtnZalohovat makes a backup and lets the program end;
        // BtnNeukoncit keeps it running.
        QCloseEvent e;
        QCoreApplication::sendEvent(program->mainWindow(), &e);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(e.isAccepted(), c.ends);
    }
    EXPECT_TRUE(QFile::exists(backups() + "z_skl_dtb_1.zip"));
}

} // namespace
} // namespace merkant::test
