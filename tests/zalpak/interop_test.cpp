// Archives in both directions with Info-ZIP, 7-Zip and python's zipfile: an
// entry stored because it does not compress, a large entry deflated in
// pieces, a name only UTF-8 can hold, and the same with a password.
#include "support.h"

#include <map>
#include <random>

namespace zalpak_test {
namespace {

// Seeded per stream, so the bytes are the same on every run but differ between files; random bytes
// hardly compress, which makes the packer store them with method 0.
std::string noise(size_t size, unsigned stream)
{
    std::mt19937 rng(stream);
    std::string s(size, '\0');
    for (char &c : s)
        c = static_cast<char>(rng());
    return s;
}

// Text that compresses, different throughout, so every piece of a large file
// carries its own data and a piece joined at the wrong place shows.
std::string table(size_t size)
{
    // Some words are outside ASCII, so the text holds multi-byte UTF-8.
    static const char *words[] = {"mouka", "cukr", "máslo", "vejce", "mléko", "droždí", "sůl", "tvaroh", "mák"};
    std::mt19937 rng(7);
    std::string s;
    s.reserve(size + 64);
    // Each line starts with its own number, so no stretch of the text repeats exactly.
    for (size_t line = 0; s.size() < size; ++line)
        s += std::to_string(line) + ";" + words[rng() % 9] + ";" + std::to_string(rng() % 100000) + ",50 Kč\r\n";
    // Cuts the last line off to give exactly size bytes; the extra 64 reserved above covers that
    // last line running past size.
    s.resize(size);
    return s;
}

// Non-ASCII letters, an ampersand and a space, so both the shell quoting and the password's bytes
// are tested.
const std::string kPassword = "Tajné&heslo 1";

class InteropTest : public ZalpakTest {
protected:
    // Names here are ASCII or need UTF-8: every tool reads those alike. Names
    // in the OEM code page are checked in pack_test.
    void SetUp() override
    {
        ZalpakTest::SetUp();
        m_data = m_dir / "data";
        // 3.5 MB: four pieces, the last one short.
        writeFile(m_data / "sklady" / "hlavni.db", table(3 * 1024 * 1024 + 512 * 1024));
        // 300 KB of noise: an entry that does not shrink and is stored.
        writeFile(m_data / "archiv" / "foto.jpg", noise(300 * 1024, 1));
        writeFile(m_data / "archiv" / "maly.bin", noise(700, 2));
        writeFile(m_data / "setup.ini", "[Zaloha]\r\nPocet=6\r\n");
        // An empty file, which is stored as well.
        writeFile(m_data / "prazdny.txt", "");
        writeFile(m_data / "Dodavatelé" / "Pekárna 🍞 北京.txt", "chléb");
    }

    std::vector<std::string> expectedNames() const { return filesBelow(m_data); }

    // Every file below the target equals its original.
    void expectSameAsData(const fs::path &target)
    {
        // The file lists are compared first, so a missing or extra file fails before any contents
        // are read.
        ASSERT_EQ(filesBelow(target), expectedNames());
        for (const std::string &f : expectedNames())
            EXPECT_TRUE(readFile(target / f) == readFile(m_data / f)) << f;
    }

