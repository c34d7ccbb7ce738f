// Unpacking: archives from other tools, passwords, overwriting, damaged and
// crafted archives. Failures here are silent: no message is ever shown.
#include "support.h"

#include <sys/stat.h>

namespace zalpak_test {
namespace {

// The source tree holds three files in two folder levels. hlavni.db is 5000 'x' followed by "end",
// a long run that DamagedEntryDoesNotReplaceExistingFile finds inside the archive bytes.
class UnpackTest : public ZalpakTest {
protected:
    void SetUp() override
    {
        ZalpakTest::SetUp();
        m_source = m_dir / "source";
        writeFile(m_source / "sklady" / "hlavni.db", std::string(5000, 'x') + "end");
        writeFile(m_source / "sklady" / "ProdVyr" / "prijem.db", "composition");
        writeFile(m_source / "setup.ini", "[a]\r\n");
        m_target = m_dir / "target";
    }

    // Runs zip in the source folder, so names are relative to it.
    void zipSource(const fs::path &archive, const std::string &options)
    {
        // options is inserted unquoted, so "-P tajne" reaches zip as two arguments. Zipping "."
        // from inside the source folder gives names such as sklady/hlavni.db.
        const CommandResult r = run("cd " + quoted(m_source.string()) + " && zip -q -r " + options + " " +
                                    quoted(archive.string()) + " .");
        // A failing ASSERT here only returns from zipSource, and the calling test goes on.
        ASSERT_EQ(r.exitCode, 0) << r.output;
    }

    std::vector<std::string> sourceFiles() const { return filesBelow(m_source); }

