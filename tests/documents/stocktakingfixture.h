/*
 * Test harness for the stocktaking screens. DocumentsFixture builds the program's storage in a
 * temporary folder and registers the stocktaking screens with a StocktakingModule whose print,
 * preview and dialog hooks are replaced by recorders and scripts. It also routes every data set's
 * dataChanged signal to DocumentsWorkspace::dispatch. DocumentsWorkspace stands in for the host
 * program: openCommand finds the command in the registry, picks a warehouse, lets prepare veto the
 * request, then either runs a modal screen or builds a tab. The helpers insert stock items,
 * receipt and sale lines, suppliers and employees with plain SQL on the table files, and read
 * values back as text.
 */
#pragma once

#include "support/testapp.h"

// A temporary program folder with the program's tables, the stocktaking and
// history commands registered, and a small workspace that runs commands as
// the program does: chooser, history list, modal window or new tab, and the
// change handlers of the active tab and of open windows.

#include "documents/stocktaking_module.h"
#include "documents/stocktaking_register.h"
#include "reports/bandreport.h"
#include "reports/tisk_prijem_surovin.h"
#include "storage/clock.h"
#include "storage/datamodule.h"
#include "storage/dberror.h"
#include "storage/paths.h"
#include "storage/prompter.h"
#include "storage/settings.h"
#include "storage/sqlengine.h"
#include "storage/warehouse.h"
#include "widgets/appcontext.h"
#include "widgets/dbgrid.h"
#include "widgets/gridservices.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace merkant::test {

class DocumentsWorkspace : public Workspace {
public:
    // Entry 0 is a placeholder, so m_active 0 means no tab. m_pages has no placeholder, so page
    // i−1 belongs to entry i.
    explicit DocumentsWorkspace(const ScreenRegistry &screens) : m_screens(screens) { m_entries.resize(1); }
    ~DocumentsWorkspace() override { closeAllTabs(); }

    void setContext(AppContext *c) { m_context = c; }
    int nextWarehouse = 0;
    int closeAllCount = 0;

    QWidget *activeForm() const override { return m_active > 0 ? m_entries[static_cast<size_t>(m_active)].form : nullptr; }
    OpenFormInfo *activeEntry() override { return m_active > 0 ? &m_entries[static_cast<size_t>(m_active)] : nullptr; }
    SortState *activeSortState() override
    {
        OpenFormInfo *e = activeEntry();
        return e && e->grid ? &e->sort : nullptr;
    }
    // Returns whatever the test put in nextWarehouse, without showing a chooser; it is 0 until
    // set.
    int chooseWarehouse() override { return nextWarehouse; }

    bool openCommand(Command command) override
    {
        const ScreenCommand *screen = m_screens.find(command);
        if (!screen) return false;
        OpenRequest request;
        request.command = command;
        if (screen->needsWarehouse) request.warehouse = chooseWarehouse();
        if (screen->prepare && !screen->prepare(*m_context, request)) return false;
        // Screens that have run show their window from there and open no tab.
        if (screen->run) {
            screen->run(*m_context, request);
            return true;
        }
        // If a tab with this screen's form name is open, it is closed before the new one is built.
        for (size_t i = 1; i < m_entries.size(); ++i)
            if (m_entries[i].formName == screen->formName) {
                m_active = static_cast<int>(i);
                closeActiveTab();
                break;
            }
        auto page = std::make_unique<QWidget>();
        std::optional<TabScreen> tab = screen->createTab(*m_context, page.get(), request);
        // When the screen builds no tab, page is destroyed on return and nothing is recorded.
        if (!tab) return false;
        OpenFormInfo e;
        e.formName = tab->form->objectName();
        e.baseSql = tab->baseSql;
        e.grid = tab->grid;
        e.form = tab->form;
        e.tag = tab->tag;
        e.keyField = tab->keyField;
        e.helpContext = tab->helpContext;
        e.query = tab->query;
        tab->form->setProperty("Tag", tab->tag);
        if (tab->grid) {
            if (tab->layoutCode >= 0) BindGridColumns(*tab->grid, tab->layoutCode);
            // The first column's field becomes the default ordering for the opening query below.
            e.sort.previousField = tab->grid->columnFieldName(0);
        }
        auto *layout = new QVBoxLayout(page.get());
        layout->addWidget(tab->form);
        // A fixed size and show() lay the widgets out and make them visible while the tests act on
        // them.
        page->resize(1000, 600);
        page->show();
        captions.push_back(tab->caption);
        m_pages.push_back(std::move(page));
        m_entries.push_back(e);
        m_active = static_cast<int>(m_entries.size()) - 1;
        if (!tab->baseSql.isEmpty() && tab->query)
            OpenQuery(m_context->dm, *tab->query, tab->baseSql + QStringLiteral(" order by ") + e.sort.previousField);
        return true;
    }