    fs::path m_data;
};

TEST_F(InteropTest, OurArchiveOpensInEveryTool)
{
    for (const std::string &password : {std::string(), kPassword}) {
        SCOPED_TRACE(password.empty() ? "without password" : "with password");
        const fs::path archive = m_dir / (password.empty() ? "plain.zip" : "secret.zip");
        // The first argument is the strength; even at 0 the text file is deflated, as checked
        // below.
        ASSERT_EQ(pack(0, archive, m_data.string(), password), kOk);

        // Keyed by name, so the order of entries in the archive does not matter; the size check
        // also catches a name that occurs twice.
        std::map<std::string, EntryInfo> entries;
        for (const EntryInfo &e : listEntries(archive))
            entries[e.name] = e;
        ASSERT_EQ(entries.size(), expectedNames().size());
        EXPECT_EQ(entries["sklady/hlavni.db"].method, 8);
        EXPECT_EQ(entries["archiv/foto.jpg"].method, 0) << "data that does not compress is stored";
        EXPECT_EQ(entries["archiv/maly.bin"].method, 0);
        EXPECT_EQ(entries["prazdny.txt"].method, 0);
        // Names CP852 can hold stay unflagged; the one it cannot is UTF-8 with the flag.
        EXPECT_TRUE(entries["Dodavatelé/Pekárna 🍞 北京.txt"].utf8Flag);
        EXPECT_FALSE(entries["Dodavatelé/Pekárna 🍞 北京.txt"].name.empty());
        EXPECT_FALSE(entries["archiv/maly.bin"].utf8Flag);
        // Every entry is encrypted exactly when a password was given.
        for (const auto &[name, e] : entries)
            EXPECT_EQ(e.encrypted, !password.empty()) << name;

        const std::string pw = password.empty() ? "" : " -P " + quoted(password);
        const fs::path byUnzip = m_dir / ("unzip-" + archive.stem().string());
        const CommandResult unzipped = run("unzip -q" + pw + " " + quoted(archive.string()) + " -d " + quoted(byUnzip.string()));
        ASSERT_EQ(unzipped.exitCode, 0) << unzipped.output;
        expectSameAsData(byUnzip);

        const fs::path by7z = m_dir / ("7z-" + archive.stem().string());
        // 7z takes the password joined to -p, with no space between.
        const std::string pw7 = password.empty() ? "" : " -p" + quoted(password);
        const CommandResult extracted = run("7z x -y" + pw7 + " -o" + quoted(by7z.string()) + " " + quoted(archive.string()));
        ASSERT_EQ(extracted.exitCode, 0) << extracted.output;
        expectSameAsData(by7z);

        const fs::path byPython = m_dir / ("py-" + archive.stem().string());
        // The script gets the password as argv[3] and sets it only when non-empty. testzip checks
        // each entry's CRC and returns None when all of them match.
        const CommandResult py = python(R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
if sys.argv[3]:
    z.setpassword(sys.argv[3].encode())
assert z.testzip() is None
z.extractall(sys.argv[2])
)",
                                        {archive.string(), byPython.string(), password});
        ASSERT_EQ(py.exitCode, 0) << py.output;
        expectSameAsData(byPython);

        const fs::path ours = m_dir / ("ours-" + archive.stem().string());
        // Our own unpacker must also read back what our packer wrote.
        ASSERT_EQ(unpack(archive, ours, password), kOk);
        expectSameAsData(ours);
    }
    // None of the packs or unpacks above reported a message.
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(InteropTest, EveryStrengthJoinsPiecesIntoOneStream)
{
    for (const int32_t level : {0, 1, 3}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const fs::path archive = m_dir / ("level" + std::to_string(level) + ".zip");
        ASSERT_EQ(pack(level, archive, m_data.string()), kOk);
        // unzip -t checks every entry's CRC without writing anything.
        const CommandResult tested = run("unzip -t " + quoted(archive.string()));
        EXPECT_EQ(tested.exitCode, 0) << tested.output;
        // The script reads the file name and extra field lengths at offsets 26 and 28 of the
        // 30-byte local header, skips past them to the entry's data and inflates it as raw deflate
        // (window bits -15). eof becomes true only at a final block, so a stream ended early, with
        // data left over, shows that the pieces did not join.
        const CommandResult py = python(R"(
import sys, zipfile, zlib
z = zipfile.ZipFile(sys.argv[1])
i = z.getinfo('sklady/hlavni.db')
raw = open(sys.argv[1], 'rb')
raw.seek(i.header_offset + 26)
n, m = int.from_bytes(raw.read(2), 'little'), int.from_bytes(raw.read(2), 'little')
raw.seek(i.header_offset + 30 + n + m)
d = zlib.decompressobj(-15)
out = d.decompress(raw.read(i.compress_size))
# one stream that ends exactly where the entry's data end
print(len(out) == i.file_size and d.eof and d.unused_data == b'')
)",
                                        {archive.string()});
        // The whole output must be exactly True and a newline.
        EXPECT_EQ(py.output, "True\n");
    }
}

TEST_F(InteropTest, ArchivesOfOtherToolsUnpack)
{
    struct Case {
        const char *what;
        std::string command;   // run in the data folder; %A is the archive
        std::string password;
    };
    // The second 7z case uses an ASCII password, escaping & with a backslash for the shell; the
    // python writer stores .jpg files, deflates the rest, and strips the leading "./" from each
    // path.
    const Case cases[] = {
        {"zip", "zip -q -r %A .", ""},
        {"zip stored", "zip -q -0 -r %A .", ""},
        {"zip with password", "zip -q -r -P " + quoted(kPassword) + " %A .", kPassword},
        {"7z", "7z a -tzip -bd %A .", ""},
        // p7zip refuses a password with letters outside ASCII under a UTF-8 locale.
        {"7z with password", "7z a -tzip -bd -mem=ZipCrypto -pTajne\\&heslo %A .", "Tajne&heslo"},
        {"python zipfile", "python3 -c " + quoted(R"(
import os, sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    for root, dirs, files in os.walk('.'):
        for f in files:
            p = os.path.join(root, f)[2:]
            z.write(p, p, zipfile.ZIP_STORED if f.endswith('.jpg') else zipfile.ZIP_DEFLATED)
)") + " %A",
         ""},
    };
    // Each case gets its own archive and target folder.
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path archive = m_dir / ("other" + std::to_string(index) + ".zip");
        const fs::path target = m_dir / ("target" + std::to_string(index++));
        std::string command = c.command;
        // Only the first %A is replaced; each command has exactly one.
        command.replace(command.find("%A"), 2, quoted(archive.string()));
        // Run inside the data folder, so entry names are relative to it.
        const CommandResult made = run("cd " + quoted(m_data.string()) + " && " + command);
        ASSERT_EQ(made.exitCode, 0) << made.output;
        if (!c.password.empty()) {
            // A wrong password must fail and leave no file at all below the target, not even a
            // partial one.
            EXPECT_EQ(unpack(archive, target, "spatne"), kFailed);
            EXPECT_TRUE(filesBelow(target).empty());
        }
        // The same target is then unpacked with the right password.
        ASSERT_EQ(unpack(archive, target, c.password), kOk);
        expectSameAsData(target);
    }
    // No case reported a message, not even the failed wrong-password unpacks.
    EXPECT_TRUE(m_messages.empty());
}

} // namespace
} // namespace zalpak_test