    fs::path m_source;
    fs::path m_target;
};

TEST_F(UnpackTest, ArchiveFromZipUnpacks)
{
    const fs::path archive = m_dir / "plain.zip";
    zipSource(archive, "");
    ASSERT_EQ(unpack(archive, m_target), kOk);
    // The unpacked tree must list exactly the same files as the source.
    EXPECT_EQ(filesBelow(m_target), sourceFiles());
    EXPECT_EQ(readFile(m_target / "sklady" / "ProdVyr" / "prijem.db"), "composition");
}

TEST_F(UnpackTest, EncryptedArchiveFromZipNeedsItsPassword)
{
    const fs::path archive = m_dir / "secret.zip";
    // -P makes zip encrypt the entries with the password tajne.
    zipSource(archive, "-P tajne");

    // A wrong password and an empty one both fail, each into its own folder so the checks below
    // can tell the two apart.
    EXPECT_EQ(unpack(archive, m_dir / "wrong", "spatne"), kFailed);
    EXPECT_EQ(unpack(archive, m_dir / "none", ""), kFailed);
    // A wrong password writes no files, not even empty or half-decrypted ones.
    EXPECT_TRUE(filesBelow(m_dir / "wrong").empty());
    EXPECT_TRUE(filesBelow(m_dir / "none").empty());

    ASSERT_EQ(unpack(archive, m_target, "tajne"), kOk);
    EXPECT_EQ(filesBelow(m_target), sourceFiles());
    // hlavni.db, the largest file, must come back byte for byte once the right password is given.
    EXPECT_EQ(readFile(m_target / "sklady" / "hlavni.db"), readFile(m_source / "sklady" / "hlavni.db"));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(UnpackTest, OurEncryptedArchiveRoundTrips)
{
    const fs::path archive = m_dir / "ours.zip";
    // The archive is packed by the library itself at level 1. The wrong password below differs
    // from this one only in letter case, so a comparison that ignored case would let it unpack.
    ASSERT_EQ(KompreseZip(1, ShortString(archive.string()).data(), nullptr, ShortString(m_source.string()).data(),
                          ShortString("Pivo&Rum").data(), nullptr),
              kOk);
    EXPECT_EQ(unpack(archive, m_dir / "wrong", "pivo&rum"), kFailed);
    ASSERT_EQ(unpack(archive, m_target, "Pivo&Rum"), kOk);
    EXPECT_EQ(filesBelow(m_target), sourceFiles());
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(UnpackTest, ReadOnlyFilesAreReplaced)
{
    const fs::path archive = m_dir / "plain.zip";
    zipSource(archive, "");
    writeFile(m_target / "setup.ini", "stale");
    writeFile(m_target / "sklady" / "hlavni.db", "stale");
    // The stale copies are made read-only, and the unpack must still replace their content.
    fs::permissions(m_target / "setup.ini", fs::perms::owner_read | fs::perms::group_read);
    fs::permissions(m_target / "sklady" / "hlavni.db", fs::perms::owner_read);

    ASSERT_EQ(unpack(archive, m_target), kOk);
    EXPECT_EQ(readFile(m_target / "setup.ini"), "[a]\r\n");
    EXPECT_EQ(readFile(m_target / "sklady" / "hlavni.db"), readFile(m_source / "sklady" / "hlavni.db"));
}

TEST_F(UnpackTest, StoredPermissionsAndTimesAreRestored)
{
    // The file is made read-only for everyone (0444) before packing and given a write time two
    // days back, so the restored values cannot match by accident.
    fs::permissions(m_source / "setup.ini", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const auto written = fs::file_time_type::clock::now() - std::chrono::hours(48);
    fs::last_write_time(m_source / "setup.ini", written);
    const fs::path archive = m_dir / "ours.zip";
    ASSERT_EQ(KompreseZip(0, ShortString(archive.string()).data(), nullptr, ShortString(m_source.string()).data(),
                          ShortString("").data(), nullptr),
              kOk);
    ASSERT_EQ(unpack(archive, m_target), kOk);
    // Masking with fs::perms::all compares only the permission bits.
    EXPECT_EQ(fs::status(m_target / "setup.ini").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const auto restored = fs::last_write_time(m_target / "setup.ini");
    // The two seconds of slack match the 2-second resolution of the DOS date and time kept in ZIP
    // headers.
    EXPECT_LT(std::chrono::abs(restored - written), std::chrono::seconds(2));
}

TEST_F(UnpackTest, NamesFromOtherToolsArriveAsUtf8)
{
    // python's zipfile flags non-ASCII names as UTF-8; Info-ZIP zip on a UTF-8
    // system writes them as UTF-8 without the flag.
    const fs::path flagged = m_dir / "flagged.zip";
    ASSERT_EQ(python("import sys, zipfile\n"
                     "with zipfile.ZipFile(sys.argv[1], 'w') as z: z.writestr('Sklad/Čerstvé pečivo.txt', 'chléb')",
                     {flagged.string()})
                  .exitCode,
              0);
    // This confirms that the archive carries the UTF-8 flag, so this half really tests flagged
    // names.
    ASSERT_TRUE(listEntries(flagged).at(0).utf8Flag);
    ASSERT_EQ(unpack(flagged, m_dir / "a"), kOk);
    EXPECT_EQ(readFile(m_dir / "a" / "Sklad" / "Čerstvé pečivo.txt"), "chléb");

    // The second archive is made by zip from the source tree, which now also holds a Czech folder
    // and file name.
    writeFile(m_source / "Dodavatelé" / "Řeznictví Žďár.txt", "maso");
    const fs::path unflagged = m_dir / "unflagged.zip";
    zipSource(unflagged, "");
    ASSERT_EQ(unpack(unflagged, m_dir / "b"), kOk);
    EXPECT_EQ(readFile(m_dir / "b" / "Dodavatelé" / "Řeznictví Žďár.txt"), "maso");
}

TEST_F(UnpackTest, MissingOrDamagedArchiveFailsSilently)
{
    EXPECT_EQ(unpack(m_dir / "missing.zip", m_target), kFailed);

    // Text with no ZIP structure must fail just as a missing file does, and neither case shows a
    // message.
    writeFile(m_dir / "garbage.zip", "this is not a zip archive at all");
    EXPECT_EQ(unpack(m_dir / "garbage.zip", m_target), kFailed);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(UnpackTest, DamagedEntryDoesNotReplaceExistingFile)
{
    const fs::path archive = m_dir / "stored.zip";
    // Level 2 stores hlavni.db, as LevelCodeChoosesCompression expects, so its 5000 'x' appear
    // unchanged in the archive bytes.
    ASSERT_EQ(KompreseZip(2, ShortString(archive.string()).data(), nullptr, ShortString(m_source.string()).data(),
                          ShortString("").data(), nullptr),
              kOk);
    // Flip one byte inside the stored data of hlavni.db (5000 'x' in a row).
    std::string bytes = readFile(archive);
    // The first run of 100 'x' begins inside hlavni.db's 5000, so the byte 50 further on is also
    // inside it, and changing it breaks that entry's checksum.
    const size_t data = bytes.find(std::string(100, 'x'));
    ASSERT_NE(data, std::string::npos);
    bytes[data + 50] = 'y';
    writeFile(archive, bytes);

    writeFile(m_target / "sklady" / "hlavni.db", "the good copy");
    EXPECT_EQ(unpack(archive, m_target), kFailed);
    // The failed entry must leave the existing file as it was, and no name containing .zalpak may
    // remain in the target.
    EXPECT_EQ(readFile(m_target / "sklady" / "hlavni.db"), "the good copy");
    for (const std::string &f : filesBelow(m_target))
        EXPECT_EQ(f.find(".zalpak"), std::string::npos) << "temporary file left: " << f;
    EXPECT_TRUE(m_messages.empty());
}

// Archives whose entries would land outside the target are refused as a whole:
// nothing is written inside the target or outside it.
TEST_F(UnpackTest, EntriesLeavingTargetFolderAreRefused)
{
    const fs::path outside = m_dir / "outside";
    fs::create_directories(outside);
    // This absolute path of a file inside outside is used as an entry name.
    const std::string absolute = (outside / "abs.txt").string();
    struct Case {
        const char *what;
        std::string entry;
        bool symlink;
    };
    const Case cases[] = {
        {"parent folder", "../outside/evil.txt", false},
        {"parent inside a path", "sklady/../../outside/evil.txt", false},
        {"absolute path", absolute, false},
        {"backslash parent", "..\\outside\\evil.txt", false},
        {"symbolic link", "link", true},
    };
    // Each crafted archive begins with the harmless good.txt, so an empty target afterwards shows
    // that the whole archive was refused, not just the bad entry. In the link case the entry gets
    // the Unix mode of a symbolic link whose content is the outside folder, followed by a file
    // named through that link.
    static const char *craft = R"(
import sys, zipfile
archive, name, link_target = sys.argv[1], sys.argv[2], sys.argv[3]
with zipfile.ZipFile(archive, 'w') as z:
    z.writestr('good.txt', 'harmless')
    info = zipfile.ZipInfo(name)
    if link_target:
        info.create_system = 3
        info.external_attr = 0o120777 << 16
        z.writestr(info, link_target)
        z.writestr(name + '/evil.txt', 'through the link')
    else:
        z.writestr(info, 'evil')
)";
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path archive = m_dir / ("crafted" + std::to_string(index) + ".zip");
        // index++ gives each case its own archive and its own target folder.
        const fs::path target = m_dir / ("target" + std::to_string(index++));
        const CommandResult made =
            python(craft, {archive.string(), c.entry, c.symlink ? outside.string() : std::string()});
        ASSERT_EQ(made.exitCode, 0) << made.output;

        EXPECT_EQ(unpack(archive, target), kFailed);
        EXPECT_TRUE(filesBelow(target).empty());
        EXPECT_TRUE(filesBelow(outside).empty());
        // The check is repeated in the scratch folder itself, one level above each target.
        EXPECT_FALSE(fs::exists(m_dir / "evil.txt"));
    }
    EXPECT_TRUE(m_messages.empty());
}

// Sizes in ZIP64 fields, as tools write them for files of 4 GB and more; here
// on a small file, with the 32-bit sizes in both headers set to 0xFFFFFFFF.
TEST_F(UnpackTest, SizesInZip64FieldsAreRead)
{
    // The script builds one stored entry by hand. Both headers hold 0xFFFFFFFF as sizes, while the
    // real size of 1950 bytes (39 times 50) sits twice in a ZIP64 extra field (id 1, 16 bytes)
    // after the name. A central directory and an end record for a single entry follow.
    static const char *craft = R"(
import struct, sys, zlib
archive = sys.argv[1]
name, data = b'sklady/velka.db', b'stored beyond four gigabytes, in spirit' * 50
crc, n = zlib.crc32(data), len(data)
zip64 = struct.pack('<HHQQ', 1, 16, n, n)
local = struct.pack('<IHHHHHIIIHH', 0x04034b50, 45, 0, 0, 0, 0x21, crc, 0xFFFFFFFF, 0xFFFFFFFF, len(name), len(zip64)) + name + zip64
central = struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, (3 << 8) | 45, 45, 0, 0, 0, 0x21, crc, 0xFFFFFFFF, 0xFFFFFFFF,
                      len(name), len(zip64), 0, 0, 0, 0o100644 << 16, 0) + name + zip64
body = local + data
end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 1, 1, len(central), len(body), 0)
open(archive, 'wb').write(body + central + end)
)";
    const fs::path archive = m_dir / "zip64.zip";
    const CommandResult made = python(craft, {archive.string()});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const CommandResult tested = run("unzip -tq " + quoted(archive.string()));
    ASSERT_EQ(tested.exitCode, 0) << tested.output;   // the fixture itself is sound

    ASSERT_EQ(unpack(archive, m_target), kOk);
    std::string expected;
    // This rebuilds the 50 repetitions that the script wrote.
    for (int i = 0; i < 50; ++i) expected += "stored beyond four gigabytes, in spirit";
    EXPECT_EQ(readFile(m_target / "sklady" / "velka.db"), expected);
}

// A link already in the target is never written through: a folder that is
// a link refuses the archive before anything is written, and a file that is
// a link is replaced by the unpacked file while its target stays untouched.
TEST_F(UnpackTest, LinksInTargetAreNotFollowed)
{
    const fs::path archive = m_dir / "plain.zip";
    zipSource(archive, "");
    const fs::path outside = m_dir / "outside";
    struct Case {
        const char *what;
        fs::path link;   // inside the target, pointing to outside
    };
    const Case folders[] = {
        {"top folder", "sklady"},
        {"nested folder", "sklady/ProdVyr"},
    };
    for (const Case &c : folders) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty target and an empty outside folder.
        fs::remove_all(m_target);
        fs::remove_all(outside);
        fs::create_directories(outside);
        fs::create_directories((m_target / c.link).parent_path());
        // The link takes the place of a folder that the archive contains and points outside the
        // target.
        fs::create_directory_symlink(outside, m_target / c.link);

        EXPECT_EQ(unpack(archive, m_target), kFailed);
        EXPECT_TRUE(filesBelow(outside).empty());
        // setup.ini lies outside the linked folder, so its absence shows that the archive was
        // refused before any entry was written.
        EXPECT_FALSE(fs::exists(m_target / "setup.ini")) << "nothing is unpacked once a link is found";
    }

