// Packing: archives that other tools accept, levels, passwords, names, and
// failures that report "Chyba" and leave the previous archive alone.
#include "support.h"

#include <clocale>
#include <locale.h>
#include <unistd.h>

namespace zalpak_test {
namespace {

// Each test gets a data folder with two files: first.db, 20000 copies of one letter so that
// deflate shrinks it, and sub/second.ini, ten bytes with CRLF line ends that tests compare byte
// for byte after a round trip.
class PackTest : public ZalpakTest {
protected:
    void SetUp() override
    {
        ZalpakTest::SetUp();
        m_data = m_dir / "data";
        writeFile(m_data / "first.db", std::string(20000, 'a'));
        writeFile(m_data / "sub" / "second.ini", "[x]\r\ny=1\r\n");
    }

    fs::path m_data;
};

TEST_F(PackTest, FolderWithSubfolderPassesOtherToolsAndRoundTrips)
{
    const fs::path archive = m_dir / "backup.zip";
    // At level 0 with no file list, the whole base folder is packed.
    ASSERT_EQ(pack(0, archive, m_data.string()), kOk);

    // Only files become entries, each named relative to the base folder.
    EXPECT_EQ(entryNames(archive), (std::vector<std::string>{"first.db", "sub/second.ini"}));
    // Both outside tools must accept the archive; a nonzero exit code from either test command
    // fails the check.
    EXPECT_EQ(run("unzip -t " + quoted(archive.string())).exitCode, 0);
    EXPECT_EQ(run("7z t " + quoted(archive.string())).exitCode, 0);

    const fs::path target = m_dir / "restored";
    ASSERT_EQ(unpack(archive, target), kOk);
    EXPECT_EQ(filesBelow(target), (std::vector<std::string>{"first.db", "sub/second.ini"}));
    EXPECT_EQ(readFile(target / "first.db"), readFile(m_data / "first.db"));
    EXPECT_EQ(readFile(target / "sub" / "second.ini"), "[x]\r\ny=1\r\n");
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(PackTest, LevelCodeChoosesCompression)
{
    // first.db compresses well; a ten-byte file would only grow, so it is stored at every level.
    struct Case {
        int32_t level;
        int method;
    };
    // These are the expected methods for first.db by level: levels 0, 1, 7 and -3 deflate it (8),
    // while level 2 stores it (0) even though it compresses well.
    const Case cases[] = {{0, 8}, {1, 8}, {2, 0}, {7, 8}, {-3, 8}};
    for (const Case &c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        const fs::path archive = m_dir / ("level" + std::to_string(c.level) + ".zip");
        ASSERT_EQ(pack(c.level, archive, m_data.string()), kOk);
        for (const EntryInfo &e : listEntries(archive))
            EXPECT_EQ(e.method, e.name == "first.db" ? c.method : 0) << e.name;
        EXPECT_EQ(run("unzip -t " + quoted(archive.string())).exitCode, 0);
    }
}

TEST_F(PackTest, PasswordEncryptsForOtherTools)
{
    const fs::path archive = m_dir / "secret.zip";
    ASSERT_EQ(pack(3, archive, m_data.string(), "Heslo123"), kOk);

    for (const EntryInfo &e : listEntries(archive))
        EXPECT_TRUE(e.encrypted) << e.name;
    const std::string name = quoted(archive.string());
    EXPECT_EQ(run("unzip -P Heslo123 -t " + name).exitCode, 0);
    // unzip must fail with a wrong password, which shows that the data depends on the password and
    // not only on a flag.
    EXPECT_NE(run("unzip -P wrong -t " + name).exitCode, 0);
    EXPECT_EQ(run("7z t -pHeslo123 " + name).exitCode, 0);

    const fs::path extracted = m_dir / "by-unzip";
    ASSERT_EQ(run("unzip -q -P Heslo123 " + name + " -d " + quoted(extracted.string())).exitCode, 0);
    EXPECT_EQ(readFile(extracted / "sub" / "second.ini"), "[x]\r\ny=1\r\n");
}

TEST_F(PackTest, EmptyListWithoutBaseFolderGivesEmptyArchive)
{
    const fs::path archive = m_dir / "empty.zip";
    const std::vector<std::string> none;
    // The empty list is passed by pointer, which is not the same as passing none. With no list and
    // no base folder the call fails, as FailureReportsChybaAndKeepsPreviousArchive shows, while an
    // empty list succeeds.
    ASSERT_EQ(pack(0, archive, "", "", &none), kOk);
    EXPECT_TRUE(listEntries(archive).empty());
    EXPECT_TRUE(m_messages.empty());
    // The archive it wrote unpacks again, to nothing.
    const fs::path target = m_dir / "empty-target";
    EXPECT_EQ(unpack(archive, target), kOk);
    EXPECT_TRUE(filesBelow(target).empty());
}

TEST_F(PackTest, FileListNamesEntriesFromWorkingFolder)
{
    const fs::path outside = m_dir / "elsewhere" / "loose.txt";
    writeFile(outside, "loose");
    const fs::path previous = fs::current_path();
    // Listed files are named relative to the working folder, so the test switches into m_data.
    // There, "first.db" resolves as a relative path, and the absolute path to sub/second.ini
    // becomes the entry sub/second.ini.
    fs::current_path(m_data);
    const std::vector<std::string> files = {(m_data / "sub" / "second.ini").string(), "first.db",
                                            outside.string()};
    const int16_t result = pack(0, m_dir / "list.zip", "", "", &files);
    // The working folder is restored before any ASSERT, because a failing ASSERT returns from the
    // test and would leave later tests running inside m_data.
    fs::current_path(previous);

    ASSERT_EQ(result, kOk);
    // A file outside the working folder keeps its absolute path minus the leading slash.
    std::vector<std::string> expected{"first.db", "sub/second.ini", outside.relative_path().generic_string()};
    // entryNames returns sorted names, so the expected list is sorted too. For example,
    // /tmp/zalpak-test-ab12/elsewhere/loose.txt is expected as
    // tmp/zalpak-test-ab12/elsewhere/loose.txt.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entryNames(m_dir / "list.zip"), expected);
}

TEST_F(PackTest, CzechNamesAreWrittenInCp852AndRoundTrip)
{
    const std::string folder = "Účetnictví";
    const std::string file = "žluťoučký kůň úpěl ďábelské ódy.txt";
    writeFile(m_data / folder / file, "kůň");
    // The test runs under the C locale, so the CP852 names must come out without help from the
    // process locale.
    ASSERT_STREQ(setlocale(LC_ALL, nullptr), "C");

    const fs::path archive = m_dir / "czech.zip";
    ASSERT_EQ(pack(0, archive, m_data.string()), kOk);

    bool found = false;
    for (const EntryInfo &e : listEntries(archive)) {
        // With no UTF-8 flag, listEntries decodes the raw name bytes as CP852, so a match below
        // means the bytes written were CP852.
        EXPECT_FALSE(e.utf8Flag) << e.name;
        found = found || e.name == folder + "/" + file;
    }
    EXPECT_TRUE(found) << "no entry whose CP852 name reads " << folder << "/" << file;

    const fs::path target = m_dir / "restored";
    ASSERT_EQ(unpack(archive, target), kOk);
    EXPECT_EQ(readFile(target / folder / file), "kůň");

    // The caller's locale is left as it was, for the process and for this thread.
    EXPECT_STREQ(setlocale(LC_ALL, nullptr), "C");
    // uselocale(nullptr) returns the calling thread's locale; LC_GLOBAL_LOCALE means no per-thread
    // locale was left installed.
    EXPECT_EQ(uselocale(nullptr), LC_GLOBAL_LOCALE);
}

TEST_F(PackTest, UnzipListsCzechNamesWithOemCodePage)
{
    writeFile(m_data / "Přehled skladů.txt", "x");
    const fs::path archive = m_dir / "czech.zip";
    ASSERT_EQ(pack(0, archive, m_data.string()), kOk);
    // -O CP852 tells unzip which character set the stored names use, and run forces UTF-8 output,
    // so the Czech name can be searched for as written.
    const CommandResult listing = run("unzip -O CP852 -l " + quoted(archive.string()));
    // An unzip build without -O replies with its usage text instead of a listing.
    if (listing.output.find("Usage: unzip") != std::string::npos)
        GTEST_SKIP() << "this unzip has no -O option; CP852 names are checked by CzechNamesAreWrittenInCp852AndRoundTrip";
    EXPECT_EQ(listing.exitCode, 0) << listing.output;
    EXPECT_NE(listing.output.find("Přehled skladů.txt"), std::string::npos) << listing.output;
}

// Each failure shows "Chyba" once, and an archive already there keeps its content
// with no temporary file left beside it.
TEST_F(PackTest, FailureReportsChybaAndKeepsPreviousArchive)
{
    struct Case {
        const char *what;
        std::string baseFolder;
        bool giveList;
        std::vector<std::string> files;
    };
    // There are four ways to fail: a base folder that does not exist, neither a list nor a base
    // folder, a list naming a missing file next to a present one, and a wildcard mask that matches
    // no file.
    const Case cases[] = {
        {"missing base folder", (m_dir / "nothing").string(), false, {}},
        {"no list and no base folder", "", false, {}},
        {"listed file missing", "", true, {(m_data / "first.db").string(), (m_dir / "gone.db").string()}},
        {"mask matching nothing", "", true, {(m_dir / "*.none").string()}},
    };
    const fs::path folder = m_dir / "out";
    // The archive sits alone in its own folder, so filesBelow(folder) would show any temporary
    // file that a failed call left behind.
    const fs::path archive = folder / "z_skl_dtb_1.zip";
    writeFile(archive, "previous backup");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Messages are cleared for each case, so every case must produce exactly one Chyba of its
        // own.
        m_messages.clear();
        // When giveList is false, a null list is passed, which is not the same as an empty one.
        EXPECT_EQ(pack(0, archive, c.baseFolder, "", c.giveList ? &c.files : nullptr), kFailed);
        EXPECT_EQ(m_messages, std::vector<std::string>{"Chyba"});
        EXPECT_EQ(readFile(archive), "previous backup");
        EXPECT_EQ(filesBelow(folder), std::vector<std::string>{"z_skl_dtb_1.zip"});
    }
}

TEST_F(PackTest, SuccessReplacesPreviousArchive)
{
    const fs::path archive = m_dir / "z_skl_dtb_1.zip";
    writeFile(archive, "previous backup");
    ASSERT_EQ(pack(0, archive, m_data.string()), kOk);
    EXPECT_EQ(entryNames(archive), (std::vector<std::string>{"first.db", "sub/second.ini"}));
    std::vector<std::string> beside;
    for (const auto &e : fs::directory_iterator(m_dir))
        beside.push_back(e.path().filename().string());
    std::sort(beside.begin(), beside.end());
    // A listing of m_dir without recursion shows only the data folder and the replaced archive, so
    // no temporary file remains beside the archive.
    EXPECT_EQ(beside, (std::vector<std::string>{"data", "z_skl_dtb_1.zip"}));
}

TEST_F(PackTest, ArchiveInsideBaseFolderIsNotPackedIntoItself)
{
    const fs::path archive = m_data / "self.zip";
    ASSERT_EQ(pack(0, archive, m_data.string()), kOk);
    // The second call runs while self.zip already sits in the base folder, and the expected names
    // show that it is not packed as an entry.
    ASSERT_EQ(pack(0, archive, m_data.string()), kOk);
    EXPECT_EQ(entryNames(archive), (std::vector<std::string>{"first.db", "sub/second.ini"}));
}

TEST_F(PackTest, MissingArchiveFolderFails)
{
    // A folder on the archive's path that does not exist makes the call fail with one Chyba.
    EXPECT_EQ(pack(0, m_dir / "no" / "such" / "a.zip", m_data.string()), kFailed);
    EXPECT_EQ(m_messages, std::vector<std::string>{"Chyba"});
}

TEST_F(PackTest, WithoutHandlerChybaGoesToStandardError)
{
    // With the handler cleared, the message goes to standard error, which gtest's capture collects
    // between the two calls below.
    ZalpakSetMessageHandler(nullptr, nullptr);
    testing::internal::CaptureStderr();
    const int16_t result = pack(0, m_dir / "a.zip", (m_dir / "nothing").string());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, kFailed);
    EXPECT_NE(err.find("Chyba"), std::string::npos);
}

} // namespace
} // namespace zalpak_test
