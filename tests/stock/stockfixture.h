/*
 * Builds each stock test on a new temporary program folder. The constructor creates the data
 * module and its tables, registers the stock screens, and connects every data set's dataChanged
 * signal to TestWorkspace::dispatch, so a change in a data set reruns the handlers of the active
 * screen. TestWorkspace opens screens from the registry into shown pages, keeps at most one entry
 * per form and makes the newest entry active; tests reach that screen through activeScreen.
 * module->printList is replaced so that print requests only collect in printed. Helpers insert
 * groups and items and read values back through the engine.
 */
#pragma once

#include "support/testapp.h"

// A temporary program folder with the program's tables, the stock screens
// registered, and a small workspace of tabs that opens them, runs their
// change handlers and sorts through the tab registry as the program does.

#include "reports/tisk_prijem_surovin.h"
#include "stock/registerscreens.h"
#include "stock/stockmodule.h"
#include "storage/clock.h"
#include "storage/datamodule.h"
#include "storage/dberror.h"
#include "storage/prompter.h"
#include "storage/settings.h"
#include "storage/sqlengine.h"
#include "widgets/appcontext.h"
#include "widgets/dbgrid.h"
#include "widgets/gridservices.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTemporaryDir>
#include "storage/paths.h"
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace merkant::test {

// The workspace as the screens see it: one page per open screen, the last
// opened is active.
class TestWorkspace : public Workspace {
public:
    // Entry 0 is a placeholder, so m_active 0 means no open tab, and m_pages[i - 1] holds the page
    // of m_entries[i].
    TestWorkspace(const ScreenRegistry &screens) : m_screens(screens) { m_entries.resize(1); }
    // Closing the tabs destroys the pages, and the screens laid out on them, while the fixture's
    // context still exists.
    ~TestWorkspace() override { closeAllTabs(); }

    void setContext(AppContext *c) { m_context = c; }
    // chooseWarehouse returns this value for screens that need a warehouse; tests set it before
    // calling openCommand.
    int nextWarehouse = 0;
    std::vector<Command> opened;   // commands that ran, whether or not a tab opened

    QWidget *activeForm() const override { return m_active > 0 ? m_entries[m_active].form : nullptr; }
    OpenFormInfo *activeEntry() override { return m_active > 0 ? &m_entries[m_active] : nullptr; }
    SortState *activeSortState() override
    {
        OpenFormInfo *e = activeEntry();
        return e && e->grid ? &e->sort : nullptr;
    }
    int chooseWarehouse() override { return nextWarehouse; }

    // Reopening a form first closes its existing tab, so each form has at most one entry. If
    // createTab then returns nothing, the old tab stays closed and the call returns false. For
    // example, a screen whose grid has p_id as its first column opens its query with baseSql +
    // filter + " order by p_id".
    bool openCommand(Command command) override
    {
        // The command is recorded before the lookup, so a command with no registered screen, or
        // with no createTab, still appears in opened.
        opened.push_back(command);
        const ScreenCommand *screen = m_screens.find(command);
        if (!screen || !screen->createTab) return false;
        OpenRequest request;
        request.command = command;
        if (screen->needsWarehouse) request.warehouse = chooseWarehouse();
        for (size_t i = 1; i < m_entries.size(); ++i)
            if (m_entries[i].formName == screen->formName) {
                // The old entry becomes active only so that closeActiveTab removes it; m_active is
                // set again once the new entry is added.
                m_active = static_cast<int>(i);
                closeActiveTab();
                break;
            }
        auto page = std::make_unique<QWidget>();
        std::optional<TabScreen> tab = screen->createTab(*m_context, page.get(), request);
        if (!tab) return false;
        OpenFormInfo e;
        e.formName = tab->form->objectName();
        e.baseSql = tab->baseSql;
        e.filter = tab->filter;
        e.grid = tab->grid;
        e.form = tab->form;
        e.tag = tab->tag;
        e.keyField = tab->keyField;
        e.query = tab->query;
        tab->form->setProperty("Tag", tab->tag);
        if (tab->grid) {
            // A negative layoutCode leaves the grid's columns as the screen built them.
            if (tab->layoutCode >= 0) BindGridColumns(*tab->grid, tab->layoutCode);
            // The first column's field becomes the previous sort field and gives the initial order
            // by.
            e.sort.previousField = tab->grid->columnFieldName(0);
        }
        // The layout makes the form a child of the page, so erasing the page in closeActiveTab
        // destroys the screen as well.
        auto *layout = new QVBoxLayout(page.get());
        layout->addWidget(tab->form);
        page->resize(1000, 600);
        page->show();
        m_pages.push_back(std::move(page));
        m_entries.push_back(e);
        m_active = static_cast<int>(m_entries.size()) - 1;
        if (!tab->baseSql.isEmpty() && tab->query)
            OpenQuery(m_context->dm, *tab->query, tab->baseSql + tab->filter + QStringLiteral(" order by ") + e.sort.previousField);
        return true;
    }

    // Acts only on the active tab, and only when it holds the given form; the column number is
    // stored as text. An engine error is shown through the prompter, and currentSql is updated
    // only after a successful sort.
    bool sortByColumn(const QWidget *form, int column, const QString &fieldName) override
    {
        OpenFormInfo *e = activeEntry();
        if (!e || e->form != form || !e->grid) return false;
        e->sort.sortField = fieldName;
        e->sort.sortedColumn = QString::number(column);
        try {
            SortGridByColumn(*e->grid, e->sort, e->keyField, e->baseSql + e->filter);
        } catch (const DbError &err) {
            m_context->prompter.generalError(err.message());
            return false;
        }
        e->currentSql = e->grid->dataSet()->sql();
        return true;
    }

    // Removes the active entry together with its page, then activates the newest remaining entry,
    // or none once only the placeholder is left.
    void closeActiveTab() override
    {
        if (m_active <= 0) return;
        m_pages.erase(m_pages.begin() + (m_active - 1));
        m_entries.erase(m_entries.begin() + m_active);
        m_active = static_cast<int>(m_entries.size()) - 1;
    }
    void closeAllTabs() override
    {
        while (m_active > 0) closeActiveTab();
    }

    // Runs the registered handlers of a data set, as the program's dispatcher does.
    void dispatch(DataSet &data)
    {
        // A handler runs only when its data set name matches and the active form's object name is
        // its form, so handlers of screens in inactive tabs are skipped.
        for (const ChangeHandler &h : m_screens.changeHandlers()) {
            QWidget *form = activeForm();
            if (h.dataSet != data.objectName() || !form || form->objectName() != h.formName) continue;
            if (h.commonSteps) {
                // A closed data set counts as zero rows, which disables the row buttons and shows
                // the count text for 0.
                const int rows = data.isOpen() ? data.recordCount() : 0;
                controls::enableRowButtons(form, rows > 0);
                controls::setText(form, QStringLiteral("all0"), countText(rows));
            }
            if (!h.update) continue;
            try {
                h.update(*m_context, form, data);
            } catch (const DbError &e) {
                // An engine error in one handler is reported and does not stop the remaining
                // handlers.
                m_context->prompter.generalError(e.message());
            }
        }
    }

private:
    const ScreenRegistry &m_screens;
    AppContext *m_context = nullptr;
    std::vector<std::unique_ptr<QWidget>> m_pages;
    std::vector<OpenFormInfo> m_entries;
    int m_active = 0;
};

// One stock item for addItems. Tests give the first six values in order, and dph defaults to 21,
// the rate later checked on items the tests left untouched.
struct Item {
    int id;
    QString name;
    double ks;
    double inMon;
    double outMon;
    int druh;
    double minKs = 0;
    double maxKs = 0;
    int dph = 21;
};

class StockFixture : public ::testing::Test {
protected:
    StockFixture()
    {
        app();
        m_program = m_dir.path() + QStringLiteral("/");
        // Window placements and settings go to the test's own program folder.
        ProgramPaths::setProgramFolder(m_program);
        QDir().mkpath(m_program + QStringLiteral("data"));
        // The data module gets the scripted prompter and the fixed clock, so its questions and
        // dates come from the fixture.
        dm = std::make_unique<TDM>(m_program, prompter, clock);
        dm->initStorage();
        module = stock::registerStockScreens(registry);
        workspace = std::make_unique<TestWorkspace>(registry);
        // The context points to the workspace and the workspace points back to the context, so
        // setContext is called once both exist.
        context = std::make_unique<AppContext>(AppContext{*dm, prompter, clock, m_program, workspace.get(), nullptr});
        workspace->setContext(context.get());
        // Every data set's changes reach the workspace, which picks handlers by data set name and
        // active form.
        for (DataSet *d : dm->dataSets())
            QObject::connect(d, &DataSet::dataChanged, d, [this, d] { workspace->dispatch(*d); });
        module->printList = [this](AppContext &, const PrintListArgs &args, QWidget *) { printed.push_back(args); };
    }
    ~StockFixture() override
    {
        // The workspace is reset first so its tabs close while the data module and the connections
        // still exist. Disconnecting afterwards keeps dataChanged signals, raised while the
        // remaining members are destroyed, from reaching the lambda.
        workspace.reset();
        for (DataSet *d : dm->dataSets()) QObject::disconnect(d, nullptr, nullptr, nullptr);
    }

    Settings settings() const { return Settings(m_program); }
    QString df() const { return dm->dataFolder(); }
    // The quoted path of a table file in the data folder, which is how the statements here name a
    // table.
    QString table(const QString &file) const { return QStringLiteral("'") + df() + file + QStringLiteral("'"); }

    void addGroup(int w, int id, const QString &name)
    {
        // Values go in column order: group id, name, warehouse.
        dm->db().execute(QStringLiteral("insert into %1 values(%2, %3, %4)").arg(table(QStringLiteral("skupiny.db"))).arg(id).arg(sqlQuote(name)).arg(w));
    }
    void addItems(int w, const std::vector<Item> &items)
    {
        // The warehouse's column prefix; for warehouse 0 the tests read the columns back as s_id,
        // s_ks and so on.
        const QString x = VozerLetter(w);
        // All items are inserted in one transaction, committed only after every insert has run.
        Transaction t(dm->db());
        // Amounts are written with four decimals, so 12 becomes 12.0000.
        for (const Item &i : items)
            dm->db().execute(QStringLiteral("insert into %1 (%2_id, %2_name, %2_ks, %2_in_mon, %2_out_mon, %2_dph, druh, min_ks, max_ks) "
                                            "values (%3, %4, %5, %6, %7, %8, %9, %10, %11)")
                                 .arg(table(VozerTableName(w)), x)
                                 .arg(i.id)
                                 .arg(sqlQuote(i.name))
                                 .arg(i.ks, 0, 'f', 4)
                                 .arg(i.inMon, 0, 'f', 4)
                                 .arg(i.outMon, 0, 'f', 4)
                                 .arg(i.dph)
                                 .arg(i.druh)
                                 .arg(i.minKs, 0, 'f', 4)
                                 .arg(i.maxKs, 0, 'f', 4));
        t.commit();
    }
    // One value of a statement's first row, as text.
    QString scalar(const QString &sql)
    {
        ResultSet r = dm->db().query(sql);
        // A statement that returns no row gives an empty string.
        return r.isEmpty() ? QString() : r.asText(0);
    }
    // The first column of every row, as text, in the order the engine returns the rows.
    QStringList column(const QString &sql)
    {
        ResultSet r = dm->db().query(sql);
        QStringList out;
        for (int i = 0; i < r.recordCount(); ++i) out << r.textAt(i, 0);
        return out;
    }
    // The values of one field over the rows of a data set, in its order.
    static QStringList values(DataSet &d, int field)
    {
        QStringList out;
        for (int i = 0; i < d.recordCount(); ++i) out << d.result().textAt(i, field);
        return out;
    }
    QStringList shownTexts() const { return prompter.texts(); }

    // Returns null when no tab is open or when the active form is of another type.
    template <typename T> T *activeScreen() { return qobject_cast<T *>(workspace->activeForm()); }

    // Declared first, so the temporary folder is removed only after every other member, the data
    // module included, has been destroyed.
    QTemporaryDir m_dir;
    QString m_program;
    ScriptedPrompter prompter;
    FixedClock clock;
    std::unique_ptr<TDM> dm;
    ScreenRegistry registry;
    std::shared_ptr<stock::StockModule> module;
    std::unique_ptr<TestWorkspace> workspace;
    std::unique_ptr<AppContext> context;
    // The arguments of each print request, in the order the requests came.
    std::vector<PrintListArgs> printed;
};

} // namespace merkant::test
