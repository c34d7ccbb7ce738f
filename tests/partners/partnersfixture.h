/*
 * Builds, for each partners test, a program folder in a temporary directory with its data
 * subfolder, a data module that initialises storage there, and an application context that shares
 * the fixture's recording prompter, fixed clock and FakeWorkspace. The workspace holds one tab at
 * a time. open() asks the screen registry for a command's tab, copies its parts into the entry,
 * binds its columns and opens the query ordered by the first column, so screens can sort and read
 * it back. Every data set's dataChanged signal is routed to dispatch(), which runs the registry's
 * change handlers on the matching form. Helpers insert rows into the program's tables and read
 * results back as text.
 */
#pragma once

#include "support/testapp.h"

// A temporary program folder with the program's tables and a data module,
// the context the screens get, a stand-in for the workspace's tab registry
// and the dispatch of the data module's change handlers as the program does it.

#include "partners/registerscreens.h"
#include "storage/clock.h"
#include "storage/datamodule.h"
#include "storage/dberror.h"
#include "storage/prompter.h"
#include "storage/sqlengine.h"
#include "widgets/appcontext.h"
#include "widgets/dbgrid.h"
#include "widgets/gridservices.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace merkant::test {

// The scripted prompter that also keeps what each input box was prefilled with.
class RecordingPrompter : public ScriptedPrompter {
public:
    // Records the prefilled value before delegating, so each call adds exactly one entry, an empty
    // string when value is null; the answer itself still comes from the scripted prompter.
    bool input(const QString &caption, const QString &prompt, QString *value) override
    {
        prefilled.push_back(value ? *value : QString());
        return ScriptedPrompter::input(caption, prompt, value);
    }
    // In call order, so tests can check what each input box showed before the scripted answer
    // replaced it.
    QStringList prefilled;
};

// One tab at a time, registered as the workspace registers it.
class FakeWorkspace : public Workspace {
public:
    // Holds a reference to the fixture's context pointer, not its value. The workspace is
    // constructed before the context exists, and that pointer is only set later in the fixture's
    // constructor, so open() must not run before then.
    explicit FakeWorkspace(AppContext *&ctx) : m_ctx(ctx) {}
    QWidget *activeForm() const override { return m_entry.form; }
    // An entry counts as active only while a form is set; after a close, the default entry has
    // none.
    OpenFormInfo *activeEntry() override { return m_entry.form ? &m_entry : nullptr; }
    SortState *activeSortState() override { return m_entry.grid ? &m_entry.sort : nullptr; }
    // Other commands are refused; tests open their tabs through open().
    bool openCommand(Command) override { return false; }
    bool sortByColumn(const QWidget *form, int column, const QString &fieldName) override
    {
        // Sorts only the form it currently holds. Any other widget, or an empty workspace, gets
        // false and leaves the sort state untouched.
        if (!m_entry.form || m_entry.form != form) return false;
        m_entry.sort.sortField = fieldName;
        // The column index is kept as text in the sort state.
        m_entry.sort.sortedColumn = QString::number(column);
        SortGridByColumn(*m_entry.grid, m_entry.sort, m_entry.keyField, m_entry.baseSql);
        // Keeps currentSql in step with what the grid's data set now runs, so later steps see the
        // sorted statement.
        m_entry.currentSql = m_entry.grid->dataSet()->sql();
        return true;
    }
    void closeActiveTab() override { m_entry = OpenFormInfo(); }
    void closeAllTabs() override { m_entry = OpenFormInfo(); }
    int chooseWarehouse() override { return -1; }

