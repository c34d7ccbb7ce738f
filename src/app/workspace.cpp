/*
 * Keeps the page control's tabs together with a vector of OpenFormInfo entries indexed like the
 * pages. Page 0 is the permanent intro page with a placeholder entry, and every further page
 * embeds one screen's form. openCommand looks a command up in the screen registry and either runs
 * it or builds a tab, replacing an open tab of the same form. runTabChange reopens the shown tab's
 * query because screens share queries, and gridLeft stores the row key it then relocates. Changes
 * the class makes itself run under Quiet so currentChanged does not trigger that reload.
 */
#include "app/workspace.h"

#include "app/dialogs.h"
#include "storage/datamodule.h"
#include "storage/dberror.h"
#include "storage/prompter.h"
#include "widgets/dbgrid.h"
#include "widgets/gridservices.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace merkant {

namespace {

// Page changes the workspace makes itself do not count as the user's tab change.
struct Quiet {
    // Guards nest: each one raises the counter, and onUserTabChange ignores page changes while it
    // is above zero.
    explicit Quiet(int &depth) : d(depth) { ++d; }
    ~Quiet() { --d; }
    int &d;
};

} // namespace

WorkspaceTabs::WorkspaceTabs(QTabWidget *pages, const ScreenRegistry &screens, QWidget *mainWindow)
    : QObject(pages), m_pages(pages), m_screens(screens), m_mainWindow(mainWindow)
{
    // At least one entry, so the intro page has its slot even before any page was added.
    m_entries.resize(static_cast<size_t>(std::max(1, m_pages->count())));
    connect(m_pages, &QTabWidget::currentChanged, this, &WorkspaceTabs::onUserTabChange);
    m_pages->tabBar()->installEventFilter(this);
    // Replaceable through the public member; a negative result means no warehouse was chosen.
    warehouseChooser = [this] { return chooseWarehouseDialog(m_mainWindow); };
}

void WorkspaceTabs::setCloseActions(QAction *closeActive, QAction *closeAll, QAction *popupActive, QAction *popupAll)
{
    m_closeActive = closeActive;
    m_closeAll = closeAll;
    m_popupActive = popupActive;
    m_popupAll = popupAll;
    // Until this runs there is no popup, and a right-click on a tab shows nothing.
    m_popup = new QMenu(m_mainWindow);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    m_popup->addAction(popupActive);
    m_popup->addSeparator();
    m_popup->addAction(popupAll);
    updateCloseCommands();
}

QWidget *WorkspaceTabs::activeForm() const
{
    const int p = m_pages->currentIndex();
    // Page 0 and pages without an entry have no form.
    if (p <= 0 || p >= static_cast<int>(m_entries.size())) return nullptr;
    return m_entries[static_cast<size_t>(p)].form;
}

OpenFormInfo *WorkspaceTabs::activeEntry()
{
    const int p = m_pages->currentIndex();
    if (p <= 0 || p >= static_cast<int>(m_entries.size())) return nullptr;
    return &m_entries[static_cast<size_t>(p)];
}

SortState *WorkspaceTabs::activeSortState()
{
    OpenFormInfo *e = activeEntry();
    return e && e->grid ? &e->sort : nullptr;
}

// -1 when no chooser is set, which openCommand treats as a cancel.
int WorkspaceTabs::chooseWarehouse() { return warehouseChooser ? warehouseChooser() : -1; }

void WorkspaceTabs::setHelpContext(int topic)
{
    m_helpContext = topic;
    emit helpContextChanged(topic);
}

void WorkspaceTabs::setActivePage(int index)
{
    // Only switches the page; callers reload the tab with runTabChange where they need it.
    Quiet q(m_quiet);
    m_pages->setCurrentIndex(index);
}

bool WorkspaceTabs::findOpenScreen(const QString &formName)
{
    // Starts at 1, so the intro page never matches; pages carry their form's name as objectName.
    for (int i = 1; i < m_pages->count(); ++i) {
        if (m_pages->widget(i)->objectName() == formName) {
            setActivePage(i);
            return true;
        }
    }
    return false;
}

