/*
 * Tests IniFile on real files in a temporary folder. The path given is matched to what is on disk
 * without regard to case, and reads fall back to their defaults. Writes store Windows-1250 text
 * with CRLF line ends by way of a temporary file. They change only the entries asked for and keep
 * every other line. A write that cannot be stored as given, or a batch with any bad entry, leaves
 * the file exactly as it was.
 */
#include "storage/inifile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

#include <limits>

using merkant::IniFile;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString at(const QString &relative) const { return dir.path() + QChar('/') + relative; }

    void put(const QString &relative, const QByteArray &bytes) const
    {
        // Missing parent folders are created first, so a fixture file can sit at any depth.
        QDir().mkpath(QFileInfo(at(relative)).absolutePath());
        QFile f(at(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QByteArray bytes(const QString &relative) const
    {
        QFile f(at(relative));
        // An unreadable file gives a marker that no expected content equals, so a missing file
        // fails the check instead of matching empty bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

TEST_F(IniFileTest, MissingFileGivesDefaultsAndReadsCreateNothing)
{
    const IniFile ini(at("data/setup.ini"));
    EXPECT_EQ(ini.readString("Vozer_hl", "SubDir", "x"), "x");
    EXPECT_TRUE(ini.readBool("Vozer_hl", "echo_close", true));
    EXPECT_EQ(ini.readInteger("Vozer_hl", "dph_z", 19), 19);
    EXPECT_EQ(ini.readFloat("Vozer_hl", "MarzePc0", 150.0), 150.0);
    EXPECT_EQ(ini.readDate("Vozer_hl", "ZalDate", QDate(2024, 2, 29)), QDate(2024, 2, 29));
    EXPECT_EQ(ini.readTime("Vozer_hl", "ZalTime", QTime(8, 1, 2)), QTime(8, 1, 2));
    EXPECT_FALSE(ini.contains("Vozer_hl", "SubDir"));
    // Neither the constructor nor any read creates the folder.
    EXPECT_FALSE(QFileInfo::exists(at("data")));
}

TEST_F(IniFileTest, FirstWriteCreatesFolderAndWritesCp1250WithCrLf)
{
    IniFile ini(at("data\\Setup.ini"));
    const QString value = QString::fromUtf8("C:\\Zálohy\\Účetní=řŽ€");
    ASSERT_TRUE(ini.writeString("Vozer_hl", "SubDir", value));
    // Nothing on disk matched, so the folder and file are created in lower case. The value is
    // encoded in Windows-1250 and each line ends in CRLF.
    EXPECT_EQ(bytes("data/setup.ini"),
              QByteArray("[Vozer_hl]\r\nSubDir=C:\\Z\xE1lohy\\\xDA\xE8" "etn\xED=\xF8\x8E\x80\r\n"));
    EXPECT_EQ(ini.readString("Vozer_hl", "SubDir"), value);
    // Only the file itself: the temporary file of the atomic write is gone.
    EXPECT_EQ(QDir(at("data")).entryList(QDir::Files | QDir::Hidden), QStringList{"setup.ini"});
}

TEST_F(IniFileTest, FileNamesSectionsAndKeysMatchWithoutCase)
{
    // Every part of the file's spelling differs from the one requested, and the section appears
    // twice in different case.
    put("Data/SETUP.ini", "[setup]\r\nMANY=120\r\n[Other]\r\nx=1\r\n[SETUP]\r\nlate=5\r\n");
    IniFile ini(at("data\\Setup.ini"));
    // path() gives the spelling found on disk, not the one passed in.
    EXPECT_EQ(ini.path(), at("Data/SETUP.ini"));
    EXPECT_EQ(ini.readFloat("Setup", "many", 150), 120.0);
    // A section that appears twice is still one section.
    EXPECT_EQ(ini.readInteger("setup", "LATE", 0), 5);

    // The update keeps the stored key spelling MANY. The new key goes to the end of the first
    // occurrence of the section, before [Other].
    ASSERT_TRUE(ini.writeFloat("Setup", "many", 130));
    ASSERT_TRUE(ini.writeBool("Setup", "ImportSurIsOrnel", false));
    EXPECT_EQ(bytes("Data/SETUP.ini"),
              "[setup]\r\nMANY=130\r\nImportSurIsOrnel=0\r\n[Other]\r\nx=1\r\n[SETUP]\r\nlate=5\r\n");
    EXPECT_EQ(QDir(at("Data")).entryList(QDir::Files), QStringList{"SETUP.ini"});
}

TEST_F(IniFileTest, WritersKeepEveryOtherLine)
{
    // LF-only line ends, comments, unknown keys, junk and a blank separator.
    put("s.ini", "; made by hand\n"
                 "stray=before any section\n"
                 "[Vozer_hl]\n"
                 "kont=1\n"
                 "  ; comment inside\n"
                 "garbage line\n"
                 "Unknown = keep me \n"
                 "\n"
                 "[Vozer_str]\n"
                 "DphPl=1");
    IniFile ini(at("s.ini"));
    ASSERT_TRUE(ini.writeBool("vozer_hl", "KONT", false));
    ASSERT_TRUE(ini.writeInteger("Vozer_hl", "dph_z", 21));
    ASSERT_TRUE(ini.writeString("Vozer_inventura", "hl_print", "1"));
    // Every line end becomes CRLF, the missing final one included. A new key in an existing
    // section goes after its last non-blank line, and a new section is appended after an empty
    // line.
    EXPECT_EQ(bytes("s.ini"), "; made by hand\r\n"
                              "stray=before any section\r\n"
                              "[Vozer_hl]\r\n"
                              "kont=0\r\n"
                              "  ; comment inside\r\n"
                              "garbage line\r\n"
                              "Unknown = keep me \r\n"
                              "dph_z=21\r\n"
                              "\r\n"
                              "[Vozer_str]\r\n"
                              "DphPl=1\r\n"
                              "\r\n"
                              "[Vozer_inventura]\r\n"
                              "hl_print=1\r\n");
    // Blanks around key and value are trimmed on read, and keys match without regard to case.
    EXPECT_EQ(ini.readString("Vozer_hl", "unknown"), "keep me");
}

TEST_F(IniFileTest, DamagedLinesAreSkipped)
{
    const char raw[] = "orphan=1\r\n"
                       "[broken\r\n"
                       "[Vozer_hl]\r\n"
                       "\x00\xFF\x81\x90junk\r\n"
                       "=no key\r\n"
                       "no equals sign\r\n"
                       "\rNumZal=4\r" // a lone CR ends a line too
                       "SubDir=a=b\r\n"
                       "kont=1\r\n"
                       "kont=0\r\n";
    // The bytes contain a NUL, so the array takes an explicit length that drops only the
    // terminator.
    put("s.ini", QByteArray(raw, sizeof raw - 1));
    const IniFile ini(at("s.ini"));
    // Lines before any section, an unclosed header, lines without a key or without '=', and the
    // junk line are ignored. A lone CR still ends a line.
    EXPECT_EQ(ini.readInteger("Vozer_hl", "NumZal", 1), 4);
    // Only the first '=' splits the key from the value.
    EXPECT_EQ(ini.readString("Vozer_hl", "SubDir"), "a=b");
    EXPECT_TRUE(ini.readBool("Vozer_hl", "kont", false)) << "the first of two equal keys wins";
    EXPECT_FALSE(ini.contains("Vozer_hl", "orphan"));
    // keys lists each key once, in file order.
    EXPECT_EQ(ini.keys("Vozer_hl"), (QStringList{"NumZal", "SubDir", "kont"}));
}

TEST_F(IniFileTest, TypedReadsOfStoredText)
{
    struct Case {
        const char *text;
        bool asBool;     // default true
        int asInt;       // default -1
        double asFloat;  // default -1
    };
    // Only "0" reads as false. Integers must be whole and fit an int after trimming, so a comma,
    // trailing letters or eleven digits give the default. Floats take either decimal mark but
    // refuse "nan".
    const Case cases[] = {
        {"1", true, 1, 1},     {"0", false, 0, 0},          {"2", true, 2, 2},
        {" 7 ", true, 7, 7},   {"-3", true, -3, -3},        {"20,5", true, -1, 20.5},
        {"20.5", true, -1, 20.5}, {"abc", true, -1, -1},    {"", true, -1, -1},
        {"1x", true, -1, -1},  {"nan", true, -1, -1},       {"99999999999", true, -1, 99999999999.0},
    };
    for (const Case &c : cases) {
        put("t.ini", QByteArray("[s]\r\nk=") + c.text + "\r\n");
        const IniFile ini(at("t.ini"));
        EXPECT_EQ(ini.readBool("s", "k", true), c.asBool) << c.text;
        EXPECT_EQ(ini.readInteger("s", "k", -1), c.asInt) << c.text;
        EXPECT_EQ(ini.readFloat("s", "k", -1), c.asFloat) << c.text;
    }
}

TEST_F(IniFileTest, FloatsDatesAndTimesRoundTrip)
{
    IniFile ini(at("t.ini"));
    const struct {
        double value;
        const char *text;
    } floats[] = {{150, "150"}, {20.5, "20,5"}, {0.1, "0,1"}, {-12.25, "-12,25"}, {100.0 / 3, "33,333333333333336"}};
    for (const auto &f : floats) {
        ASSERT_TRUE(ini.writeFloat("Vozer_hl", "MarzePc1", f.value));
        EXPECT_EQ(ini.readString("Vozer_hl", "MarzePc1"), f.text);
        EXPECT_EQ(ini.readFloat("Vozer_hl", "MarzePc1", 0), f.value);
    }

    ASSERT_TRUE(ini.writeDate("Vozer_hl", "ZalDate", QDate(2024, 3, 5)));
    ASSERT_TRUE(ini.writeTime("Vozer_hl", "ZalTime", QTime(7, 5, 9)));
    // Dates are stored padded as dd.MM.yyyy, and times have an unpadded hour.
    EXPECT_EQ(ini.readString("Vozer_hl", "ZalDate"), "05.03.2024");
    EXPECT_EQ(ini.readString("Vozer_hl", "ZalTime"), "7:05:09");
    EXPECT_EQ(ini.readDate("Vozer_hl", "ZalDate", {}), QDate(2024, 3, 5));
    EXPECT_EQ(ini.readTime("Vozer_hl", "ZalTime", {}), QTime(7, 5, 9));
    // A damaged date reads as the default.
    ASSERT_TRUE(ini.writeString("Vozer_hl", "ZalDate", "31.02.2024"));
    EXPECT_EQ(ini.readDate("Vozer_hl", "ZalDate", QDate(2000, 1, 1)), QDate(2000, 1, 1));
}

TEST_F(IniFileTest, WritesThatWouldCorruptTheFileAreRefused)
{
    const QByteArray before = "[s]\r\nk=1\r\n";
    put("t.ini", before);
    IniFile ini(at("t.ini"));
    const struct {
        const char *section;
        const char *key;
        const char *value;
    } cases[] = {
        {"s", "k", "two\r\n[lines]"}, // would inject a section
        {"s", "k", "a\nb"},
        {"s", "k", "中"},             // no byte in Windows-1250
        {"s", "a=b", "1"},
        {"s", "", "1"},
        {"s", ";k", "1"},
        {"s", " k", "1"},
        {"a]b", "k", "1"},
        {"", "k", "1"},
    };
    // Each case would break the line structure, could not be encoded, or uses a key or section
    // name that would not read back as written: one holding '=' or ']', an empty one, or one
    // starting with ';' or a blank. Every one is refused.
    for (const auto &c : cases) {
        EXPECT_FALSE(ini.writeString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                     QString::fromUtf8(c.value)))
            << c.section << " / " << c.key << " / " << c.value;
    }
    EXPECT_FALSE(ini.writeFloat("s", "k", std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(ini.writeDate("s", "k", QDate()));
    EXPECT_FALSE(ini.writeTime("s", "k", QTime()));
    EXPECT_FALSE(ini.writeStrings("s", {{"k", "2"}, {"bad=key", "3"}})) << "all keys or none";
    // None of the refused writes touched the file.
    EXPECT_EQ(bytes("t.ini"), before);
}

TEST_F(IniFileTest, EntriesOfSeveralSectionsAreWrittenTogetherOrNotAtAll)
{
    const QByteArray before = "[a]\r\nk=1\r\n";
    put("t.ini", before);
    IniFile ini(at("t.ini"));
    int failed = 99;
    // failed receives the zero-based index of the bad entry, and the two valid entries before it
    // are not written either.
    EXPECT_FALSE(ini.writeEntries({{"a", "k", "2"}, {"b", "x", "3"}, {"b", "y", "中"}}, &failed));
    EXPECT_EQ(failed, 2);
    EXPECT_EQ(bytes("t.ini"), before);

    EXPECT_TRUE(ini.writeEntries({{"a", "k", "2"}, {"b", "x", "3"}}, &failed));
    EXPECT_EQ(bytes("t.ini"), QByteArray("[a]\r\nk=2\r\n\r\n[b]\r\nx=3\r\n"));

    QDir().mkpath(at("dir.ini"));
    // A folder at the file's path makes the write fail with -1 rather than an entry index.
    EXPECT_FALSE(IniFile(at("dir.ini")).writeEntries({{"a", "k", "1"}}, &failed));
    EXPECT_EQ(failed, -1) << "the file itself refused";
}

TEST_F(IniFileTest, AFolderInPlaceOfTheFileGivesDefaultsAndRefusesWrites)
{
    QDir().mkpath(at("data/setup.ini"));
    IniFile ini(at("data/setup.ini"));
    EXPECT_EQ(ini.readInteger("s", "k", 3), 3);
    // The folder is not read as a file, and a write does not replace it.
    EXPECT_FALSE(ini.writeInteger("s", "k", 4));
    EXPECT_TRUE(QFileInfo(at("data/setup.ini")).isDir());
}

} // namespace
