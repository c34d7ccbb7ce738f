/*
 * Exercises the warehouse backup dialog and the backup job it starts, through a fixture that
 * supplies a context, a module with a replaceable folder chooser, a prompter that records
 * messages, a fixed clock and a data folder. Backups rotate through numbered slots 1 to 6. Each
 * slot gets a database archive and a data archive, and the settings record the last slot, folder,
 * date, time and the two check boxes. Tests press the dialog's buttons instead of calling the job,
 * then inspect the archives with the unzip tool.
 */
#include "backupfixture.h"

#include "backup/backupjob.h"
#include "backup/backuplisting.h"
#include "backup/tzalohovani_skladu.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

namespace merkant::test {
namespace {

using backup::BackupJob;
using backup::Tzalohovani_skladu;

class BackupTest : public BackupFixture {
protected:
    // Opens the dialog in menu mode, clicks "Zálohovat" and reports whether it closed.
    bool backUpThroughDialog(bool database = true, bool data = true)
    {
        // The last argument 0 opens the dialog in menu mode; 1 opens it in quitting mode.
        Tzalohovani_skladu d(*ctx, module, 0);
        d.ZalUs0->setChecked(database);
        d.ZalUs1->setChecked(data);
        d.show();
        // The result is Accepted only when the backup finished and the dialog closed itself.
        QTest::mouseClick(d.BtnZalohovat, Qt::LeftButton);
        return d.result() == QDialog::Accepted;
    }
};

TEST_F(BackupTest, SlotsRunFromOneToSixThenReuseOne)
{
    ASSERT_FALSE(QFile::exists(backups()));
    {
        Tzalohovani_skladu d(*ctx, module, 0);
        EXPECT_TRUE(QFileInfo(backups()).isDir());   // the default folder is made when the dialog opens
        EXPECT_EQ(d.ZalNums->text(), "1");             // nothing recorded yet
        EXPECT_EQ(d.Edit1->text(), backups());
    }
    for (int run = 1; run <= 7; ++run) {
        SCOPED_TRACE(run);
        // Run 1 to 6 map to slots 1 to 6. Run 7 gives (6 % 6) + 1 = 1, reusing the first slot.
        const int slot = (run - 1) % 6 + 1;
        // A distinct group per run lets archives be told apart. Group 107 exists only from run 7
        // onward, so finding it in slot 1's archive proves the reuse.
        addGroup(100 + run, QStringLiteral("Skupina %1").arg(run));
        prompter.clear();
        ASSERT_TRUE(backUpThroughDialog());
        EXPECT_EQ(prompter.last()->text, BackupJob::successText());
        EXPECT_EQ(settings().numZal(), slot);
        EXPECT_TRUE(QFile::exists(backups() + BackupJob::databaseArchive(slot)));
        EXPECT_TRUE(QFile::exists(backups() + BackupJob::dataArchive(slot)));
    }
    // The seventh backup replaced the first one's archives and left the others.
    EXPECT_EQ(QDir(backups()).entryList({"*.zip"}, QDir::Files).size(), 12);
    QTemporaryDir out;
    ASSERT_EQ(runTool("unzip", {"-q", backups() + "z_skl_dtb_1.zip", "-d", out.path()}), 0);
    EXPECT_TRUE(folderPicture(out.path()).count("skupiny.db"));
    Database db;
    const ResultSet rows = db.query(QStringLiteral("select count(*) from '%1/skupiny.db' where id = 107").arg(out.path()));
    EXPECT_EQ(rows.valueAt(0, 0).toInt(), 1);
    // Records of the last backup.
    const Settings s = settings();
    EXPECT_EQ(s.subDir(), backups());
    EXPECT_EQ(s.zalDate(), clock.today());
    EXPECT_EQ(s.zalTime(), clock.time());
}

TEST_F(BackupTest, ArchivesHoldTheTablesAndTheSettingsFileButNeverTheEnginesFiles)
{
    // The data archive is expected to hold data/setup.ini as its only entry.
    settings().setEchoClose(true);
    QDir().mkpath(dataFolder() + "ProdVyr");
    // extra.txt tests that subfolders are packed. The hidden engine files and the journal and wal
    // files must all stay out.
    for (const char *name : {"ProdVyr/extra.txt", ".merkant-engine-mj0A1B2C3D", ".merkant-engine-journal", "zbytek.db-wal"}) {
        QFile f(dataFolder() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // A link to nothing holds no data: it neither fails the backup nor goes in.
    ASSERT_TRUE(QFile::link(dataFolder() + "nikde.db", dataFolder() + "odkaz.db"));
    ASSERT_TRUE(backUpThroughDialog());
    const QStringList db = zipEntries(backups() + "z_skl_dtb_1.zip");
    EXPECT_FALSE(db.contains("odkaz.db"));
    EXPECT_TRUE(db.contains("skupiny.db"));
    EXPECT_TRUE(db.contains("ProdVyr/extra.txt"));
    for (const QString &name : db) {
        EXPECT_FALSE(name.startsWith(".merkant-engine")) << name.toStdString();
        EXPECT_FALSE(name.endsWith("-journal") || name.endsWith("-wal")) << name.toStdString();
    }
    EXPECT_EQ(zipEntries(backups() + "z_skl_dtt_1.zip"), QStringList{"data/setup.ini"});
    // unzip -t checks that the archive reads back without errors.
    EXPECT_EQ(runTool("unzip", {"-tq", backups() + "z_skl_dtb_1.zip"}), 0);
}

TEST_F(BackupTest, OnlyTheDataFilesWhenOnlyTheirBoxIsChecked)
{
    ASSERT_TRUE(backUpThroughDialog(false, true));
    EXPECT_FALSE(QFile::exists(backups() + "z_skl_dtb_1.zip"));
    EXPECT_TRUE(QFile::exists(backups() + "z_skl_dtt_1.zip"));
    // The two boxes are stored, and the next dialog opens with them as they were left.
    EXPECT_FALSE(settings().zalDtbFile());
    EXPECT_TRUE(settings().zalDtFile());
    Tzalohovani_skladu again(*ctx, module, 0);
    EXPECT_FALSE(again.ZalUs0->isChecked());
    EXPECT_TRUE(again.ZalUs1->isChecked());
}

TEST_F(BackupTest, TheButtonNeedsAtLeastOneBox)
{
    Tzalohovani_skladu d(*ctx, module, 0);
    d.show();
    struct Case {
        bool database, data, enabled;
    };
    // A box is clicked only when it differs from the wanted state, so every case sets both boxes
    // regardless of the previous one.
    for (const Case c : {Case{true, true, true}, Case{false, true, true}, Case{true, false, true}, Case{false, false, false}}) {
        if (d.ZalUs0->isChecked() != c.database) d.ZalUs0->click();
        if (d.ZalUs1->isChecked() != c.data) d.ZalUs1->click();
        EXPECT_EQ(d.BtnZalohovat->isEnabled(), c.enabled) << c.database << c.data;
    }
    // Both boxes stored as off: the dialog opens with the button disabled.
    settings().setZalDtbFile(false);
    settings().setZalDtFile(false);
    Tzalohovani_skladu cleared(*ctx, module, 0);
    EXPECT_FALSE(cleared.BtnZalohovat->isEnabled());
}

// The expected texts follow this rule: take the whole kibibytes, multiply by 1000, then divide by
// 1000 for each step up while the value is above 1000, stopping at GB. For example, 5,000,000
// bytes is 4882 KiB, times 1000 is 4,882,000 B, which becomes 4882 KB and then 4.882 MB, shown as
// "4,882 MB" with Czech separators and three decimals.
TEST(FreeSpace, UnitsFollowTheWholeKibibytesTimesThousand)
{
    const QLocale cz(QLocale::Czech, QLocale::CzechRepublic);
    const QString g = cz.groupSeparator();
    struct Case {
        qint64 bytes;
        QString shown;
    };
    const Case cases[] = {
        {5'000'000, "4,882 MB"},
        {0, "0,000 B"},
        {1023, "0,000 B"},                                  // less than a whole kibibyte
        {1024, "1" + g + "000,000 B"},                      // 1000 is still bytes
        {2048, "2,000 KB"},
        {1'024'000'000, "1" + g + "000,000 MB"},
        {5'000'000'000'000, "4" + g + "882,813 GB"},        // GB is the last unit
    };
    for (const Case &c : cases) EXPECT_EQ(backup::freeSpaceText(c.bytes), c.shown) << c.bytes;
}

TEST_F(BackupTest, FreeSpaceLabelAndFolderButtons)
{
    Tzalohovani_skladu d(*ctx, module, 0);
    // The fixture reports 5,000,000 free bytes by default, hence the first row of the table above.
    EXPECT_EQ(d.LabMisto->text(), "4,882 MB");
    QTemporaryDir other;
    module.chooseFolder = [&](QWidget *, const QString &title, const QString &) {
        EXPECT_EQ(title, "Vyberte umístění pro zálohu");
        return other.path();
    };
    // Changes the free space the fixture reports for the next lookup.
    shownFreeBytes = 2048;
    QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
    // The chosen folder is stored with a trailing slash.
    EXPECT_EQ(d.Edit1->text(), other.path() + "/");
    EXPECT_EQ(d.LabMisto->text(), "2,000 KB");
    // The default-folder button is expected to create the folder again.
    QDir(backups()).removeRecursively();
    QTest::mouseClick(d.BtnVychozi, Qt::LeftButton);
    EXPECT_EQ(d.Edit1->text(), backups());
    EXPECT_TRUE(QFileInfo(backups()).isDir());
}

TEST_F(BackupTest, AMissingFolderIsRefusedAndNothingIsRecorded)
{
    Tzalohovani_skladu d(*ctx, module, 0);
    d.show();
    QTemporaryDir gone;
    module.chooseFolder = [&](QWidget *, const QString &, const QString &) { return gone.path(); };
    QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
    // The folder disappears after it was chosen, so the check must happen when the backup starts.
    // The dialog stays open and NumZal is not written.
    gone.remove();
    QTest::mouseClick(d.BtnZalohovat, Qt::LeftButton);
    ASSERT_NE(prompter.last(), nullptr);
    EXPECT_EQ(prompter.last()->text, BackupJob::missingFolderText());
    EXPECT_EQ(prompter.last()->icon, Prompter::Icon::Error);
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(settings().iniFile(SettingFile::Setup).contains("Vozer_hl", "NumZal"));
}

// A small file system of its own for the backup folder, so that a backup runs out of room.
class SmallDisk {
public:
    // Mounts a 256 KiB tmpfs over the path. Without the right to mount, mounted() is false and the
    // test that uses it skips.
    explicit SmallDisk(const QString &path) : m_path(path)
    {
        QDir().mkpath(path);
        m_mounted = runTool("mount", {"-t", "tmpfs", "-o", "size=256k", "tmpfs", path}) == 0;
    }
    ~SmallDisk()
    {
        // Unmounts only what this object mounted.
        if (m_mounted) runTool("umount", {m_path});
    }
    bool mounted() const { return m_mounted; }

private:
    QString m_path;
    bool m_mounted = false;
};

TEST_F(BackupTest, AFailedBackupKeepsThePreviousArchiveOfItsNumber)
{
    QTemporaryDir place;
    SmallDisk disk(place.path());
    if (!disk.mounted()) GTEST_SKIP() << "no right to mount a small file system here";
    module.chooseFolder = [&](QWidget *, const QString &, const QString &) { return place.path(); };
    // Picks the small disk through the chooser button each time, then backs up.
    const auto backUpThere = [&] {
        Tzalohovani_skladu d(*ctx, module, 0);
        d.show();
        QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
        QTest::mouseClick(d.BtnZalohovat, Qt::LeftButton);
        return d.result() == QDialog::Accepted;
    };
    // Slots 1..6 taken; the next backup reuses 1 and does not fit on the disk.
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(backUpThere());
    const QString first = place.path() + "/z_skl_dtb_1.zip";
    const auto bytesOf = [](const QString &path) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    const QByteArray previous = bytesOf(first);
    // A hidden temporary archive of a backup killed midway is cleared away.
    QFile killed(place.path() + "/.z_skl_dtb_1.zip.a1B2c3");
    ASSERT_TRUE(killed.open(QIODevice::WriteOnly));
    killed.close();
    QFile big(dataFolder() + "velka.dat");
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // 64 blocks of 16 KiB make 1 MiB of random bytes. Compression cannot shrink that below the 256
    // KiB disk, so the seventh backup runs out of room.
    for (int i = 0; i < 64; ++i) {
        QByteArray block(16 * 1024, '\0');
        for (char &c : block) c = char(QRandomGenerator::global()->generate());
        big.write(block);
    }
    big.close();

    prompter.clear();
    EXPECT_FALSE(backUpThere());
    EXPECT_EQ(prompter.texts(), QStringList{"Chyba"});
    EXPECT_EQ(bytesOf(first), previous);
    // A failed attempt records nothing, so the stored slot stays at 6.
    EXPECT_EQ(settings().numZal(), 6);   // the next attempt uses number 1 again
    EXPECT_EQ(QDir(place.path()).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression("^\\.")), QStringList());
}

TEST_F(BackupTest, UnreadableFilesAreNamedAndNothingIsPacked)
{
    QFile locked(dataFolder() + "zamceno.db");
    ASSERT_TRUE(locked.open(QIODevice::WriteOnly));
    locked.close();
    // Removes every permission. A user allowed to read any file can still open it, so the test
    // checks which case applies.
    locked.setPermissions(QFileDevice::Permissions());
    const bool readable = QFile(dataFolder() + "zamceno.db").open(QIODevice::ReadOnly);
    if (!readable) {
        EXPECT_FALSE(backUpThroughDialog());
        ASSERT_NE(prompter.last(), nullptr);
        EXPECT_TRUE(prompter.last()->text.contains("zamceno.db – soubor nelze přečíst")) << prompter.last()->text.toStdString();
        EXPECT_FALSE(QFile::exists(backups() + "z_skl_dtb_1.zip"));
    }
    // Restores the permissions before any skip, so the data folder can still be cleaned up either
    // way.
    QFile::setPermissions(dataFolder() + "zamceno.db", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (readable) GTEST_SKIP() << "running with rights to read any file";
}

TEST_F(BackupTest, AFileNameTheArchiveCannotHoldIsNamed)
{
    // "€" has no place in the archive's code page; whether the library can
    // still store the name is tried, and a refusal names the file.
    const QString odd = QStringLiteral("cena€.txt");
    QFile f(dataFolder() + odd);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    prompter.clear();
    const bool done = backUpThroughDialog();
    // Both outcomes pass. A stored name must appear in the archive, and a refused one must be
    // named in the message with nothing packed or recorded.
    if (done) {
        EXPECT_TRUE(zipEntries(backups() + "z_skl_dtb_1.zip").contains(odd));
    } else {
        ASSERT_NE(prompter.last(), nullptr);
        EXPECT_TRUE(prompter.last()->text.contains(odd)) << prompter.last()->text.toStdString();
        EXPECT_FALSE(QFile::exists(backups() + "z_skl_dtb_1.zip"));
        EXPECT_FALSE(settings().iniFile(SettingFile::Setup).contains("Vozer_hl", "NumZal"));
    }
}

TEST_F(BackupTest, QuittingModeClosesOnlyThroughItsButtons)
{
    struct Case {
        const char *button;
        bool keepRunning;
    };
    for (const Case c : {Case{"BtnNezalohovat", false}, Case{"BtnNeukoncit", true}}) {
        SCOPED_TRACE(c.button);
        Tzalohovani_skladu d(*ctx, module, 1);
        d.show();
        EXPECT_TRUE(d.BtnNeukoncit->isVisible());
        // In quitting mode, neither close() nor Escape ends the dialog. Only the two buttons do,
        // and keepRunning tells them apart.
        d.close();
        EXPECT_TRUE(d.isVisible());
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_TRUE(d.isVisible());
        QTest::mouseClick(d.findChild<QPushButton *>(c.button), Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        EXPECT_TRUE(d.finished());
        EXPECT_EQ(d.keepRunning(), c.keepRunning);
    }
    // In menu mode the keep-running button is hidden and an ordinary close works.
    Tzalohovani_skladu menu(*ctx, module, 0);
    menu.show();
    EXPECT_FALSE(menu.BtnNeukoncit->isVisible());
    menu.close();
    EXPECT_FALSE(menu.isVisible());
}

TEST_F(BackupTest, TheProgressBarFollowsTheLibrary)
{
    Tzalohovani_skladu d(*ctx, module, 0);
    std::vector<int> seen;
    QObject::connect(d.Gauge1, &QProgressBar::valueChanged, [&](int v) { seen.push_back(v); });
    d.show();
    QTest::mouseClick(d.BtnZalohovat, Qt::LeftButton);
    // The bar reached 100 during the backup and was set back to 0 once the job returned.
    EXPECT_NE(std::find(seen.begin(), seen.end(), 100), seen.end());
    EXPECT_EQ(d.Gauge1->value(), 0);   // back at 0 after the call
}

} // namespace
} // namespace merkant::test
