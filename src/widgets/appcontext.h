#pragma once

// What the program hands to its screens: the data module, the prompter, the
// clock, the program folder and the workspace of tabs. Feature folders
// register their screens here and never reach into src/app.

#include "storage/services.h"
#include "widgets/gridservices.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace merkant {

class Clock;
class DataSet;
class DBGrid;
class Prompter;
class TDM;
struct AppContext;

// The tab registry entry of an open screen. Entry i describes page i of the
// workspace; entry 0 ("Úvod") stays empty.
struct OpenFormInfo {
    QString formName;         // objectName of the form and of its tab page
    QString filter;           // condition text a screen appends to baseSql (overview screens)
    QString grouping;         // put after the filter when the statement runs or sorts (" group by ...")
    QString baseSql;          // statement without ordering
    QString savedKey;         // key text of the grid's row when the grid last lost the focus
    QString currentSql;       // last full statement of a sort or a filter change; empty until then
    DBGrid *grid = nullptr;
    QWidget *form = nullptr;
    int tag = 0;
    int keyField = 0;         // field index of the row key in the query; -1: none
    int helpContext = 0;
    DataSet *query = nullptr;
    SortState sort;           // sortField, previousField (the ordering in force), direction, sortedColumn
};

// The commands of the menu and the toolbars that feature folders provide.
enum class Command {
    Settings,            // "Nastavení programu"
    Backup,              // "Zálohování dat"
    Restore,             // "Obnova dat ze zálohy"
    StockGroups,         // "Skladové skupiny"
    JobFunctions,        // "Funkce zaměstnanců"
    Employees,           // "Zaměstnanci"
    FixedPrices,         // "Pevné prodejní ceny"
    Suppliers,           // "Dodavatelé zboží"
    GoodsReceipt,        // "Příjem zboží do skladu"
    StockView,           // "Sklady položek a výrobků"
    Sale,                // "Prodej ze skladů"
    Stocktaking,         // "Inventura skladu" (modal window)
    StockLevels,         // "Podstav a nadstav zásob"
    ReceivedItems,       // "Přijaté položky v období"
    SoldItems,           // "Prodané položky v období"
    ReceiptHistory,      // history "Příjem zboží do skladu"
    SaleHistory,         // history "Prodej zboží ze skladu"
    StocktakingHistory,  // history "Inventury skladu"
    TaxCalculator,       // "Daňová kalkulačka"
    Calendar,            // "Kalendář"
};

// One run of a command: what the chooser and the history list decided.
struct OpenRequest {
    Command command = Command::Settings;
    int warehouse = -1;       // from the warehouse chooser when the command needs one
    QString number;           // document number chosen in a history list
    QString caption;          // the caption of the menu item that ran the command
};

// What a screen's factory hands back for its new tab.
struct TabScreen {
    QWidget *form = nullptr;      // objectName = the form name; parented to the page given
    QString caption;              // tab caption
    QString baseSql;              // empty: no statement at opening
    DataSet *query = nullptr;
    DBGrid *grid = nullptr;
    int layoutCode = -1;          // BindGridColumns code, -1 for none
    int tag = 0;
    int keyField = 0;
    int helpContext = 0;
    QString filter;               // the overview's opening filter
    QString grouping;             // put between the filter and the ordering (" group by ...")
    // Runs after the entry is registered and the statement ran (e.g. open a table).
    std::function<void()> afterOpen;
};

// How a command of a feature folder runs. A tab screen gives formName and
// createTab; a modal window gives run. needsWarehouse shows the warehouse
// chooser first; prepare runs after it (the history list) and stops the
// command when it returns false.
struct ScreenCommand {
    QString formName;
    bool needsWarehouse = false;
    std::function<bool(AppContext &, OpenRequest &)> prepare;
    // Builds the form inside `page`; nullopt opens nothing (the page goes).
    std::function<std::optional<TabScreen>(AppContext &, QWidget *page, const OpenRequest &)> createTab;
    std::function<void(AppContext &, const OpenRequest &)> run;
    // The backup command only: its dialog in quitting mode (Tag 1, with the
    // button "Neukončit &program"), shown when the main window closes and the
    // settings ask for a backup instead of the plain question. The workspace
    // has closed every tab and data set before. True when the program may end.
    std::function<bool(AppContext &)> runForQuit;
};