bool WorkspaceTabs::openCommand(Command command)
{
    const ScreenCommand *screen = m_screens.find(command);
    // Unknown commands and calls before a context is attached open nothing.
    if (!screen || !m_context) return false;
    OpenRequest request;
    request.command = command;
    if (captionOf) request.caption = captionOf(command);
    if (screen->needsWarehouse) {
        request.warehouse = chooseWarehouse();
        if (request.warehouse < 0) return false;
    }
    if (screen->prepare && !screen->prepare(*m_context, request)) return false;
    // Screens with run do their work without a tab.
    if (screen->run) {
        screen->run(*m_context, request);
        updateCloseCommands();
        return true;
    }
    if (!screen->createTab) return false;

    // One screen of each kind: an open one goes first, whatever it showed.
    QWidget *shownBefore = m_pages->currentWidget();
    const bool closedOld = findOpenScreen(screen->formName);
    if (closedOld) closeTab();

    // The page is deleted again when creation throws or yields no form.
    auto *page = new QWidget;
    std::optional<TabScreen> created;
    try {
        created = screen->createTab(*m_context, page, request);
    } catch (const DbError &e) {
        m_context->prompter.generalError(e.message());
        created.reset();
    }
    if (!created || !created->form) {
        delete page;
        if (closedOld) {
            // The old tab is gone and nothing replaces it: back to the tab
            // the user saw, with its own statement on the shared query.
            int back = m_pages->indexOf(shownBefore);
            // indexOf gives -1 when the page shown before was the one just closed; the current
            // page is then reloaded instead.
            if (back < 0) back = m_pages->currentIndex();
            setActivePage(back);
            runTabChange(back);
        }
        updateCloseCommands();
        return false;
    }
    TabScreen &tab = *created;

    setHelpContext(tab.helpContext);
    OpenFormInfo entry;
    entry.formName = tab.form->objectName();
    entry.filter = tab.filter;
    entry.grouping = tab.grouping;
    entry.baseSql = tab.baseSql;
    entry.grid = tab.grid;
    entry.form = tab.form;
    entry.tag = tab.tag;
    entry.keyField = tab.keyField;
    entry.helpContext = tab.helpContext;
    entry.query = tab.query;
    tab.form->setProperty("Tag", tab.tag);
    if (tab.grid) {
        if (tab.layoutCode >= 0) BindGridColumns(*tab.grid, tab.layoutCode);
        // A new grid starts sorted by its first column's field, which also orders the first query
        // below.
        entry.sort.previousField = tab.grid->columnFieldName(0);
        entry.sort.sortedColumn = QStringLiteral("0");
        DBGrid *grid = tab.grid;
        connect(grid, &DBGrid::focusLeft, this, [this, grid] { gridLeft(grid); });
    }

    // Embed: the form fills its page without a border.
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    tab.form->setParent(page);
    // Turns a form built as a window into a child widget of the page.
    tab.form->setWindowFlags(Qt::Widget);
    layout->addWidget(tab.form);
    tab.form->setVisible(true);

    page->setObjectName(entry.formName);
    const QString orderField = entry.sort.previousField;
    int index = 0;
    {
        // addTab and setCurrentIndex emit currentChanged; the guard keeps runTabChange from
        // running before the entry is stored, and the query is opened explicitly below.
        Quiet q(m_quiet);
        index = m_pages->addTab(page, tab.caption);
        m_entries.resize(static_cast<size_t>(m_pages->count()));
        m_entries[static_cast<size_t>(index)] = entry;
        m_pages->setCurrentIndex(index);
    }

    if (!tab.baseSql.isEmpty() && tab.query) {
        // E.g. base "select * from t", filter " where a=1", empty grouping and order field "nazev"
        // give "select * from t where a=1 order by nazev".
        QString sql = tab.baseSql + tab.filter + tab.grouping;
        if (!orderField.isEmpty()) sql += QStringLiteral(" order by ") + orderField;
        OpenQuery(m_context->dm, *tab.query, sql);
    }
    if (tab.afterOpen) tab.afterOpen();
    updateCloseCommands();
    return true;
}

void WorkspaceTabs::closeTab()
{
    const int p = m_pages->currentIndex();
    if (p < 0) return;
    QWidget *page = m_pages->widget(p);
    if (p < static_cast<int>(m_entries.size())) {
        const QString name = m_entries[static_cast<size_t>(p)].formName;
        // The form is closed even on the intro page; only the page itself is kept there.
        if (QWidget *form = name.isEmpty() ? nullptr : page->findChild<QWidget *>(name)) form->close();
    }
    if (p == 0) return;   // "Úvod" stays
    // Erasing keeps the entries aligned with the page indices, which shift left after removeTab.
    if (p < static_cast<int>(m_entries.size())) m_entries.erase(m_entries.begin() + p);
    {
        Quiet q(m_quiet);
        m_pages->removeTab(p);
    }
    // The form may be the one whose button asked for the close: let it return first.
    page->hide();
    page->setParent(nullptr);
    page->deleteLater();
}

void WorkspaceTabs::closeAllTabs()
{
    m_pages->hide();
    // Runs from the last page down, so the remaining indices stay valid; the page control is
    // hidden meanwhile and ends on the intro page with help topic 6.
    for (int i = m_pages->count() - 1; i >= 1; --i) {
        setActivePage(i);
        closeTab();
    }
    setActivePage(0);
    setHelpContext(6);
    m_pages->show();
    updateCloseCommands();
}

void WorkspaceTabs::closeActiveTab()
{
    m_pages->hide();
    const int p = m_pages->currentIndex();
    if (p > 0) {
        closeTab();
        // The left neighbour becomes active and its query is reloaded; from page 1 that is the
        // intro page, which only resets help and commands.
        setActivePage(p - 1);
        runTabChange(p - 1);
    }
    m_pages->show();
    updateCloseCommands();
}

