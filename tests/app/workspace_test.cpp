/*
 * Drives the main window's tab workspace through three test screens that SetUp registers, and
 * checks that opening, switching, closing, sorting and right-clicking tabs keep the workspace
 * entries, the shared Qskupina statement and the help context in step. Each screen builds a form
 * holding a DBGrid over that one query. Kind 0 asks for a warehouse through a chooser that SetUp
 * replaces with a counter and a preset answer, so a test sets chooserAnswer before calling
 * openCommand. Closing or replacing tabs posts deferred deletions, and the helpers flush these
 * before the tab list is read.
 */
#include "appfixture.h"

#include "app/workspace.h"
#include "widgets/dbgrid.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

namespace merkant::test {
namespace {

// Three kinds of test screen over one shared query, each listing the groups
// of one warehouse, with the controls the change handlers address.
class WorkspaceTest : public ProgramFixture {
protected:
    // The value the replaced chooser returns: a warehouse number, or -1, which makes openCommand
    // fail and open nothing.
    int chooserAnswer = 0;
    // Counts chooser calls. Only kind 0 sets needsWarehouse, so only StockGroups should raise it.
    int chooserShown = 0;
    // Keyed by the screen kind as text. Each screen's change handler increments its own key.
    std::map<QString, int> handlerRuns;

    // Maps kind 0, 1, 2 to the command registered for it in SetUp, in the same order.
    static Command commandOf(int kind)
    {
        const Command c[] = {Command::StockGroups, Command::JobFunctions, Command::Employees};
        return c[kind];
    }

    void SetUp() override
    {
        ProgramFixture::SetUp();
        ASSERT_TRUE(startProgram([this](ScreenRegistry &r) {
            for (int kind = 0; kind < 3; ++kind) {
                ScreenCommand s;
                s.formName = QStringLiteral("screen%1").arg(kind);
                s.needsWarehouse = kind == 0;
                // The form takes the screen's formName as its object name. The workspace also
                // names the page after it, so tabNames and the two-widget count see "screenN".
                s.createTab = [kind](AppContext &ctx, QWidget *page, const OpenRequest &req) {
                    auto *form = new QWidget(page);
                    form->setObjectName(QStringLiteral("screen%1").arg(kind));
                    auto *grid = new DBGrid(form, QStringLiteral("DBTableTest"));
                    grid->setColumns({{"skupina", "Skupina"}, {"id", "Číslo"}});
                    grid->setDataSet(ctx.dm.Qskupina);
                    new QPushButton(QStringLiteral("Upravit"), form);
                    // The change handler's common steps address these names: after opening, but0
                    // is expected enabled and all0 to show the record count.
                    form->findChild<QPushButton *>()->setObjectName("but0");
                    (new QLabel(form))->setObjectName("all0");
                    // A negative req.warehouse means no warehouse was chosen, so the kind stands
                    // in. For example, Employees (kind 2) gets warehouse 2 and JobFunctions gets
                    // 1.
                    const int w = req.warehouse < 0 ? kind : req.warehouse;
                    TabScreen t;
                    t.form = form;
                    // Only a chosen warehouse replaces the request's caption with the VozerNames
                    // text that the tab then shows.
                    t.caption = req.warehouse < 0 ? req.caption : VozerNames(w);
                    // Appending the warehouse number makes each tab's statement pick a different
                    // warehouse's rows from the one shared query. SetUp gives each warehouse four
                    // rows.
                    t.baseSql = ctx.dm.baseSql(6) + QString::number(w);
                    t.query = ctx.dm.Qskupina;
                    t.grid = grid;
                    // The entry's tag and the form's "Tag" property are both expected to carry
                    // this warehouse.
                    t.tag = w;
                    // The column whose text is saved as savedKey when the grid loses focus,
                    // compared against query()->text(1).
                    t.keyField = 1;
                    // Gives help topics 10, 11 and 12. The Úvod page reports 6.
                    t.helpContext = 10 + kind;
                    return std::optional<TabScreen>(t);
                };
                r.add(commandOf(kind), s);
                r.addChangeHandler({"Qskupina", s.formName, false,
                                    [this, kind](AppContext &, QWidget *, DataSet &) { ++handlerRuns[QString::number(kind)]; }});
            }
        }));
        // Installed after startProgram, so no real chooser ever appears during a test.
        ws()->warehouseChooser = [this] {
            ++chooserShown;
            return chooserAnswer;
        };
        // Rebuilds skupiny.db with 12 rows: ids 1 to 4 for each warehouse 0 to 2. The group letter
        // is 'A' + (id*7+w)%5; for example, id 1 in warehouse 0 gives 7%5 = 2, which is 'C'.
        auto &db = program->dataModule()->db();
        const QString t = "'" + folder() + "sklady/skupiny.db'";
        db.execute("delete from " + t);
        for (int w = 0; w < 3; ++w)
            for (int id = 1; id <= 4; ++id)
                db.execute(QStringLiteral("insert into %1 values(%2, '%3', %4)").arg(t).arg(id).arg(QChar('A' + (id * 7 + w) % 5)).arg(w));
    }

