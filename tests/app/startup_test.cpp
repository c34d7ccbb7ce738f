/*
 * Exercises program start and quit through ProgramFixture. Each test prepares the temporary
 * folder, the registry file, the settings, and the scripted passwords or prompter answers. It then
 * calls startProgram and inspects the created tables, the shown messages, the main window and the
 * data module. Startup tests cover folder and table creation, the one-time raw-material take-over
 * from the recipe table, the password check against the registry record, and failures that must
 * end the start with a message. Quit tests send a close event and check which question or backup
 * command runs; standalone tests cover the calculator, painting during the hold, and day names.
 */
#include "appfixture.h"

#include "app/controlbar.h"
#include "app/dialogs.h"
#include "app/ornelimport.h"
#include "app/passwordcheck.h"
#include "app/workspace.h"
#include "platform/pwdigest.h"
#include "platform/registry.h"
#include "storage/sqlengine.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

namespace merkant::test {
namespace {

class StartupTest : public ProgramFixture {
protected:
    // Stores the record that the start checks: PrPs holds the code of "-1;" followed by the
    // password, and PrKn holds the MD5 digest of that code; the tamper cases below break one or
    // both.
    void writeRecord(const QString &password)
    {
        const QString code = pwdigest::PassToCode(QStringLiteral("-1;") + password);
        RegistryKey key(registryFile());
        ASSERT_TRUE(key.writeString(QStringLiteral("PrPs"), code));
        ASSERT_TRUE(key.writeString(QStringLiteral("PrKn"), pwdigest::StringMD5Digest(code)));
    }

    // Creates a table in the data folder with the recipe program's four columns, named by its full
    // quoted path, and inserts the rows as given, duplicates included.
    void makeRecipeTable(const QString &file, const std::vector<std::tuple<QString, int, double>> &rows)
    {
        QDir().mkpath(folder() + QStringLiteral("data"));
        Database db;
        const QString t = QStringLiteral("'") + folder() + QStringLiteral("data/") + file + QStringLiteral("'");
        db.execute(QStringLiteral("create table ") + t +
                   QStringLiteral(" (nazev_suroviny varchar(60), cislo_suroviny integer, cena money, jednotka varchar(5))"));
        // Names go through sqlQuote, prices are written with four decimals, and every unit is
        // 'kg'.
        for (const auto &[name, number, price] : rows)
            db.execute(QStringLiteral("insert into %1 values(%2, %3, %4, 'kg')")
                           .arg(t, sqlQuote(name), QString::number(number), QString::number(price, 'f', 4)));
    }