// A data-module change handler of one screen. The workspace runs it when the
// data set reports a change and the form named formName is on the active tab
// (or, for a window, exists as a top-level window). The common steps run
// before it: the "but" + n controls follow whether the data set has rows and
// "all0" shows the row count.
struct ChangeHandler {
    QString dataSet;       // objectName of the data module's data set ("Qprijemky")
    QString formName;      // objectName of the screen
    bool window = false;   // a separate top-level window rather than a tab
    std::function<void(AppContext &, QWidget *form, DataSet &data)> update;
    bool commonSteps = true;   // false: only `update` runs
};

// Control helpers for change handlers and screens: controls are found by name.
namespace controls {
// Enables or disables "but0", "but1", ... up to the first missing name
// (buttons, other widgets or menu actions).
inline void enableRowButtons(QWidget *form, bool enabled, const QString &prefix = QStringLiteral("but"))
{
    for (int n = 0;; ++n) {
        QObject *c = form->findChild<QObject *>(prefix + QString::number(n));
        if (!c) break;
        if (auto *w = qobject_cast<QWidget *>(c)) w->setEnabled(enabled);
        else if (auto *a = qobject_cast<QAction *>(c)) a->setEnabled(enabled);
    }
}
// Sets the text of a named label or button; false when there is none.
inline bool setText(QWidget *form, const QString &name, const QString &text)
{
    if (auto *l = form->findChild<QLabel *>(name)) { l->setText(text); return true; }
    if (auto *b = form->findChild<QAbstractButton *>(name)) { b->setText(text); return true; }
    return false;
}
} // namespace controls

// Commands the feature folders provide. A command is enabled in the menu
// exactly when it is registered here.
class ScreenRegistry {
public:
    void add(Command command, ScreenCommand screen) { m_commands[command] = std::move(screen); }
    const ScreenCommand *find(Command command) const
    {
        const auto it = m_commands.find(command);
        return it == m_commands.end() ? nullptr : &it->second;
    }
    bool has(Command command) const { return find(command) != nullptr; }

    void addChangeHandler(ChangeHandler handler) { m_handlers.push_back(std::move(handler)); }
    const std::vector<ChangeHandler> &changeHandlers() const { return m_handlers; }

    // Runs at start-up before the data module opens any table (e.g. to
    // complete an interrupted restore). Gets the program folder.
    using StartupStep = std::function<void(const QString &programFolder, Prompter &prompter)>;
    void addStartupStep(StartupStep step) { m_startupSteps.push_back(std::move(step)); }
    const std::vector<StartupStep> &startupSteps() const { return m_startupSteps; }

private:
    std::map<Command, ScreenCommand> m_commands;
    std::vector<ChangeHandler> m_handlers;
    std::vector<StartupStep> m_startupSteps;
};

// The workspace of tabs, as the screens see it. It also tells TabIncSearch
// which column the active tab is sorted by.
class Workspace : public ActiveTabInfo {
public:
    // The form on the active tab; null on "Úvod".
    QWidget *activeForm() const override = 0;
    // The registry entry of the active tab; null on "Úvod".
    virtual OpenFormInfo *activeEntry() = 0;
    // The entry whose form is `form` when that is the active tab, else null.
    OpenFormInfo *entryIfActive(const QWidget *form)
    {
        OpenFormInfo *e = activeEntry();
        return e && e->form == form ? e : nullptr;
    }
    // Runs a menu command (chooser, presets, new tab). False when nothing opened.
    virtual bool openCommand(Command command) = 0;
    // A title click of the form's grid: when the form is the active tab's,
    // orders its query by the column through the entry's sort state and
    // keeps the full statement in currentSql. False when the form is not the
    // active tab's or the statement failed (the error is shown).
    virtual bool sortByColumn(const QWidget *form, int column, const QString &fieldName) = 0;
    virtual void closeActiveTab() = 0;
    virtual void closeAllTabs() = 0;
    // The warehouse chooser; -1 on cancel.
    virtual int chooseWarehouse() = 0;
};

// Handed to every screen.
struct AppContext {
    TDM &dm;
    Prompter &prompter;
    Clock &clock;
    QString programFolder;                // with a trailing slash
    Workspace *workspace = nullptr;
    QWidget *mainWindow = nullptr;
    QString registryFile = QString();     // the password key's stand-in; empty: the user's key
};

} // namespace merkant
