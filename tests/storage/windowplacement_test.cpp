/*
 * Tests the window placement store against real files in temporary folders. The file is
 * placement.ini inside the given folder, resolved against the base path. Saving one window leaves
 * the others intact, and a later save replaces an earlier one. Names are matched without regard to
 * case, damaged or incomplete entries read as absent, and names that would break an ini section
 * header still round-trip.
 */
#include "storage/windowplacement.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using merkant::WindowPlacementStore;

namespace {

TEST(WindowPlacementStore, EachWindowKeepsItsOwnPlacement)
{
    QTemporaryDir dir;
    const WindowPlacementStore store("data", dir.path());
    EXPECT_EQ(store.filePath(), dir.path() + "/data/placement.ini");
    EXPECT_FALSE(store.load("Tprodej").has_value());

    ASSERT_TRUE(store.save("Tprodej", QRect(-20, 10, 640, 480)));
    ASSERT_TRUE(store.save("Tseznam_firem", QRect(5, 6, 300, 200)));
    ASSERT_TRUE(store.save("Tprodej", QRect(30, 40, 800, 600)));
    EXPECT_EQ(store.load("Tprodej"), QRect(30, 40, 800, 600));
    EXPECT_EQ(store.load("tseznam_firem"), QRect(5, 6, 300, 200));
    EXPECT_FALSE(store.load("Tprodej_historie").has_value());
}

TEST(WindowPlacementStore, DamagedOrEmptyPlacementsAreNotUsed)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/data");
    QFile f(dir.path() + "/data/placement.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Section A has a non-numeric width, B a zero width and C no Left key, so each entry is
    // damaged in a different way.
    f.write("[A]\r\nLeft=1\r\nTop=2\r\nWidth=abc\r\nHeight=5\r\n"
            "[B]\r\nLeft=1\r\nTop=2\r\nWidth=0\r\nHeight=5\r\n"
            "[C]\r\nTop=2\r\nWidth=10\r\nHeight=5\r\n");
    f.close();
    const WindowPlacementStore store("data", dir.path());
    for (const char *name : {"A", "B", "C"})
        EXPECT_FALSE(store.load(name).has_value()) << name;
    // A zero width and an empty window name are refused at save time, just as they are at load.
    EXPECT_FALSE(store.save("A", QRect(0, 0, 0, 10)));
    EXPECT_FALSE(store.save("", QRect(0, 0, 10, 10)));
}

TEST(WindowPlacementStore, NamesThatWouldBreakTheFileStillWork)
{
    QTemporaryDir dir;
    // An absolute folder wins over the base path, so the file lands under the temporary folder and
    // not under the missing base.
    const WindowPlacementStore store(dir.path() + "/elsewhere", "/nonexistent");
    ASSERT_TRUE(store.save("odd]\nname", QRect(1, 2, 3, 4)));
    EXPECT_EQ(store.load("odd]\nname"), QRect(1, 2, 3, 4));
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/elsewhere/placement.ini"));
}

} // namespace