    // Opens the command's tab as the workspace does: entry, column binding,
    // the base statement ordered by the first column.
    QWidget *open(const ScreenRegistry &registry, Command command, QWidget *page)
    {
        // The command must be registered and its createTab must yield a tab, because both results
        // are dereferenced unchecked.
        const ScreenCommand *screen = registry.find(command);
        OpenRequest request;
        request.command = command;
        std::optional<TabScreen> tab = screen->createTab(*m_ctx, page, request);
        // Resetting first drops every field of the previous tab, sort state included, so only the
        // new tab's values remain.
        m_entry = OpenFormInfo();
        m_entry.formName = tab->form->objectName();
        m_entry.baseSql = tab->baseSql;
        m_entry.grid = tab->grid;
        m_entry.form = tab->form;
        m_entry.keyField = tab->keyField;
        m_entry.query = tab->query;
        m_entry.tag = tab->tag;
        m_entry.helpContext = tab->helpContext;
        // A negative layout code leaves the grid with its own columns.
        if (tab->layoutCode >= 0) BindGridColumns(*tab->grid, tab->layoutCode);
        // The first column's field becomes both the previous sort field and the initial order. For
        // example, a base statement over table x whose first field is id opens as "... from x
        // order by id".
        m_entry.sort.previousField = tab->grid->columnFieldName(0);
        OpenQuery(m_ctx->dm, *tab->query, tab->baseSql + QStringLiteral(" order by ") + m_entry.sort.previousField);
        return tab->form;
    }
    OpenFormInfo &entry() { return m_entry; }

private:
    AppContext *&m_ctx;
    OpenFormInfo m_entry;
};

class PartnersTest : public ::testing::Test {
protected:
    // Member order matters here. dir, prompter, clock and dm are built before workspace and ctx,
    // and workspace binds to ctxPtr, which is declared before it but only filled once ctx exists
    // below.
    PartnersTest() : workspace(ctxPtr)
    {
        // Called first, so every later step that creates widgets runs after it.
        app();
        // Paths are built by appending names to the program folder, so the folder ends with a
        // slash.
        program = dir.path() + QStringLiteral("/");
        // The data subfolder is created before the data module is built and initialises storage.
        QDir().mkpath(program + QStringLiteral("data"));
        dm = std::make_unique<TDM>(program, prompter, clock);
        dm->initStorage();
        // Built after dm so it can hold the data module. The FakeWorkspace is passed by address,
        // and the last argument is null.
        ctx = std::make_unique<AppContext>(AppContext{*dm, prompter, clock, program, &workspace, nullptr});
        ctxPtr = ctx.get();
        // Fills the registry with the partners screens and change handlers that open() and
        // dispatch() look up.
        partners::registerScreens(registry);
        // The change handlers run as the program runs them.
        for (DataSet *d : dm->dataSets())
            QObject::connect(d, &DataSet::dataChanged, receiver.get(), [this, d] { dispatch(*d); });
    }
    // The screens of the tests are gone by now: nothing may reach them.
    ~PartnersTest() override
    {
        // The receiver goes first, because destroying it disconnects every dataChanged connection.
        // Data-set changes during teardown then no longer reach dispatch() or the destroyed
        // screens.
        receiver.reset();
        // Clears the entry's pointers to forms that may already be gone.
        workspace.closeAllTabs();
    }

    // Runs each change handler registered under this data set's object name. A window handler
    // targets a top-level window with the handler's form name other than the active tab's form;
    // when several match, the last one found wins. Any other handler targets the active tab's form
    // only if its name matches. Handlers with no matching form are skipped.
    void dispatch(DataSet &data)
    {
        for (const ChangeHandler &h : registry.changeHandlers()) {
            if (h.dataSet != data.objectName()) continue;
            QWidget *form = nullptr;
            if (h.window) {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (w->objectName() == h.formName && w->isWindow() && w != workspace.activeForm()) form = w;
            } else if (QWidget *active = workspace.activeForm(); active && active->objectName() == h.formName) {
                form = active;
            }
            if (!form) continue;
            // Common steps: the row buttons are enabled only for an open data set with rows, and
            // the all0 label shows the count, or 0 while the data set is closed.
            if (h.commonSteps) {
                controls::enableRowButtons(form, data.isOpen() && data.recordCount() > 0);
                controls::setText(form, QStringLiteral("all0"), countText(data.isOpen() ? data.recordCount() : 0));
            }
            // The handler's own update runs after the common steps, so it can override them.
            if (h.update) h.update(*ctx, form, data);
        }
    }

    QString df() const { return dm->dataFolder(); }
    void exec(const QString &sql) { dm->db().execute(sql); }
    // Every row of a statement, fields joined by "|".
    QStringList rows(const QString &sql)
    {
        // Reads through the database directly rather than through one of the data module's data
        // sets.
        ResultSet r = dm->db().query(sql);
        QStringList out;
        // An empty result gives an empty list. Each row becomes one string: for example, id 1 with
        // firm F1 gives "1|F1".
        for (r.first(); !r.eof(); r.next()) {
            QStringList f;
            for (int i = 0; i < r.fieldCount(); ++i) f << r.asText(i);
            out << f.join(u'|');
        }
        return out;
    }