    WorkspaceTabs *ws() { return program->mainWindow()->workspace(); }
    QTabWidget *pages() { return program->mainWindow()->pageControl(); }
    DataSet *query() { return program->dataModule()->Qskupina; }
    QStringList tabNames()
    {
        QStringList names;
        for (int i = 0; i < pages()->count(); ++i) names << pages()->widget(i)->objectName();
        return names;
    }
    // Changing the index goes through the same signal a user's click emits. The flush deletes
    // whatever the switch scheduled for removal before checks run.
    void selectTabAsUser(int index)
    {
        pages()->setCurrentIndex(index);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void closeActive()
    {
        // Triggers the menu action, so closing takes the same path as the user's command,
        // including its enabled check.
        program->mainWindow()->action("actZavritAktualni")->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The registry describes the pages, entry by entry.
    void expectInvariant()
    {
        // ASSERT stops the test before indexing when the counts differ. Index 0 is the Úvod page,
        // which the loop skips.
        ASSERT_EQ(ws()->entries().size(), static_cast<size_t>(pages()->count()));
        for (int i = 1; i < pages()->count(); ++i) {
            EXPECT_EQ(ws()->entries()[i].formName, pages()->widget(i)->objectName());
            EXPECT_EQ(ws()->entries()[i].form->parentWidget(), pages()->widget(i));
        }
    }
    void clickTitle(int column)
    {
        // Imitates a title click on the active grid, passing the column's field name as
        // sortByColumn expects.
        auto *grid = ws()->activeEntry()->grid;
        ASSERT_TRUE(ws()->sortByColumn(ws()->activeForm(), column, grid->columnFieldName(column)));
    }
};

// Every command from the first through Calendar must have an action, enabled only if a screen is
// registered for it. With only Úvod open, both close actions are disabled.
TEST_F(WorkspaceTest, CommandsAreEnabledExactlyWhenAScreenIsRegistered)
{
    Tbody_apply *w = program->mainWindow();
    EXPECT_TRUE(w->commandAction(Command::StockGroups)->isEnabled());
    EXPECT_TRUE(w->commandAction(Command::Employees)->isEnabled());
    // Whatever feature folders are built: enabled exactly when registered.
    for (int i = 0; i <= static_cast<int>(Command::Calendar); ++i) {
        const Command c = static_cast<Command>(i);
        ASSERT_NE(w->commandAction(c), nullptr) << i;
        EXPECT_EQ(w->commandAction(c)->isEnabled(), program->screens().has(c)) << i;
    }
    EXPECT_FALSE(w->action("actZavritAktualni")->isEnabled());
    EXPECT_FALSE(w->action("actZavritVse")->isEnabled());
    EXPECT_TRUE(w->action("actKalkulacka")->isEnabled());
}

// Warehouse 2 is chosen, so the tag, the form's property and the caption all follow it rather than
// the kind.
TEST_F(WorkspaceTest, OpeningRegistersTheTabRunsItsStatementAndTheHandler)
{
    chooserAnswer = 2;
    ASSERT_TRUE(ws()->openCommand(Command::StockGroups));
    EXPECT_EQ(chooserShown, 1);
    EXPECT_EQ(tabNames(), QStringList({"Uvod", "screen0"}));
    EXPECT_EQ(pages()->tabText(1), "Vozer prodejních výrobků");
    const OpenFormInfo &e = *ws()->activeEntry();
    EXPECT_EQ(e.tag, 2);
    EXPECT_EQ(e.form->property("Tag").toInt(), 2);
    // Opening sorts by the grid's first column, so the statement is the base plus " order by
    // skupina".
    EXPECT_EQ(e.sort.previousField, "skupina");
    EXPECT_EQ(query()->sql(), e.baseSql + " order by skupina");
    EXPECT_EQ(query()->recordCount(), 4);
    EXPECT_EQ(ws()->helpContext(), 10);
    // The common steps of the change handler ran on the active screen.
    EXPECT_GE(handlerRuns["0"], 1);
    EXPECT_TRUE(e.form->findChild<QWidget *>("but0")->isEnabled());
    EXPECT_EQ(e.form->findChild<QLabel *>("all0")->text(), "4");
    EXPECT_TRUE(program->mainWindow()->action("actZavritAktualni")->isEnabled());
    EXPECT_TRUE(program->mainWindow()->action("actZavritVse")->isEnabled());
}

// A menu shortcut wins over an edit field's own use of the key: Ctrl+Z in a
// field of a screen opens the employees instead of undoing what was typed.
// In a dialog the field keeps the key.
TEST_F(WorkspaceTest, MenuShortcutsComeBeforeTheEditFieldsUseOfTheKey)
{
    chooserAnswer = 0;
    ASSERT_TRUE(ws()->openCommand(Command::StockGroups));
    Tbody_apply *w = program->mainWindow();
    auto *field = new QLineEdit(ws()->activeForm());
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("abc"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Ctrl+Z is a menu shortcut that opens the Employees screen, so screen2 appears after screen0.
    EXPECT_EQ(tabNames(), QStringList({"Uvod", "screen0", "screen2"}));
    EXPECT_EQ(field->text(), QStringLiteral("abc"));

    QDialog dialog(w);
    auto *inDialog = new QLineEdit(&dialog);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    inDialog->setFocus();
    QTest::keyClicks(inDialog, QStringLiteral("xyz"));
    QTest::keyClick(inDialog, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(inDialog->text(), QString());   // undone
    // Still three tabs: the shortcut did not fire while the dialog was active.
    EXPECT_EQ(pages()->count(), 3);
}

// JobFunctions opens without the chooser. The cancelled StockGroups then leaves the tab list as it
// was.
TEST_F(WorkspaceTest, CancelInTheChooserOpensNothing)
{
    ASSERT_TRUE(ws()->openCommand(Command::JobFunctions));
    chooserAnswer = -1;
    EXPECT_FALSE(ws()->openCommand(Command::StockGroups));
    EXPECT_EQ(tabNames(), QStringList({"Uvod", "screen1"}));
}

// Reopening kind 0 with warehouse 1 drops the old screen0 tab and appends the new one. The
// JobFunctions tab therefore moves to index 1.
TEST_F(WorkspaceTest, OneTabPerKindTheNewOneAtTheEnd)
{
    chooserAnswer = 0;
    ASSERT_TRUE(ws()->openCommand(Command::StockGroups));
    ASSERT_TRUE(ws()->openCommand(Command::JobFunctions));
    chooserAnswer = 1;
    ASSERT_TRUE(ws()->openCommand(Command::StockGroups));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(tabNames(), QStringList({"Uvod", "screen1", "screen0"}));
    EXPECT_EQ(pages()->tabText(2), "Vozer prodejních položek");
    EXPECT_EQ(pages()->currentIndex(), 2);
    // The page and its form; the old tab's pair is gone.
    EXPECT_EQ(program->mainWindow()->findChildren<QWidget *>("screen0").size(), 2);
    expectInvariant();
}

// The broken screen shares the form name "screen0", so opening it closes A before its createTab
// returns nothing. The workspace then has to fall back to C, the tab still shown.
TEST_F(WorkspaceTest, AFailedReopenReturnsToTheShownTabWithItsStatement)
{
    // A screen of the same kind as A whose form cannot be made.
    ScreenCommand broken;
    broken.formName = "screen0";
    broken.createTab = [](AppContext &, QWidget *, const OpenRequest &) { return std::optional<TabScreen>(); };
    program->screens().add(Command::Calendar, broken);
    chooserAnswer = 0;
    ASSERT_TRUE(ws()->openCommand(Command::StockGroups));   // A
    ASSERT_TRUE(ws()->openCommand(Command::JobFunctions));  // B
    ASSERT_TRUE(ws()->openCommand(Command::Employees));     // C
    const QString cBase = ws()->activeEntry()->baseSql;

    EXPECT_FALSE(ws()->openCommand(Command::Calendar));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(tabNames(), QStringList({"Uvod", "screen1", "screen2"}));
    EXPECT_EQ(pages()->currentIndex(), 2);
    // C's base statement ran again, since C was never sorted by a click.
    EXPECT_EQ(query()->sql(), cBase);
    EXPECT_EQ(ws()->helpContext(), 12);
    expectInvariant();
}

TEST_F(WorkspaceTest, ClosingBThenSwitchingToCRestoresCsStatementAndRow)
{
    chooserAnswer = 0;
    ASSERT_TRUE(ws()->openCommand(Command::StockGroups));   // A
    ASSERT_TRUE(ws()->openCommand(Command::JobFunctions));  // B
    ASSERT_TRUE(ws()->openCommand(Command::Employees));     // C, warehouse 2
    // C sits at index 3 here: Úvod, A, B, C.
    OpenFormInfo &c = *ws()->activeEntry();
    clickTitle(1);                                          // C sorted by id
    const QString cSql = query()->sql();
    query()->setRecNo(2);
    const QString cKey = query()->text(1);
    // Leaving the grid stores the current row's key-column text in C's entry, so it can be found
    // again after the query is reused.
    emit c.grid->focusLeft();
    EXPECT_EQ(c.savedKey, cKey);

    selectTabAsUser(1);                                     // A runs its own statement on the shared query
    EXPECT_NE(query()->sql(), cSql);
    // Index 2 is B at this point. After B closes, C moves to index 2.
    selectTabAsUser(2);
    closeActive();                                          // close B
    EXPECT_EQ(tabNames(), QStringList({"Uvod", "screen0", "screen2"}));
    expectInvariant();
    selectTabAsUser(2);                                     // C
    // Both C's sorted statement and its saved row come back on reactivation.
    EXPECT_EQ(query()->sql(), cSql);
    EXPECT_EQ(query()->text(1), cKey);
    EXPECT_EQ(ws()->helpContext(), 12);
    // C was already sorted ascending by id, so a second click on the same title reverses it.
    clickTitle(1);                                          // sorting C still works
    EXPECT_TRUE(query()->sql().endsWith("DESC"));
}

// Checks that a key saved late still goes to the entry it belongs to.
TEST_F(WorkspaceTest, LeavingAGridAfterTheTabChangedSavesIntoItsOwnEntry)
{
    chooserAnswer = 0;
    ASSERT_TRUE(ws()->openCommand(Command::StockGroups));
    ASSERT_TRUE(ws()->openCommand(Command::JobFunctions));
    DBGrid *bGrid = ws()->activeEntry()->grid;
    query()->setRecNo(3);
    const QString bKey = query()->text(1);
    // As in a real tab switch: the grid loses the focus when the tab bar has
    // already moved on, before the new tab's steps run.
    auto *stack = pages()->findChild<QStackedWidget *>();
    ASSERT_NE(stack, nullptr);
    // Single-shot, so the grid reports focus loss only during this one switch, at the moment the
    // stack has already moved to A. The key must still land in B's entry (index 2), and A's entry
    // (index 1) must stay empty.
    QObject::connect(stack, &QStackedWidget::currentChanged, bGrid, [bGrid] { emit bGrid->focusLeft(); },
                     Qt::SingleShotConnection);
    selectTabAsUser(1);
    EXPECT_EQ(ws()->entries()[2].savedKey, bKey);
    EXPECT_TRUE(ws()->entries()[1].savedKey.isEmpty());
}

// Column 0 starts ascending from the opening sort, so its first click gives DESC. Column 1 starts
// unsorted and goes ascending first. Reopening StockGroups for each case replaces the tab and
// resets its sort.
TEST_F(WorkspaceTest, TitleClicksToggleTheOrder)
{
    struct Case {
        int column;
        const char *order[3];
    };
    const Case cases[] = {
        {0, {"skupina DESC", "skupina", "skupina DESC"}},   // column 0 is the opening order
        {1, {"id", "id DESC", "id"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        chooserAnswer = 0;
        ASSERT_TRUE(ws()->openCommand(Command::StockGroups));
        for (const char *expected : c.order) {
            clickTitle(c.column);
            // Takes the text after " order by ", with the whitespace collapsed.
            QString tail = query()->sql().section(" order by ", 1).simplified();
            EXPECT_EQ(tail, QString::fromLatin1(expected));
            // The entry's currentSql must follow each click, since reactivation restores it.
            EXPECT_EQ(ws()->activeEntry()->currentSql, query()->sql());
            EXPECT_EQ(ws()->activeEntry()->sort.sortedColumn, QString::number(c.column));
        }
    }
    // A form that is not the active tab's does not sort.
    auto *other = new QWidget;
    EXPECT_FALSE(ws()->sortByColumn(other, 0, "skupina"));
    delete other;
}

// A was only sorted by its opening order, never by a title click. Returning to it therefore runs
// its baseSql without any order clause.
TEST_F(WorkspaceTest, ReactivationWithoutASortRunsTheBaseStatement)
{
    chooserAnswer = 0;
    ASSERT_TRUE(ws()->openCommand(Command::StockGroups));
    const QString base = ws()->activeEntry()->baseSql;
    ASSERT_TRUE(ws()->openCommand(Command::JobFunctions));
    selectTabAsUser(1);
    EXPECT_EQ(query()->sql(), base);
}

// Closing the last tab selects the one before it and reruns that tab's statement. Closing the only
// screen tab leaves Úvod with both close actions disabled.
TEST_F(WorkspaceTest, CloseActiveTabOnTheSecondAndFirstScreenTab)
{
    chooserAnswer = 0;
    ASSERT_TRUE(ws()->openCommand(Command::StockGroups));
    const QString aBase = ws()->activeEntry()->baseSql;
    ASSERT_TRUE(ws()->openCommand(Command::Employees));
    ASSERT_EQ(pages()->currentIndex(), 2);
    closeActive();
    EXPECT_EQ(pages()->currentIndex(), 1);
    EXPECT_EQ(query()->sql(), aBase);   // the first screen's statement ran again
    EXPECT_EQ(ws()->helpContext(), 10);
    closeActive();
    EXPECT_EQ(pages()->currentIndex(), 0);
    EXPECT_EQ(pages()->count(), 1);
    EXPECT_FALSE(program->mainWindow()->action("actZavritAktualni")->isEnabled());
    EXPECT_FALSE(program->mainWindow()->action("actZavritVse")->isEnabled());
    closeActive();                      // on "Úvod" nothing happens
    EXPECT_EQ(pages()->count(), 1);
    expectInvariant();
}

TEST_F(WorkspaceTest, CloseAllLeavesUvod)
{
    chooserAnswer = 0;
    for (int kind = 0; kind < 3; ++kind) ASSERT_TRUE(ws()->openCommand(commandOf(kind)));
    program->mainWindow()->action("actZavritVse")->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(tabNames(), QStringList({"Uvod"}));
    EXPECT_EQ(ws()->helpContext(), 6);
    expectInvariant();
}

// inPages maps a tab's centre into the page control's coordinates, which rightClickTab takes.
TEST_F(WorkspaceTest, RightClickRules)
{
    chooserAnswer = 0;
    ASSERT_TRUE(ws()->openCommand(Command::StockGroups));
    ASSERT_TRUE(ws()->openCommand(Command::JobFunctions));
    QTabBar *bar = pages()->tabBar();
    const auto inPages = [&](int tab) { return bar->mapTo(pages(), bar->tabRect(tab).center()); };
    QPoint at;
    // Precondition: B's statement is on the query, so the later check proves the click ran A's.
    ASSERT_NE(query()->sql(), ws()->entries()[1].baseSql);
    EXPECT_TRUE(ws()->rightClickTab(inPages(1), &at));
    EXPECT_EQ(pages()->currentIndex(), 1);
    // The clicked tab shows its own rows even when the menu is dismissed.
    EXPECT_EQ(query()->sql(), ws()->entries()[1].baseSql);
    EXPECT_EQ(ws()->helpContext(), 10);
    // The menu is placed 2 pixels right of and 60 below the tab's top-left, in global coordinates.
    EXPECT_EQ(at, bar->mapToGlobal(bar->tabRect(1).topLeft() + QPoint(2, 60)));
    EXPECT_TRUE(program->mainWindow()->action("popZavritAktivni")->isEnabled());
    EXPECT_FALSE(ws()->rightClickTab(inPages(0), &at));   // "Úvod": activated, no menu
    EXPECT_EQ(pages()->currentIndex(), 0);
    EXPECT_FALSE(program->mainWindow()->action("popZavritAktivni")->isEnabled());
    // Close-all stays enabled because B is still open.
    EXPECT_TRUE(program->mainWindow()->action("popZavritVse")->isEnabled());
    EXPECT_FALSE(ws()->rightClickTab(QPoint(inPages(1).x(), 30), &at));   // below the tab row
}

TEST_F(WorkspaceTest, HelpFollowsTheActiveTab)
{
    chooserAnswer = 0;
    ASSERT_TRUE(ws()->openCommand(Command::JobFunctions));
    // The fixture records each opened URL in `opened`. The help file is named
    // topic_<context>.html; for example, JobFunctions has context 11 and opens topic_11.html.
    program->mainWindow()->showHelpTopic(program->mainWindow()->helpContext());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].toLocalFile().endsWith("help/topic_11.html")) << opened[0].toString().toStdString();
    selectTabAsUser(0);
    EXPECT_EQ(program->mainWindow()->helpContext(), 6);
}

// F1 in a dialog opens the topic the dialog carries; a dialog without one
// opens nothing.
TEST_F(WorkspaceTest, HelpKeyInADialogOpensItsTopic)
{
    Tbody_apply *w = program->mainWindow();
    w->show();
    // Topic 29 sets the dialog's "HelpContext" property. With -1 the property is left unset, so
    // only one URL may be opened in total.
    for (const int topic : {29, -1}) {
        QDialog dialog(w);
        if (topic > 0) dialog.setProperty("HelpContext", topic);
        auto *field = new QLineEdit(&dialog);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_F1);
    }
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].toLocalFile().endsWith("help/topic_29.html")) << opened[0].toString().toStdString();
}

} // namespace
} // namespace merkant::test