    QString df() const { return folder() + QStringLiteral("sklady/"); }
    // Counts how many shown prompts carry exactly this text.
    int messagesWithText(const QString &text) const
    {
        int n = 0;
        for (const auto &s : prompter.shown()) n += s.text == text;
        return n;
    }
};

TEST_F(StartupTest, FreshFolderGetsFoldersTablesAndTheDefaultGroup)
{
    ASSERT_TRUE(startProgram());
    EXPECT_TRUE(QDir(folder() + "data").exists());
    EXPECT_TRUE(QFile::exists(df() + "skupiny.db"));
    EXPECT_TRUE(QFile::exists(df() + "hlavni_vozer_sur.db"));
    EXPECT_EQ(program->mainWindow()->windowTitle(), "Skladový systém");
    EXPECT_TRUE(program->mainWindow()->isVisible());
    // The default group must exist exactly once, with vozer_id 0.
    EXPECT_EQ(count("select count(*) from '" + df() + "skupiny.db' where vozer_id = 0 and skupina = 'Nezařazeno'"), 1);
    // Without the recipe table the take-over stays due.
    EXPECT_TRUE(settings().importSurIsOrnel());
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(StartupTest, RawMaterialsArriveOnceInGroupOne)
{
    // Material number 3 appears twice, so four rows must give three stock items.
    makeRecipeTable("suroviny_jidel.DB", {{"Mouka", 3, 12.5}, {"Cukr", 1, 20.0}, {"Mouka", 3, 12.5}, {"Sůl", 2, 8.25}});
    // The VAT setting 5 is expected to reach s_dph of each imported item.
    settings().setDphVyrPr("5");
    ASSERT_TRUE(startProgram());
    const QString stock = "'" + df() + "hlavni_vozer_sur.db'";
    EXPECT_EQ(count("select count(*) from " + stock), 3);
    // An imported item keeps its number as s_id and starts with s_ks 0 and druh 1.
    EXPECT_EQ(count("select count(*) from " + stock + " where s_id = 3 and s_name = 'Mouka' and s_ks = 0 and druh = 1 and s_dph = 5"), 1);
    EXPECT_FALSE(settings().importSurIsOrnel());

    // Stock bought meanwhile stays; a second start does not import again.
    program->dataModule()->db().execute("update " + stock + " set s_ks = 7 where s_id = 3");
    ASSERT_TRUE(startProgram());
    EXPECT_EQ(count("select count(*) from " + stock), 3);
    EXPECT_EQ(count("select s_ks from " + stock + " where s_id = 3"), 7);
    // A restart adds no group, so skupiny.db still has one row.
    EXPECT_EQ(count("select count(*) from '" + df() + "skupiny.db'"), 1);
}

TEST_F(StartupTest, RawMaterialsTheStockRefusesAreNamedAndNotRetried)
{
    makeRecipeTable("suroviny_jidel.DB", {{"Mouka", 3, 12.5}});
    // A raw-material table of another layout: the lookups work, the insert does not.
    QDir().mkpath(df());
    {
        Database db;
        // This table has only four columns, so the import's insert fails while the lookups by
        // number and name still work.
        db.execute("create table '" + df() + "hlavni_vozer_sur.db' (s_id integer, s_name varchar(100), s_ks float, s_in_mon money)");
    }
    ASSERT_TRUE(startProgram());
    // The refused material is listed by number and name after the heading, and the flag is cleared
    // anyway, so the take-over is not retried.
    EXPECT_EQ(messagesWithText("** !! UPOZORNĚNÍ !! **\r\n\nTyto suroviny programu Ornel se nepodařilo převzít do skladu:\r\n\n3 Mouka"), 1);
    EXPECT_FALSE(settings().importSurIsOrnel());
}

TEST_F(StartupTest, OutdatedRecipeProgramStopsTheStartBeforeAnyTable)
{
    // An empty table with this name is enough; its rows do not matter.
    makeRecipeTable("suroviny_jidel_vl.DB", {});
    EXPECT_FALSE(startProgram());
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.last()->caption, "merkant - Varování");
    EXPECT_EQ(prompter.last()->icon, Prompter::Icon::Error);
    EXPECT_TRUE(prompter.last()->text.startsWith("** !! POZOR !! **\r\n\nProgram Vozer detekoval program Ornel"));
    EXPECT_EQ(program->mainWindow(), nullptr);
    // No .db file exists in sklady, so the check ran before any table was created.
    EXPECT_TRUE(QDir(df()).entryList({"*.db"}, QDir::Files).isEmpty());
}

TEST_F(StartupTest, DamagedSettingsFilesNeverStopTheStart)
{
    QDir().mkpath(folder() + "data");
    for (const char *name : {"data/setup.ini", "data/SoftStat.ini"}) {
        QFile f(folder() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The explicit length of 60 makes write take the bytes after the leading NUL as well; the
        // content mixes control bytes, an out-of-range and a non-numeric toolbar value, and a line
        // of only ==.
        f.write("\x00\xff[Vozer_hl\r\nkont=\x01\x02\r\n[TolBar]\r\nLf_0=-999999\r\nWh_1=abc\r\nHg_2=0\r\n==\r\n", 60);
    }
    ASSERT_TRUE(startProgram());
    ControlBar *bar = program->mainWindow()->controlBar();
    // Every toolbar ends up at its design geometry, so none of the bad values were used.
    for (int n = 0; n < 3; ++n) EXPECT_EQ(bar->bars()[n]->geometry(), bar->designGeometry(n)) << n;
}

TEST_F(StartupTest, PasswordWrongThreeTimesThenRight)
{
    settings().setKont(true);
    writeRecord("Tajne");
    // Wrong case, wrong text and empty text each fail, giving three error messages, and the fourth
    // entry is accepted, for four asks in all.
    passwords = {QString("tajne"), QString("x"), QString(""), QString("Tajne")};
    ASSERT_TRUE(startProgram());
    EXPECT_EQ(passwordAsks, 4);
    EXPECT_EQ(messagesWithText("** !! POZOR !! **\r\n\nChyba v zadání vstupního hesla !"), 3);
    EXPECT_EQ(prompter.last()->caption, "Varování");
    EXPECT_EQ(prompter.last()->icon, Prompter::Icon::Error);
}

TEST_F(StartupTest, CancelledPasswordEndsTheProgram)
{
    settings().setKont(true);
    writeRecord("Tajne");
    // nullopt makes askPassword return false, as when the user cancels the dialog.
    passwords = {std::nullopt};
    EXPECT_FALSE(startProgram());
    EXPECT_EQ(program->mainWindow(), nullptr);
    EXPECT_EQ(program->dataModule(), nullptr);
}

TEST_F(StartupTest, TamperedOrMissingRecordShowsTheTamperMessageAndEnds)
{
    struct Case {
        const char *what;
        std::function<void(RegistryKey &)> damage;
    };
    const std::vector<Case> cases = {
        {"key missing", [](RegistryKey &k) { k.remove(); }},
        {"values missing", [](RegistryKey &k) { k.remove(); k.create(); }},
        {"record edited", [](RegistryKey &k) { k.writeString("PrPs", pwdigest::PassToCode("-1;jine")); }},
        {"digest edited", [](RegistryKey &k) { k.writeString("PrKn", "0123"); }},
        // Digest fits, but the record has no password field: an empty entry must not pass.
        {"record without password", [](RegistryKey &k) {
             // The code of "-1" alone is a record with no password field; its digest matches, so
             // only the content check can reject it.
             const QString code = pwdigest::PassToCode("-1");
             k.writeString("PrPs", code);
             k.writeString("PrKn", pwdigest::StringMD5Digest(code));
         }},
        {"record not a code", [](RegistryKey &k) {
             // A value that is not a code at all, with a matching digest.
             k.writeString("PrPs", "!!");
             k.writeString("PrKn", pwdigest::StringMD5Digest("!!"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        prompter.clear();
        settings().setKont(true);
        // Each case first restores a good record and then damages it, so the cases do not depend
        // on each other.
        writeRecord("Tajne");
        RegistryKey key(registryFile());
        c.damage(key);
        // Both an empty and the correct password are queued; with zero asks expected, neither may
        // be used.
        passwords = {QString(""), QString("Tajne")};
        passwordAsks = 0;
        EXPECT_FALSE(startProgram());
        EXPECT_EQ(passwordAsks, 0);
        ASSERT_EQ(prompter.shown().size(), 1u);
        EXPECT_EQ(prompter.last()->text, tamperMessage());
        EXPECT_EQ(prompter.last()->caption, "Varování");
    }
}

TEST_F(StartupTest, NoPasswordAskedWhileKontIsOff)
{
    // Kont is not switched on here, so even a valid record leads to no password ask.
    writeRecord("Tajne");
    ASSERT_TRUE(startProgram());
    EXPECT_EQ(passwordAsks, 0);
}

class QuitTest : public ProgramFixture {
protected:
    // Sends the close event straight to the main window and returns whether it was accepted, that
    // is, whether the window would close.
    bool requestClose()
    {
        QCloseEvent e;
        QCoreApplication::sendEvent(program->mainWindow(), &e);
        return e.isAccepted();
    }
};

TEST_F(QuitTest, QuittingBranches)
{
    struct Case {
        const char *what;
        bool echoClose;
        bool klasic;
        std::optional<Prompter::Button> answer;
        bool closes;
        bool asked;
    };
    // echoClose turns on the question at closing, and klasic picks the plain question over the
    // backup kind.
    const Case cases[] = {
        {"no question", false, true, std::nullopt, true, false},
        {"plain question, Yes", true, true, Prompter::Yes, true, true},
        {"plain question, No", true, true, Prompter::No, false, true},
        // A backup command without its quitting mode leaves the plain question.
        {"backup kind, No", true, false, Prompter::No, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        settings().setEchoClose(c.echoClose);
        settings().setEchoCloseKlasic(c.klasic);
        // Every case registers a backup command with only run set, so the backup-kind case checks
        // the fallback when runForQuit is missing.
        ASSERT_TRUE(startProgram([](ScreenRegistry &r) {
            ScreenCommand backup;
            backup.run = [](AppContext &, const OpenRequest &) {};
            r.add(Command::Backup, backup);
        }));
        prompter.clear();
        // No reply is scripted for the case in which no question may appear.
        if (c.answer) prompter.answer(*c.answer);
        EXPECT_EQ(requestClose(), c.closes);
        EXPECT_EQ(!prompter.shown().empty(), c.asked);
        if (c.asked) {
            EXPECT_EQ(prompter.last()->text, Tbody_apply::quitQuestion());
            EXPECT_EQ(prompter.last()->buttons, Prompter::Yes | Prompter::No);
            EXPECT_EQ(prompter.last()->icon, Prompter::Icon::Warning);
        }
        // The data module goes exactly when the program really ends.
        EXPECT_EQ(program->dataModule() == nullptr, c.closes);
    }
}

TEST_F(QuitTest, BackupKindShowsTheBackupDialogInQuittingMode)
{
    struct Case {
        const char *what;
        bool mayEnd;   // false: "Neukončit program"
    };
    const Case cases[] = {{"backup, then end", true}, {"stay", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        settings().setEchoClose(true);
        settings().setEchoCloseKlasic(false);
        int runs = 0;
        int pagesAtRun = -1;
        bool dataOpenAtRun = true;
        ASSERT_TRUE(startProgram([&](ScreenRegistry &r) {
            ScreenCommand backup;
            backup.run = [](AppContext &, const OpenRequest &) {};
            // Records the open page count and whether Qpom was open when it ran; its return value
            // decides whether the program may end.
            backup.runForQuit = [&](AppContext &ctx) {
                ++runs;
                pagesAtRun = program->mainWindow()->pageControl()->count();
                dataOpenAtRun = ctx.dm.Qpom->isOpen();
                return c.mayEnd;
            };
            r.add(Command::Backup, backup);
            ScreenCommand calendar;
            calendar.formName = "kalendar";
            calendar.createTab = [](AppContext &, QWidget *page, const OpenRequest &) {
                auto *form = new QWidget(page);
                form->setObjectName("kalendar");
                TabScreen t;
                t.form = form;
                t.caption = "Kalendář";
                t.tag = -1;
                t.helpContext = 26;
                return std::optional<TabScreen>(t);
            };
            r.add(Command::Calendar, calendar);
        }));
        // A tab and an open query on Qpom are set up before closing, so pagesAtRun and
        // dataOpenAtRun show what the close had already shut before the backup ran.
        ASSERT_TRUE(program->mainWindow()->workspace()->openCommand(Command::Calendar));
        DataSet &q = *program->dataModule()->Qpom;
        q.setSql("select count(*) from '" + folder() + "sklady/skupiny.db'");
        q.open();
        prompter.clear();

        EXPECT_EQ(requestClose(), c.mayEnd);
        EXPECT_EQ(runs, 1);
        EXPECT_TRUE(prompter.shown().empty());   // the dialog instead of the question
        // The backup found no open tab and no open data set.
        EXPECT_EQ(pagesAtRun, 1);
        EXPECT_FALSE(dataOpenAtRun);
        EXPECT_EQ(program->dataModule() == nullptr, c.mayEnd);
    }
}

TEST_F(QuitTest, ToolbarLayoutWrittenOnARefusedCloseIsRestoredNextTime)
{
    ASSERT_TRUE(startProgram());
    ControlBar *bar = program->mainWindow()->controlBar();
    QToolBar *moved = bar->bars()[2];
    // Moves the third toolbar into the second row at x 40, which requires the bar to grow to two
    // rows.
    bar->place(moved, QRect(QPoint(40, ControlBar::kRowHeight), moved->size()));
    const QRect wanted = moved->geometry();
    ASSERT_EQ(wanted.top(), ControlBar::kRowHeight);
    prompter.answer(Prompter::No);
    EXPECT_FALSE(requestClose());
    // Even the close refused with No has already saved the layout.
    EXPECT_EQ(settings().toolBar(2, QRect()), wanted);

    ASSERT_TRUE(startProgram());
    bar = program->mainWindow()->controlBar();
    EXPECT_EQ(bar->bars()[2]->geometry(), wanted);
    // The bar keeps at least two row heights, so the moved toolbar still fits.
    EXPECT_GE(bar->height(), 2 * ControlBar::kRowHeight);
}

// Closed maximised with a toolbar far right: the next start is maximised again,
// and in a narrower window every toolbar stays within the bar.
TEST_F(QuitTest, ClosedMaximisedOpensMaximisedAndNoToolbarFallsOutside)
{
    // With no question at closing, requestClose is accepted at once.
    settings().setEchoClose(false);
    ASSERT_TRUE(startProgram());
    program->mainWindow()->setWindowState(Qt::WindowMaximized);
    ASSERT_TRUE(requestClose());
    ASSERT_TRUE(startProgram());
    EXPECT_TRUE(program->mainWindow()->windowState() & Qt::WindowMaximized);

    program->mainWindow()->setWindowState(Qt::WindowNoState);
    ASSERT_TRUE(requestClose());
    // As saved against a maximised window 1920 pixels wide.
    settings().setToolBar(3, QRect(1800, 0, 90, 23));
    ASSERT_TRUE(startProgram());
    Tbody_apply *window = program->mainWindow();
    EXPECT_FALSE(window->windowState() & Qt::WindowMaximized);
    window->resize(800, 600);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Lets the resize and the layout take effect before the geometries are read.
    QCoreApplication::processEvents();
    ControlBar *bar = window->controlBar();
    ASSERT_GT(bar->width(), 0);
    for (QToolBar *t : bar->bars()) {
        // Each toolbar must lie inside the bar's width and height and overlap no other toolbar.
        EXPECT_LE(t->geometry().right(), bar->width() - 1) << t->objectName().toStdString();
        EXPECT_LT(t->geometry().bottom(), bar->height()) << t->objectName().toStdString();
        for (QToolBar *o : bar->bars()) {
            if (o != t) {
                EXPECT_FALSE(o->geometry().intersects(t->geometry())) << t->objectName().toStdString();
            }
        }
    }
}

TEST(Calculator, FourFunctionsAndDivisionByZero)
{
    struct Case {
        const char *keys;
        const char *display;
    };
    // The display uses a comma as the decimal separator; 2+3*4 shows 5 when * is pressed and then
    // 5*4 = 20; a digit typed after the error text starts a new number, so 5/0=7 shows 7.
    const Case cases[] = {
        {"12+3=", "15"}, {"7-10=", "-3"}, {"2.5*4=", "10"}, {"1/4=", "0,25"}, {"1.5", "1,5"},
        {"2+3*4=", "20"},   // evaluated as typed
        {"5/0=", "Chyba"}, {"5/0=7", "7"},
    };
    for (const Case &c : cases) {
        Calculator calc;
        // One character per key: digits, '.' for the point, '=' for equals, and any other
        // character as an operation.
        for (const char *k = c.keys; *k; ++k) {
            if (*k >= '0' && *k <= '9') calc.digit(*k - '0');
            else if (*k == '.') calc.point();
            else if (*k == '=') calc.equals();
            else calc.operation(QChar::fromLatin1(*k));
        }
        EXPECT_EQ(calc.display(), QString::fromLatin1(c.display)) << c.keys;
    }
}

// The calculator takes the keyboard: the typing row, the keypad and Enter.
TEST(Calculator, TakesTheKeyboard)
{
    test::app();
    struct Case {
        const char *typed;
        Qt::KeyboardModifiers modifiers;
        const char *display;
    };
    // Both ',' and '.' act as the decimal point when typed; the keypad case sends every key, Enter
    // included, with KeypadModifier.
    const Case cases[] = {
        {"12,5*2", Qt::NoModifier, "25"},
        {"7/2", Qt::KeypadModifier, "3,5"},
        {"10-0.25", Qt::NoModifier, "9,75"},
        {"3+4=", Qt::NoModifier, "7"},
    };
    for (const Case &c : cases) {
        TKalkulacka calc;
        calc.show();
        QApplication::setActiveWindow(&calc);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&calc));
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        // Keys go to whichever widget holds the focus, as real typing would.
        for (const char *k = c.typed; *k; ++k) QTest::keyClick(QApplication::focusWidget(), *k, c.modifiers);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, c.modifiers);
        EXPECT_EQ(calc.displayText(), QString::fromLatin1(c.display)) << c.typed;
        EXPECT_TRUE(calc.isVisible()) << "Enter gives the result and keeps the calculator open";
        // Delete clears the display back to 0 before the next case.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        EXPECT_EQ(calc.displayText(), QStringLiteral("0"));
    }
}

// A monotonic clock that moves on by 50 ms whenever it is read.
class TickingClock : public FixedClock {
public:
    // Each read returns 50 ms more than the one before, so a one-second hold ends after about
    // twenty reads.
    qint64 monotonicMs() const override { return m_ms += 50; }

private:
    mutable qint64 m_ms = 0;
};

class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) ++paints;
        // Returning false counts paint events without stopping them, so the splash still paints.
        return false;
    }
};

// The splash is painted while the main window holds the start, not left blank.
TEST(StartupHold, SplashIsPaintedDuringTheHold)
{
    test::app();
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    TickingClock clock;
    ScreenRegistry screens;
    Tabout splash(Tabout::Mode::Splash);
    splash.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
    splash.setProgress(QStringLiteral("Inicializuji pracovní plochu"));
    PaintCounter counter;
    splash.installEventFilter(&counter);
    // Covered and uncovered, as under a window manager: it needs painting again.
    splash.update();
    Tbody_apply::Options options;
    options.holdSeconds = 1;
    Tbody_apply window(dir.path() + QStringLiteral("/"), prompter, clock, screens, options);
    // heldMs may come in one tick short of 1000, because the clock moves on by 50 ms at every
    // read.
    EXPECT_GE(window.heldMs(), 1000 - 50);
    EXPECT_GT(counter.paints, 0);
}

TEST_F(StartupTest, StatusPanelsFollowTheClockAndTheHoveredItem)
{
    // The panels show the F1 hint, the day name, the date as d.m.yyyy, and the time as h:mm:ss
    // with no leading zero on the hour.
    clock.set(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 5)));
    ASSERT_TRUE(startProgram());
    Tbody_apply *w = program->mainWindow();
    EXPECT_EQ(w->statusPanel(0)->text(), "F1 nápověda k dané operaci");
    EXPECT_EQ(w->statusPanel(1)->text(), "Dnes je Sobota");
    EXPECT_EQ(w->statusPanel(2)->text(), "12.12.2026");
    EXPECT_EQ(w->statusPanel(3)->text(), "9:30:05");
    clock.set(QDateTime(QDate(2026, 12, 14), QTime(17, 4, 0)));
    w->refreshStatus();
    EXPECT_EQ(w->statusPanel(1)->text(), "Dnes je Pondělí");
    EXPECT_EQ(w->statusPanel(3)->text(), "17:04:00");