void WorkspaceTabs::updateCloseCommands()
{
    const int count = m_pages->count();
    const bool all = count > 1;
    // E.g. with only the intro page both pairs are disabled; with three pages and the intro page
    // shown, only closing all is enabled.
    const bool active = count >= 2 && m_pages->currentIndex() != 0;
    for (QAction *a : {m_closeAll.data(), m_popupAll.data()})
        if (a) a->setEnabled(all);
    for (QAction *a : {m_closeActive.data(), m_popupActive.data()})
        if (a) a->setEnabled(active);
}

void WorkspaceTabs::onUserTabChange(int index)
{
    if (m_quiet || index < 0) return;
    runTabChange(index);
}

void WorkspaceTabs::runTabChange(int p)
{
    // The intro page and indices without an entry only restore help topic 6 and the commands.
    if (p <= 0 || p >= static_cast<int>(m_entries.size())) {
        setHelpContext(6);
        updateCloseCommands();
        return;
    }
    OpenFormInfo &e = m_entries[static_cast<size_t>(p)];
    setHelpContext(e.helpContext);
    if (e.query && m_context) {
        // Queries are shared between screens: each tab gets its own statement back.
        const QString &sql = !e.currentSql.isEmpty() ? e.currentSql : e.baseSql;
        if (!sql.isEmpty()) OpenQuery(m_context->dm, *e.query, sql);
        // The row the user left is found again by its key field.
        if (!e.savedKey.isEmpty() && e.keyField != -1 && e.query->isOpen())
            LocateAndCount(*e.query, e.savedKey, e.keyField);
    }
    updateCloseCommands();
}

void WorkspaceTabs::gridLeft(DBGrid *grid)
{
    // The key goes into the grid's own entry: when the focus leaves because
    // another tab was chosen, that tab is already the active one.
    for (size_t i = 1; i < m_entries.size(); ++i) {
        OpenFormInfo &e = m_entries[i];
        // Only the first entry with this grid is updated; read errors leave the saved key as it
        // was.
        if (e.grid != grid || !e.form || !e.query) continue;
        try {
            if (e.query->isOpen() && !e.query->eof() && e.keyField >= 0 && e.keyField < e.query->fieldCount())
                e.savedKey = e.query->text(e.keyField);
        } catch (...) {
        }
        return;
    }
}

bool WorkspaceTabs::sortByColumn(const QWidget *form, int column, const QString &fieldName)
{
    OpenFormInfo *e = activeEntry();
    // Only the active tab's own form may sort; any other caller gets false.
    if (!e || !form || e->form != form || !e->grid || !m_context) return false;
    e->sort.sortField = fieldName;
    e->sort.sortedColumn = QString::number(column);
    const QString sql = e->baseSql + e->filter + e->grouping;
    try {
        SortGridByColumn(*e->grid, e->sort, e->keyField, sql);
    } catch (const DbError &err) {
        m_context->prompter.generalError(err.message());
        return false;
    }
    // Remembered so that runTabChange reopens the sorted statement.
    if (e->grid->dataSet()) e->currentSql = e->grid->dataSet()->sql();
    return true;
}

bool WorkspaceTabs::rightClickTab(const QPoint &posInPages, QPoint *globalPos)
{
    // Clicks 25 pixels or more below the top of the page control are not on the tab strip.
    if (posInPages.y() >= 25) return false;
    QTabBar *bar = m_pages->tabBar();
    const int index = bar->tabAt(bar->mapFrom(m_pages, posInPages));
    if (index < 0) return false;
    const bool changed = index != m_pages->currentIndex();
    setActivePage(index);
    // The tab shown must show its own rows: the query may still hold another
    // screen's statement, and the menu may be dismissed without a command.
    if (changed) runTabChange(index);
    else updateCloseCommands();
    // A right-click on the intro page switches to it but offers no menu.
    if (index == 0) return false;
    const QRect r = bar->tabRect(index);
    // The menu opens 2 pixels right of the tab's left edge and 60 below its top, in screen
    // coordinates.
    if (globalPos) *globalPos = bar->mapToGlobal(QPoint(r.left() + 2, r.top() + 60));
    return true;
}

bool WorkspaceTabs::eventFilter(QObject *watched, QEvent *event)
{
    // The event type first: the filter also sees the tab bar's last events
    // while the page control is being destroyed.
    if (event->type() == QEvent::MouseButtonPress && watched == m_pages->tabBar()) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::RightButton) {
            QPoint at;
            const QPoint inPages = m_pages->tabBar()->mapTo(m_pages, me->position().toPoint());
            if (rightClickTab(inPages, &at) && m_popup) m_popup->popup(at);
            // Every right press on the tab bar is consumed, whether or not a menu opened.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace merkant