    bool sortByColumn(const QWidget *form, int column, const QString &fieldName) override
    {
        OpenFormInfo *e = activeEntry();
        // Sorting applies only to the active tab's form, and only when it has a grid; otherwise
        // nothing changes and false is returned.
        if (!e || e->form != form || !e->grid) return false;
        e->sort.sortField = fieldName;
        e->sort.sortedColumn = QString::number(column);
        SortGridByColumn(*e->grid, e->sort, e->keyField, e->baseSql);
        // Keeps the SQL the grid ended up with after sorting.
        e->currentSql = e->grid->dataSet()->sql();
        return true;
    }

    void closeActiveTab() override
    {
        if (m_active <= 0) return;
        // Pages sit one index behind entries because of the placeholder. After the removal, the
        // last remaining tab becomes active, or none if only the placeholder is left.
        m_pages.erase(m_pages.begin() + (m_active - 1));
        m_entries.erase(m_entries.begin() + m_active);
        m_active = static_cast<int>(m_entries.size()) - 1;
    }
    void closeAllTabs() override
    {
        // Counts every call, including the one from the destructor, so tests can tell whether a
        // command closed all tabs.
        ++closeAllCount;
        while (m_active > 0) closeActiveTab();
    }
    int tabCount() const { return static_cast<int>(m_entries.size()) - 1; }

    // Runs the registered handlers of a data set, as the program's dispatcher does.
    void dispatch(DataSet &data)
    {
        // Handlers are matched by data set object name. Window handlers look for a top-level
        // widget with the form name, and the last match found wins. Tab handlers run only when
        // their form is the active tab.
        for (const ChangeHandler &h : m_screens.changeHandlers()) {
            if (h.dataSet != data.objectName()) continue;
            QWidget *form = nullptr;
            if (h.window) {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (w->objectName() == h.formName) form = w;
            } else if (QWidget *active = activeForm(); active && active->objectName() == h.formName) {
                form = active;
            }
            if (!form || !h.update) continue;
            // A DbError from a handler becomes a general error message instead of escaping into
            // the signal that called dispatch.
            try {
                h.update(*m_context, form, data);
            } catch (const DbError &e) {
                m_context->prompter.generalError(e.message());
            }
        }
    }

    QStringList captions;

private:
    const ScreenRegistry &m_screens;
    AppContext *m_context = nullptr;
    std::vector<std::unique_ptr<QWidget>> m_pages;
    std::vector<OpenFormInfo> m_entries;
    int m_active = 0;
};

// One warehouse stock row: id, name, quantity, purchase price, sale price, and a VAT rate that
// defaults to 21 when a test leaves it out.
struct StockItem {
    int id;
    QString name;
    double ks;
    double inMon;
    double outMon;
    int dph = 21;
};

// A line of a committed receipt or sale.
struct DocLine {
    int warehouse;
    int item;
    QString name;
    double ks;
    double price;      // purchase price of a receipt line, sale price of a sale line
    qint64 number;     // document number
    QString date;      // dd.MM.yyyy
    int partner;       // supplier or seller
    int dph = 21;
};

class DocumentsFixture : public ::testing::Test {
protected:
    DocumentsFixture()
    {
        app();
        // The trailing slash matters because paths are built by appending names to this folder.
        m_program = m_dir.path() + QStringLiteral("/");
        ProgramPaths::setProgramFolder(m_program);
        QDir().mkpath(m_program + QStringLiteral("data"));
        dm = std::make_unique<TDM>(m_program, prompter, clock);
        dm->initStorage();
        module = std::make_shared<documents::StocktakingModule>();
        documents::registerStocktakingScreens(registry, module);
        workspace = std::make_unique<DocumentsWorkspace>(registry);
        context = std::make_unique<AppContext>(AppContext{*dm, prompter, clock, m_program, workspace.get(), nullptr});
        workspace->setContext(context.get());
        for (DataSet *d : dm->dataSets())
            QObject::connect(d, &DataSet::dataChanged, d, [this, d] { workspace->dispatch(*d); });
        // The print and preview hooks record their arguments instead of printing. onPreview, when
        // set, also receives the report and its rows.
        module->printList = [this](AppContext &, const PrintListArgs &args, QWidget *) { printed.push_back(args); };
        module->preview = [this](const BandReport &report, const ResultSet &rows, QWidget *) {
            previews.push_back({report.caption, rows.recordCount()});
            if (onPreview) onPreview(report, rows);
        };
        // Each modal dialog consumes the next script in queue order. With none left, it returns
        // Rejected without being shown.
        module->runDialog = [this](QDialog &d) {
            if (!dialogScript.empty()) {
                auto script = std::move(dialogScript.front());
                dialogScript.erase(dialogScript.begin());
                return script(d);
            }
            return static_cast<int>(QDialog::Rejected);
        };
    }
    ~DocumentsFixture() override
    {
        // The workspace goes first, closing its tabs while the data sets still exist, and only
        // then are the data set connections removed.
        workspace.reset();
        for (DataSet *d : dm->dataSets()) QObject::disconnect(d, nullptr, nullptr, nullptr);
    }

    Settings settings() const { return Settings(m_program); }
    QString df() const { return dm->dataFolder(); }
    // df() followed by the file name, wrapped in single quotes so SQL can use it as a table name.
    QString table(const QString &file) const { return QStringLiteral("'") + df() + file + QStringLiteral("'"); }