    fs::remove_all(m_target);
    fs::remove_all(outside);
    writeFile(outside / "victim.ini", "keep me");
    fs::create_directories(m_target);
    // setup.ini is now a file link to victim.ini outside the target, and the unpack must replace
    // the link itself.
    fs::create_symlink(outside / "victim.ini", m_target / "setup.ini");
    ASSERT_EQ(unpack(archive, m_target), kOk);
    EXPECT_FALSE(fs::is_symlink(m_target / "setup.ini"));
    EXPECT_EQ(readFile(m_target / "setup.ini"), "[a]\r\n");
    EXPECT_EQ(readFile(outside / "victim.ini"), "keep me");
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(UnpackTest, NoTemporaryFilesRemainAfterSuccess)
{
    const fs::path archive = m_dir / "plain.zip";
    zipSource(archive, "");
    ASSERT_EQ(unpack(archive, m_target), kOk);
    std::vector<std::string> all;
    // recursive_directory_iterator lists folders as well, unlike filesBelow, so a leftover
    // temporary file or folder of any kind would show up.
    for (const auto &e : fs::recursive_directory_iterator(m_target))
        all.push_back(fs::relative(e.path(), m_target).generic_string());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"setup.ini", "sklady", "sklady/ProdVyr", "sklady/ProdVyr/prijem.db",
                                             "sklady/hlavni.db"}));
}

} // namespace
} // namespace zalpak_test