    // A menu item's hint shows in the last panel; an item without one leaves it empty.
    emit w->action("actPevneCeny")->hovered();
    EXPECT_EQ(w->statusPanel(4)->text(), "Pevné prodejní ceny ");
    emit w->action("actPodstav")->hovered();
    EXPECT_EQ(w->statusPanel(4)->text(), "");
}

TEST(DayName, MondayFirst)
{
    EXPECT_EQ(Tbody_apply::DayName(QDate(2026, 12, 14)), "Pondělí");
    EXPECT_EQ(Tbody_apply::DayName(QDate(2026, 12, 12)), "Sobota");
    EXPECT_EQ(Tbody_apply::DayName(QDate(2026, 12, 13)), "Neděle");
}

// A data folder the engine cannot use ends the start with a message, not an abort.
TEST_F(StartupTest, DataFolderThatIsAFileEndsTheStartWithAMessage)
{
    // A plain file named sklady occupies the place where the data folder must be created.
    QFile f(folder() + "sklady");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_FALSE(startProgram());
    ASSERT_EQ(prompter.shown().size(), 1u);
    // The single message must name the folder, so the user can see which path failed.
    EXPECT_TRUE(prompter.shown().front().text.contains("sklady")) << prompter.shown().front().text.toStdString();
    EXPECT_EQ(program->dataModule(), nullptr);
    EXPECT_EQ(program->mainWindow(), nullptr);
}

} // namespace
} // namespace merkant::test