    void addItems(int w, const std::vector<StockItem> &items)
    {
        const QString x = VozerLetter(w);
        // All items go in within one transaction that is committed once at the end.
        Transaction t(dm->db());
        for (const StockItem &i : items)
            dm->db().execute(QStringLiteral("insert into %1 (%2_id, %2_name, %2_ks, %2_in_mon, %2_out_mon, %2_dph, druh, min_ks, max_ks) "
                                            "values (%3, %4, %5, %6, %7, %8, 1, 0, 0)")
                                 .arg(table(VozerTableName(w)), x)
                                 .arg(i.id)
                                 .arg(sqlQuote(i.name))
                                 .arg(i.ks, 0, 'f', 4)
                                 .arg(i.inMon, 0, 'f', 4)
                                 .arg(i.outMon, 0, 'f', 4)
                                 .arg(i.dph));
        t.commit();
    }
    void addReceiptLines(const std::vector<DocLine> &lines)
    {
        // Values are inserted by column position. %5 occurs twice because arg replaces every
        // occurrence of the lowest marker, which yields both 'DL-' followed by the number and the
        // plain number.
        for (const DocLine &l : lines)
            dm->db().execute(QStringLiteral("insert into %1 values(%2, %3, %4, 'DL-%5', %6, %5, '%7', %8, %9, %10, 1)")
                                 .arg(table(QStringLiteral("prijem_hl_vozer.db")))
                                 .arg(l.warehouse)
                                 .arg(l.item)
                                 .arg(sqlQuote(l.name))
                                 .arg(l.number)
                                 .arg(l.partner)
                                 .arg(l.date)
                                 .arg(l.ks, 0, 'f', 4)
                                 .arg(l.price, 0, 'f', 4)
                                 .arg(l.dph));
    }
    void addSaleLines(const std::vector<DocLine> &lines)
    {
        for (const DocLine &l : lines)
            dm->db().execute(QStringLiteral("insert into %1 values(%2, %3, %4, %5, 1, %6, %7, %8, '%9', %10)")
                                 .arg(table(QStringLiteral("prodej.db")))
                                 .arg(l.warehouse)
                                 .arg(l.item)
                                 .arg(sqlQuote(l.name))
                                 .arg(l.ks, 0, 'f', 4)
                                 .arg(l.price, 0, 'f', 4)
                                 .arg(l.dph)
                                 .arg(l.number)
                                 .arg(l.date)
                                 .arg(l.partner));
    }
    void addSupplier(int id, const QString &firma)
    {
        dm->db().execute(QStringLiteral("insert into %1 (id, firma, jmeno, prijmeni) values(%2, %3, 'Jan', 'Novák')")
                             .arg(table(QStringLiteral("dodavatele.db")))
                             .arg(id)
                             .arg(sqlQuote(firma)));
    }
    void addEmployee(int id, const QString &jmeno, const QString &prijmeni)
    {
        dm->db().execute(QStringLiteral("insert into %1 (id, f_id, jmeno, prijmeni) values(%2, 1, %3, %4)")
                             .arg(table(QStringLiteral("zamestnanci.db")))
                             .arg(id)
                             .arg(sqlQuote(jmeno), sqlQuote(prijmeni)));
    }

    QString scalar(const QString &sql)
    {
        ResultSet r = dm->db().query(sql);
        // Returns an empty string when the query returns no row.
        return r.isEmpty() ? QString() : r.asText(0);
    }
    QStringList rows(const QString &sql)
    {
        ResultSet r = dm->db().query(sql);
        QStringList out;
        for (int i = 0; i < r.recordCount(); ++i) {
            QStringList cells;
            for (int f = 0; f < r.fieldCount(); ++f) cells << r.textAt(i, f);
            // Each row becomes its cells joined with '|'.
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    QString stockOf(int w, int id)
    {
        const QString x = VozerLetter(w);
        return scalar(QStringLiteral("select %1_ks from %2 where %1_id = %3").arg(x, table(VozerTableName(w))).arg(id));
    }
    QByteArray fileBytes(const QString &file) const
    {
        QFile f(resolvePath(df() + file));
        // A file that cannot be opened reads as an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    struct Preview {
        QString caption;
        int rows = 0;
    };

    // Declared first so it is destroyed last, after the data module that works in this folder.
    QTemporaryDir m_dir;
    QString m_program;
    ScriptedPrompter prompter;
    FixedClock clock;
    std::unique_ptr<TDM> dm;
    // Declared before workspace, which holds a reference to it, so the registry outlives the
    // workspace.
    ScreenRegistry registry;
    std::shared_ptr<documents::StocktakingModule> module;
    std::unique_ptr<DocumentsWorkspace> workspace;
    std::unique_ptr<AppContext> context;
    std::vector<PrintListArgs> printed;
    std::vector<Preview> previews;
    // Called from the preview hook after the preview has been recorded; when empty, previews are
    // only recorded.
    std::function<void(const BandReport &, const ResultSet &)> onPreview;
    // Each modal dialog the commands show runs the next script; none: rejected.
    std::vector<std::function<int(QDialog &)>> dialogScript;
};

} // namespace merkant::test
