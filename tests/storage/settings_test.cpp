/*
 * Checks how Settings reads and writes its setting values in INI files under a fresh temporary
 * program directory. It covers defaults when no file exists, per-kind keys, value ranges, the
 * decimal comma, backup slot rotation, toolbar geometry and Czech text. Each test checks what the
 * accessors return and also the exact bytes on disk, using the fixture's helpers to plant and read
 * raw files by relative path. Those bytes include CRLF line ends and the order of sections and
 * keys.
 */
#include "storage/settings.h"

#include "storage/czechformat.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <functional>

using merkant::IniFile;
using merkant::SettingFile;
using merkant::Settings;
using merkant::SettingType;
namespace setting = merkant::setting;

namespace {

// Gives each test its own empty directory and a Settings object rooted there, so no test sees
// another's files.
class SettingsTest : public ::testing::Test {
protected:
    // Declared before s on purpose: members are built in declaration order, so the directory
    // exists before Settings takes its path.
    QTemporaryDir dir;
    Settings s{dir.path()};

    // Turns a path relative to the temporary directory into a full path, such as "data/setup.ini".
    QString at(const QString &relative) const { return dir.path() + QChar('/') + relative; }

    void put(const QString &relative, const QByteArray &bytes) const
    {
        // Creates the missing parent folders first, so a test can plant a file in data/ or sklady/
        // before Settings has written anything there.
        QDir().mkpath(QFileInfo(at(relative)).absolutePath());
        QFile f(at(relative));
        // An ASSERT inside a void helper only leaves the helper, and the calling test then goes
        // on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QByteArray bytes(const QString &relative) const
    {
        QFile f(at(relative));
        // A file that cannot be opened gives "<missing>" rather than an empty array, so it never
        // matches the bytes of a file that exists but is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

// With no INI file at all, every accessor must return its built-in default, and reading alone must
// not create any file or folder.
TEST_F(SettingsTest, MissingFilesGiveEveryDefault)
{
    // Holds each case as a label, a reader and the expected QVariant, so values of different types
    // share one table; accessors that take a fallback argument must simply hand it back.
    const struct {
        const char *what;
        std::function<QVariant()> read;
        QVariant expected;
    } cases[] = {
        {"MPc", [&] { return s.mpc(1); }, false},
        {"Pcs", [&] { return s.pcs(1); }, true},
        {"MarzePc", [&] { return s.marzePc(2); }, 150.0},
        {"MarzePc in the dialog", [&] { return s.marzePcForDialog(0); }, 150.0},
        {"Zok", [&] { return s.zok(0); }, false},
        {"ZokN", [&] { return s.zokN(0); }, true},
        {"ZokC", [&] { return s.zokC(0); }, false},
        {"kont", [&] { return s.kont(); }, false},
        {"start_max", [&] { return s.startMax(); }, false},
        {"echo_close", [&] { return s.echoClose(); }, true},
        {"echo_close_klasic", [&] { return s.echoCloseKlasic(); }, true},
        {"echo_close_zal", [&] { return s.echoCloseZal(); }, false},
        {"ManualHl", [&] { return s.manualHl(); }, false},
        {"dph_z", [&] { return s.dphZ(); }, 19},
        {"dph_sn", [&] { return s.dphSn(); }, 5},
        {"Pr_hl_ceny", [&] { return s.prHlCeny(); }, 0},
        {"Vd_hl_ceny", [&] { return s.vdHlCeny(); }, 0},
        {"Vd_pr_hl_ceny", [&] { return s.vdPrHlCeny(); }, 0},
        {"HistoryActualYear", [&] { return s.historyActualYear(); }, false},
        {"SubDir", [&] { return s.subDir(); }, QString(dir.path() + "/zalohy/")},
        {"NumZal", [&] { return s.numZal(); }, 1},
        {"next slot", [&] { return s.nextZalSlot(); }, 1},
        {"ZalDate", [&] { return s.zalDate(QDate(2024, 6, 1)); }, QDate(2024, 6, 1)},
        {"ZalTime", [&] { return s.zalTime(QTime(9, 30)); }, QTime(9, 30)},
        {"ZalDtbFile", [&] { return s.zalDtbFile(); }, true},
        {"ZalDtFile", [&] { return s.zalDtFile(); }, true},
        {"DphPl", [&] { return s.dphPl(); }, false},
        {"DphVyr", [&] { return s.dphVyr(); }, 0},
        {"DphProd", [&] { return s.dphProd(); }, 0},
        {"DphVyrPr", [&] { return s.dphVyrPr(); }, QString("0")},
        {"DphProdPr", [&] { return s.dphProdPr(); }, QString()},
        {"hl_print", [&] { return s.hlPrint(); }, true},
        {"hl_nak_cena", [&] { return s.hlNakCena(); }, true},
        {"hl_col_rozdil", [&] { return s.hlColRozdil(); }, true},
        {"many in the dialog", [&] { return s.manyForDialog(); }, 150.0},
        {"many in the receipt of products", [&] { return s.manyForProducts(); }, 100.0},
        {"ImportSurIsOrnel", [&] { return s.importSurIsOrnel(); }, true},
        {"TolBar", [&] { return s.toolBar(3, QRect(1, 2, 30, 40)); }, QRect(1, 2, 30, 40)},
        {"kod_zamestnance", [&] { return s.kodZamestnance(); }, QString()},
        {"cislo_pr_dod_", [&] { return s.cisloPrDod(2); }, QString()},
        {"kod_dod_", [&] { return s.kodDod(2); }, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.read(), c.expected) << c.what;
    // Shows that reading never creates the data folder.
    EXPECT_FALSE(QFileInfo::exists(at("data"))) << "reading creates nothing";
    EXPECT_FALSE(QFileInfo::exists(at("sklady")));

    // The first write creates the folder and the file, and it shows that kont lives in section
    // Vozer_hl of data/setup.ini.
    ASSERT_TRUE(s.setKont(true));
    EXPECT_EQ(bytes("data/setup.ini"), "[Vozer_hl]\r\nkont=1\r\n");
}

// Checks the whole catalogue of setting keys: no key listed twice, and every default text must
// parse as its declared type and sit inside its range.
TEST_F(SettingsTest, CatalogueDefaultsAndNamesAreSound)
{
    QSet<QString> seen;
    for (const merkant::SettingKey &k : setting::all()) {
        // Lowercases the section and the key so that two entries differing only in letter case
        // count as duplicates.
        const QString id = QString::number(int(k.file)) + '/' + QString(k.section).toLower() + '/'
                           + QString(k.key).toLower();
        EXPECT_FALSE(seen.contains(id)) << "listed twice: " << k.key;
        seen.insert(id);
        // Entries without a default text have nothing to check.
        if (!k.defaultText)
            continue;
        const QString text = QString::fromLatin1(k.defaultText);
        bool ok = true;
        switch (k.type) {
        case SettingType::Bool: ok = text == "0" || text == "1"; break;
        case SettingType::Integer: {
            const int v = text.toInt(&ok);
            // A minimum greater than the maximum means the key has no range; otherwise, for
            // example, a range of 0 to 2 with default "3" fails.
            ok = ok && (k.minValue > k.maxValue || (v >= k.minValue && v <= k.maxValue));
            break;
        }
        // The default must parse in the Czech number format, the same one the readers use.
        case SettingType::Float: ok = merkant::cz::parseFloat(text, nullptr); break;
        case SettingType::Date: ok = merkant::cz::parseDate(text).isValid(); break;
        case SettingType::Time: ok = merkant::cz::parseTime(text).isValid(); break;
        case SettingType::Text: break;
        }
        EXPECT_TRUE(ok) << k.key << " has default " << k.defaultText;
    }
}

// Kinds 1 and 2 get their own numbered keys; any other kind (0, 3, 7, -1) reads and writes the key
// numbered 0.
TEST_F(SettingsTest, KindsHaveTheirOwnKeysAndOtherKindsCountAsZero)
{
    ASSERT_TRUE(s.setMpc(2, true));
    ASSERT_TRUE(s.setMarzePc(7, 33));   // kind 7 is kind 0
    // A negative kind also falls to 0, as kodDod(0) returns "12" below.
    ASSERT_TRUE(s.setKodDod(-1, "12"));
    EXPECT_TRUE(s.mpc(2));
    EXPECT_FALSE(s.mpc(0));
    EXPECT_FALSE(s.mpc(1));
    EXPECT_EQ(s.marzePc(0), 33.0);
    EXPECT_EQ(s.marzePc(3), 33.0);
    // Kind 1 was never written, so it keeps its default of 150.
    EXPECT_EQ(s.marzePc(1), 150.0);
    EXPECT_EQ(s.kodDod(0), "12");
    // New keys are appended to the section in the order they were written.
    EXPECT_EQ(bytes("data/setup.ini"), "[Vozer_hl]\r\nMPc2=1\r\nMarzePc0=33\r\n");
    // kodDod is stored in a different file and section from the margin keys.
    EXPECT_EQ(bytes("sklady/prijemky_hl.ini"), "[prijem_hl_vozer]\r\nkod_dod_0=12\r\n");
}

// many is one stored value read by both the product receipt and the dialog, and it is written into
// whatever section the existing file already uses.
TEST_F(SettingsTest, ManyIsOneSettingForBothReadersWhateverTheSectionSpelling)
{
    put("data/setup.ini", "[setup]\r\nImportSurIsOrnel=1\r\n");
    ASSERT_TRUE(s.setMany(137.9));   // the dialog stores the whole percent
    // 137.9 is stored as 137, cut down rather than rounded, and it lands in the existing [setup]
    // section instead of a new [Vozer_hl].
    EXPECT_EQ(bytes("data/setup.ini"), "[setup]\r\nImportSurIsOrnel=1\r\nmany=137\r\n");
    EXPECT_EQ(s.manyForProducts(), 137.0);
    EXPECT_EQ(s.manyForDialog(), 137.0);
    EXPECT_EQ(s.marzePcForDialog(1), 137.0) << "the dialog starts a margin with none stored from many";
    // marzePc itself does not fall back on many; only the dialog reader does.
    EXPECT_EQ(s.marzePc(1), 150.0);
    ASSERT_TRUE(s.setMarzePc(1, 40));
    // Once a margin is stored for the kind, the dialog uses it instead of many.
    EXPECT_EQ(s.marzePcForDialog(1), 40.0);
}

// Margins are written with a decimal comma, and on reading both the comma and the point forms are
// accepted.
TEST_F(SettingsTest, MarginWithDecimalCommaReadsBackUnchanged)
{
    ASSERT_TRUE(s.setMarzePc(1, 20.5));
    // Reads the raw stored text through the INI file to see the comma form.
    EXPECT_EQ(s.iniFile(SettingFile::Setup).readString("Vozer_hl", "MarzePc1"), "20,5");
    EXPECT_EQ(s.marzePc(1), 20.5);
    // Written by hand or by an older build with a point: the same value.
    put("data/setup.ini", "[Vozer_hl]\r\nMarzePc1=20.5\r\nMarzePc2=12,75\r\n");
    EXPECT_EQ(s.marzePc(1), 20.5);
    EXPECT_EQ(s.marzePc(2), 12.75);
}

// NumZal must lie between 1 and 6, and the next slot counts up from it and wraps after 6: a stored
// 5 gives 6, and 6 gives 1.
TEST_F(SettingsTest, NextBackupSlot)
{
    const struct {
        const char *stored;   // nullptr: no NumZal key
        int numZal;
        int next;
    } cases[] = {
        {nullptr, 1, 1}, {"1", 1, 2}, {"5", 5, 6}, {"6", 6, 1},
        {"0", 1, 1}, {"9", 1, 1}, {"-2", 1, 1}, {"x", 1, 1},
    };
    for (const auto &c : cases) {
        // Rewrites the file for every case, so each read sees what is on disk now; a null entry
        // leaves the file empty.
        put("data/setup.ini", c.stored ? QByteArray("[Vozer_hl]\r\nNumZal=") + c.stored + "\r\n" : "");
        EXPECT_EQ(s.numZal(), c.numZal) << (c.stored ? c.stored : "none");
        EXPECT_EQ(s.nextZalSlot(), c.next) << (c.stored ? c.stored : "none");
    }
    // 7 is out of range, so the write is refused.
    EXPECT_FALSE(s.setNumZal(7));
    ASSERT_TRUE(s.setNumZal(6));
    EXPECT_EQ(s.nextZalSlot(), 1);
}

// Stored numbers outside a key's allowed range read as defaults, while in-range values such as
// Vd_hl_ceny=2, dph_sn=10 and DphProd=2 are kept; setters refuse values out of range.
TEST_F(SettingsTest, EnumeratedIntegersOutsideTheirRangeReadAsDefault)
{
    put("data/setup.ini", "[Vozer_hl]\r\nPr_hl_ceny=7\r\nVd_hl_ceny=2\r\ndph_z=150\r\ndph_sn=10\r\n"
                          "[Vozer_str]\r\nDphVyr=-1\r\nDphProd=2\r\n");
    EXPECT_EQ(s.prHlCeny(), 1);   // posting takes an unknown policy as "take the new price"
    EXPECT_EQ(s.vdHlCeny(), 2);
    EXPECT_EQ(s.dphZ(), 19);
    EXPECT_EQ(s.dphSn(), 10);
    // DphVyr and DphProd live in section Vozer_str, and -1 falls to 0.
    EXPECT_EQ(s.dphVyr(), 0);
    EXPECT_EQ(s.dphProd(), 2);
    EXPECT_FALSE(s.setPrHlCeny(3));
    EXPECT_FALSE(s.setDphZ(-1));
    EXPECT_EQ(s.iniFile(SettingFile::Setup).readString("Vozer_hl", "Pr_hl_ceny"), "7") << "refused write kept the file";
}

// Date, time, folder and flag values come back as written, including a folder path with Czech
// letters.
TEST_F(SettingsTest, BackupBookkeepingRoundTrips)
{
    ASSERT_TRUE(s.setZalDate(QDate(2023, 12, 31)));
    ASSERT_TRUE(s.setZalTime(QTime(23, 59, 1)));
    ASSERT_TRUE(s.setSubDir("/mnt/usb/Zálohy/"));
    ASSERT_TRUE(s.setZalDtFile(false));
    EXPECT_EQ(s.zalDate(QDate(2024, 1, 1)), QDate(2023, 12, 31));
    EXPECT_EQ(s.zalTime(QTime(0, 0)), QTime(23, 59, 1));
    EXPECT_EQ(s.subDir(), "/mnt/usb/Zálohy/");
    EXPECT_FALSE(s.zalDtFile());
    // ZalDtbFile was never written, so it keeps its default of true.
    EXPECT_TRUE(s.zalDtbFile());
}

// Toolbar geometry is stored as four keys per toolbar index in the existing SoftStat.ini, whatever
// case its file name has.
TEST_F(SettingsTest, ToolbarsAreKeptInSoftStatWhateverItsCase)
{
    put("data/SoftStat.ini", "[TolBar]\r\nLf_1=50\r\n");
    // Only Lf_1 is stored, so x comes from the file and y, width and height come from the fallback
    // rectangle.
    EXPECT_EQ(s.toolBar(1, QRect(0, 0, 100, 20)), QRect(50, 0, 100, 20)) << "each key falls back on its own";
    ASSERT_TRUE(s.setToolBar(0, QRect(10, 22, 300, 24)));
    EXPECT_EQ(s.toolBar(0, QRect()), QRect(10, 22, 300, 24));
    // QRect(10, 22, 300, 24) is written as Lf=10, Tp=22, Hg=24, Wh=300, appended after the
    // existing key.
    EXPECT_EQ(bytes("data/SoftStat.ini"), "[TolBar]\r\nLf_1=50\r\nLf_0=10\r\nTp_0=22\r\nHg_0=24\r\nWh_0=300\r\n");
    // The writer found the mixed-case file, so no lowercase twin appears beside it.
    EXPECT_FALSE(QFileInfo::exists(at("data/softstat.ini")));
}

// Header values with Czech letters read back unchanged and are stored in the file's own text
// encoding.
TEST_F(SettingsTest, PendingDocumentHeadersKeepCzechText)
{
    const QString code = QString::fromUtf8("Šťastný 7");
    ASSERT_TRUE(s.setKodZamestnance(code));
    ASSERT_TRUE(s.setCisloPrDod(1, QString::fromUtf8("FA-2024/ř1")));
    EXPECT_EQ(s.kodZamestnance(), code);
    EXPECT_EQ(s.cisloPrDod(1), QString::fromUtf8("FA-2024/ř1"));
    // Kind 0 was never written, so it reads empty.
    EXPECT_EQ(s.cisloPrDod(0), QString());
    // Compares the raw bytes, which fixes the on-disk encoding and not only the round trip.
    EXPECT_EQ(bytes("sklady/prodej_hl.ini"), "[prodej]\r\nkod_zamestnance=\x8A\x9D" "astn\xFD 7\r\n");
}

} // namespace
