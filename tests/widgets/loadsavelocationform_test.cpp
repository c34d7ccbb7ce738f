/*
 * Tests that LoadSaveLocationForm gives a widget back the position and size kept in a
 * WindowPlacementStore. The placement is filed under the widget's objectName, or under its class
 * name when it has none. A widget with nothing stored keeps the geometry it was given. A stored
 * rectangle that lies off the primary screen's available area, or is larger than it, is brought
 * back inside. Each test runs on its own temporary program folder.
 */
#include "widgets/loadsavelocationform.h"

#include "storage/paths.h"
#include "storage/windowplacement.h"
#include "support/testapp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

using merkant::LoadSaveLocationForm;
using merkant::WindowPlacementStore;

namespace {

using merkant::test::app;

class LoadSaveLocationFormTest : public ::testing::Test {
protected:
    // One temporary directory per test, so every test starts with an empty store and leaves
    // nothing behind.
    QTemporaryDir dir;

    void SetUp() override
    {
        app();
        // Points the program folder at the temporary directory, so the "data" store the tests read
        // and write is this test's own.
        merkant::ProgramPaths::setProgramFolder(dir.path());
    }

    // Compares position and size together as one rectangle, so one check covers both.
    static QRect placementOf(const QWidget &w) { return QRect(w.pos(), w.size()); }
};

TEST_F(LoadSaveLocationFormTest, WindowWithNothingStoredKeepsItsDesignPlacement)
{
    QWidget w;
    w.setObjectName("prodej");
    w.setGeometry(40, 50, 320, 240);
    const QRect design = placementOf(w);
    // With -1 the call only restores; nothing is stored under "prodej" yet, so the geometry set
    // above stays.
    LoadSaveLocationForm(&w, QString(), -1, "data");
    EXPECT_EQ(placementOf(w), design);
}

TEST_F(LoadSaveLocationFormTest, StoredPlacementComesBackPerWindow)
{
    {
        QWidget a;
        a.setObjectName("prodej");
        a.move(60, 70);
        a.resize(400, 300);
        // With 0 the widget's current placement is filed, here under "prodej".
        LoadSaveLocationForm(&a, QString(), 0, "data");
        QDialog b;   // no objectName: filed under its class name
        b.move(10, 20);
        b.resize(200, 100);
        LoadSaveLocationForm(&b, QString(), 0, "data");
    }
    // Once the block ends, the nameless dialog's placement is found under its class name.
    EXPECT_EQ(WindowPlacementStore("data").load("QDialog"), QRect(10, 20, 200, 100));

    QWidget a;
    a.setObjectName("prodej");
    // A geometry unlike the stored one, so the check below shows that the restore took place.
    a.setGeometry(0, 0, 100, 100);
    LoadSaveLocationForm(&a, QString(), -1, "data");
    EXPECT_EQ(placementOf(a), QRect(60, 70, 400, 300));

    QDialog b;
    LoadSaveLocationForm(&b, QString(), -1, "data");
    EXPECT_EQ(placementOf(b), QRect(10, 20, 200, 100));
}

TEST_F(LoadSaveLocationFormTest, PlacementOffTheScreenIsBroughtBack)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect avail = screen->availableGeometry();
    const WindowPlacementStore store("data");
    // A rectangle 5000 pixels right of the screen's right edge and 900 above its top.
    ASSERT_TRUE(store.save("far", QRect(avail.right() + 5000, avail.top() - 900, 300, 200)));
    // Three times the screen's width and height, so it cannot fit without shrinking.
    ASSERT_TRUE(store.save("huge", QRect(avail.left(), avail.top(), avail.width() * 3, avail.height() * 3)));

    QWidget far;
    far.setObjectName("far");
    LoadSaveLocationForm(&far, QString(), -1, "data");
    // The size stays as stored and only the position is moved.
    EXPECT_EQ(far.size(), QSize(300, 200));
    EXPECT_TRUE(avail.contains(placementOf(far))) << far.x() << "," << far.y();

    QWidget huge;
    huge.setObjectName("huge");
    LoadSaveLocationForm(&huge, QString(), -1, "data");
    // Only containment is checked, since the shrunken size depends on the screen.
    EXPECT_TRUE(avail.contains(placementOf(huge)));
}

} // namespace