    void addSupplier(int id, const QString &firma, const QString &jmeno = QString(), const QString &prijmeni = QString())
    {
        // Fills every column by position, so the value list must follow the table's column order.
        // Only the id and the three names vary; text goes through sqlQuote while the id goes in as
        // a number. The rest are fixed sample values, such as the email and web address, that
        // later tests read back.
        exec(QStringLiteral("insert into '%1dodavatele.db' values(%2, %3, %4, %5, 'Polní 1', '11000', 'Praha', '123', 'CZ123', "
                            "'111', '222', 'pozn', '333', 'a@b.cz', 'www.b.cz')")
                 .arg(df())
                 .arg(id)
                 .arg(sqlQuote(firma), sqlQuote(jmeno), sqlQuote(prijmeni)));
    }
    void addReceiptLine(int dodId, int prId)
    {
        // A receipt line that names supplier dodId and receipt prId; the deletion tests use prId 0
        // for a pending receipt.
        exec(QStringLiteral("insert into '%1prijem_hl_vozer.db' values(0, 5, 'Mouka', 'D1', %2, %3, null, 1, 10, 21, 1)")
                 .arg(df())
                 .arg(dodId)
                 .arg(prId));
    }
    void addFunction(int id, const QString &name)
    {
        exec(QStringLiteral("insert into '%1funkce.db' values(%2, %3)").arg(df()).arg(id).arg(sqlQuote(name)));
    }
    void addEmployee(int id, int fId, const QString &jmeno, const QString &prijmeni)
    {
        // Every column is filled by position; only id, function id and the two names vary.
        exec(QStringLiteral("insert into '%1zamestnanci.db' values(%2, %3, %4, %5, '801231-1234', 'Lipová 3', 'Brno', '60200', "
                            "'111', '222', '', 'x@y.cz')")
                 .arg(df())
                 .arg(id)
                 .arg(fId)
                 .arg(sqlQuote(jmeno), sqlQuote(prijmeni)));
    }
    void addSaleLine(int seller, int prodId)
    {
        // A sale line whose item id and seller go in the positions the sale table expects.
        exec(QStringLiteral("insert into '%1prodej.db' values(0, 5, 'Chléb', 1, 10, 20, 12, %2, null, %3)")
                 .arg(df())
                 .arg(prodId)
                 .arg(seller));
    }

    static bool enabled(QWidget *form, const char *name)
    {
        // A missing child counts as disabled rather than failing.
        QWidget *w = form->findChild<QWidget *>(QString::fromLatin1(name));
        return w && w->isEnabled();
    }
    static QString labelText(QWidget *form, const char *name)
    {
        auto *l = form->findChild<QLabel *>(QString::fromLatin1(name));
        // Gives empty text when the label is absent.
        return l ? l->text() : QString();
    }

    QTemporaryDir dir;
    QString program;
    RecordingPrompter prompter;
    // A fixed clock keeps any date the screens print the same on every run.
    FixedClock clock{QDateTime(QDate(2024, 3, 5), QTime(10, 0))};
    std::unique_ptr<TDM> dm;
    AppContext *ctxPtr = nullptr;
    FakeWorkspace workspace;
    std::unique_ptr<AppContext> ctx;
    ScreenRegistry registry;
    // A separate context object for the dataChanged connections, so resetting it in the destructor
    // cuts them all at once.
    std::unique_ptr<QObject> receiver = std::make_unique<QObject>();
};

// The text of a PDF as pdftotext lays it out.
inline QString pdfText(const QString &file)
{
    // Runs pdftotext with layout kept and UTF-8 text written to standard output ("-"), then waits
    // up to a minute. A failed start or a time-out yields whatever was read, possibly nothing.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), file,
                                          QStringLiteral("-")});
    p.waitForFinished(60000);
    // Non-breaking spaces become plain ones, so tests can match the text with ordinary spaces.
    return QString::fromUtf8(p.readAllStandardOutput()).replace(QChar(0x00A0), u' ');
}

} // namespace merkant::test
