/*
 * Builds and runs the main window of the warehouse program. The menu comes from the kMenu table:
 * each action is stored by object name, and menu commands are also stored by Command. The
 * toolbars, the workspace tabs and the close actions then look those actions up by name. An
 * application-wide event filter gives menu shortcuts priority over edit fields and turns F1 into a
 * help topic. The status bar shows a clock that ticks every second. On close the window saves its
 * layout and placement, may run the backup or ask a question, and then emits quitAccepted.
 */
#include "app/mainwindow.h"

#include "app/controlbar.h"
#include "app/dialogs.h"
#include "app/workspace.h"
#include "platform/helppages.h"
#include "storage/clock.h"
#include "storage/datamodule.h"
#include "storage/inifile.h"
#include "storage/prompter.h"
#include "storage/services.h"
#include "storage/settings.h"
#include "widgets/externallink.h"
#include "widgets/loadsavelocationform.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QDesktopServices>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <optional>

namespace merkant {

namespace {

// One row of kMenu. A row with a menu title opens a new top-level menu, and the rows that follow
// go into the most recently opened menu. A null name makes a separator. SP_CustomBase in icon
// means the action gets no icon.
struct MenuItem {
    const char *menu;        // starts a new menu when not null
    const char *name;        // objectName of the action; null: separator
    const char *caption;
    const char *shortcut;
    const char *hint;
    std::optional<Command> command;
    QStyle::StandardPixmap icon;
};

using SP = QStyle::StandardPixmap;

// Whether the main window was closed maximised, next to the toolbar layout.
const QString kStateSection = QStringLiteral("Okno");
const QString kMaximisedKey = QStringLiteral("Maximalizovano");

// The first row must carry a menu title, because buildMenu dereferences the current menu for every
// row, including separators. Rows with std::nullopt as command are wired by name in buildMenu
// instead of through the screen registry.
const MenuItem kMenu[] = {
    {"Správa programu", "actNastaveni", "Nastavení programu", "Ctrl+N", "Nastavení programu", Command::Settings, SP::SP_FileDialogDetailedView},
    {nullptr, nullptr, nullptr, nullptr, nullptr, std::nullopt, SP::SP_CustomBase},
    {nullptr, "actZalohovani", "Zálohování dat", "F10", "Vytvoření záložní kopie dat", Command::Backup, SP::SP_DialogSaveButton},
    {nullptr, "actObnova", "Obnova dat ze zálohy", "F11", "Obnovení dat ze záložní kopie", Command::Restore, SP::SP_BrowserReload},
    {nullptr, nullptr, nullptr, nullptr, nullptr, std::nullopt, SP::SP_CustomBase},
    {nullptr, "actZavritAktualni", "Zavřít aktuální záložku", "Alt+F2", "Zavřít aktivní záložku", std::nullopt, SP::SP_DialogCloseButton},
    {nullptr, "actZavritVse", "Zavřít všechny záložky", "Alt+F3", "Zavřít všechny záložky", std::nullopt, SP::SP_DialogDiscardButton},
    {nullptr, nullptr, nullptr, nullptr, nullptr, std::nullopt, SP::SP_CustomBase},
    {nullptr, "actKonec", "Konec programu", "Alt+F4", "Ukončit program Vozer", std::nullopt, SP::SP_TitleBarCloseButton},
    {"Seznamy", "actSkupiny", "Skladové skupiny", "F2", "Editace seznamu skladových skupin", Command::StockGroups, SP::SP_DirIcon},
    {nullptr, "actFunkce", "Funkce zaměstnanců", "Ctrl+F", "Editace seznamu funkcí zaměstnanců", Command::JobFunctions, SP::SP_FileDialogListView},
    {nullptr, nullptr, nullptr, nullptr, nullptr, std::nullopt, SP::SP_CustomBase},
    {nullptr, "actZamestnanci", "Zaměstnanci", "Ctrl+Z", "Zaměstnanci", Command::Employees, SP::SP_DirHomeIcon},
    {nullptr, "actPevneCeny", "Pevné prodejní ceny", "Ctrl+E", "Pevné prodejní ceny ", Command::FixedPrices, SP::SP_FileDialogContentsView},
    {nullptr, "actDodavatele", "Dodavatelé zboží", "F3", "Editace dodavatelů surovin", Command::Suppliers, SP::SP_DriveNetIcon},
    {"Hlavní sklady", "actPrijem", "Příjem zboží do skladu", "F4", "Příjem a import zboží na sklad", Command::GoodsReceipt, SP::SP_ArrowDown},
    {nullptr, nullptr, nullptr, nullptr, nullptr, std::nullopt, SP::SP_CustomBase},
    {nullptr, "actSklady", "Sklady položek a výrobků", "F5", "Stav zásob ve skladech", Command::StockView, SP::SP_DriveHDIcon},
    {nullptr, nullptr, nullptr, nullptr, nullptr, std::nullopt, SP::SP_CustomBase},
    {nullptr, "actProdej", "Prodej ze skladů", "F6", "Uskutečnění prodeje skladového materiálu", Command::Sale, SP::SP_ArrowUp},
    {nullptr, nullptr, nullptr, nullptr, nullptr, std::nullopt, SP::SP_CustomBase},
    {nullptr, "actInventura", "Inventura skladu", "Ctrl+S", "Inventury skladových zásob", Command::Stocktaking, SP::SP_FileDialogInfoView},
    {"Přehledy", "actPodstav", "Podstav a nadstav zásob", nullptr, nullptr, Command::StockLevels, SP::SP_CustomBase},
    {nullptr, nullptr, nullptr, nullptr, nullptr, std::nullopt, SP::SP_CustomBase},
    {nullptr, "actPrijatePolozky", "Přijaté položky v období", nullptr, nullptr, Command::ReceivedItems, SP::SP_CustomBase},
    {nullptr, "actProdanePolozky", "Prodané položky v období", nullptr, nullptr, Command::SoldItems, SP::SP_CustomBase},
    {"Historie dat", "actHistPrijem", "Příjem zboží do skladu", "Alt+P", "Předchozí příjemky skladových položek", Command::ReceiptHistory, SP::SP_CustomBase},
    {nullptr, "actHistProdej", "Prodej zboží ze skladu", "Alt+R", "Předchozí denní uzávěrky prodeje", Command::SaleHistory, SP::SP_CustomBase},
    {nullptr, nullptr, nullptr, nullptr, nullptr, std::nullopt, SP::SP_CustomBase},
    {nullptr, "actHistInventura", "Inventury skladu", "Alt+I", "Předchozí provedené inventury", Command::StocktakingHistory, SP::SP_CustomBase},
    {"Pomocné programy", "actKalkulacka", "Kalkulačka", "Alt+F5", "Program kalkulačka", std::nullopt, SP::SP_ComputerIcon},
    {nullptr, "actDanovaKalkulacka", "Daňová kalkulačka", "Alt+F6", "Daňová kalkulačka", Command::TaxCalculator, SP::SP_DesktopIcon},
    {nullptr, "actKalendar", "Kalendář", "Alt+F7", "Roční kalendář", Command::Calendar, SP::SP_FileDialogStart},
    {"Nápověda", "actNapoveda", "Nápověda", "Ctrl+F1", "Nápověda k programu Vozer", std::nullopt, SP::SP_DialogHelpButton},
    {nullptr, nullptr, nullptr, nullptr, nullptr, std::nullopt, SP::SP_CustomBase},
    {nullptr, "actOnLine", "Informace OnLine", "Ctrl+I", "Informace o aktuálních verzích programu", std::nullopt, SP::SP_MessageBoxInformation},
    {nullptr, "actInfo", "Info o programu", "Alt+F1", "Informaci o stávající verzi programu", std::nullopt, SP::SP_MessageBoxQuestion},
};

// Toolbar buttons by action name; empty names are separators.
const std::vector<std::vector<const char *>> kToolbars = {
    {"actSkupiny", "actFunkce", "", "actZamestnanci", "actPevneCeny", "actDodavatele"},
    {"actNastaveni", "", "actZalohovani", "actObnova", "", "actZavritAktualni", "actZavritVse"},
    {"actPrijem", "actSklady", "", "actProdej", "", "actInventura"},
    {"actKalendar", "actKalkulacka", "actDanovaKalkulacka"},
};

} // namespace

Tbody_apply::Tbody_apply(const QString &programFolder, Prompter &prompter, Clock &clock, const ScreenRegistry &screens,
                         Options options)
    : m_programFolder(programFolder), m_prompter(prompter), m_clock(clock), m_screens(screens),
      m_options(std::move(options))
{
    // Taken in whole seconds before any building is done, so the start-up hold below also counts
    // the time spent building the window.
    const qint64 startSecond = m_clock.monotonicMs() / 1000;
    setObjectName(QStringLiteral("body_apply"));
    // The path stays relative to the program folder, so it follows wherever the program is
    // installed.
    setProperty("HelpFile", m_programFolder + QStringLiteral("help/helpsklad.hlp"));
    // The data folder must exist before the placement, toolbar layout and maximised flag are read
    // or written there.
    QDir().mkpath(m_programFolder + QStringLiteral("data"));
    setWindowTitle(QStringLiteral("Skladový systém"));
    setMinimumSize(700, 513);

    // Central part: the control bar above the page control.
    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new ControlBar(central);
    m_pages = new QTabWidget(central);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(buildIntroPage(), QStringLiteral("Úvod"));
    column->addWidget(m_bar);
    column->addWidget(m_pages, 1);
    setCentralWidget(central);

    // The workspace must exist before buildMenu, which connects actions to it and sets its
    // captionOf.
    m_workspace = new WorkspaceTabs(m_pages, m_screens, this);
    buildMenu();
    buildToolbars();
    buildStatusBar();
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            [this] { showHelpTopic(helpContext()); });
    // Installed on the application rather than on this window, so eventFilter sees key events for
    // every widget, including those in dialogs.
    qApp->installEventFilter(this);

    // The start-up hold keeps the splash on screen for a while. Events other
    // than the user's are handled meanwhile, so the splash gets painted.
    if (m_options.holdSeconds > 0) {
        const qint64 began = m_clock.monotonicMs();
        // The hold ends on a whole-second boundary. For example, a start at 12.7 s with
        // holdSeconds 2 gives startSecond 12, so the loop runs until the clock reaches 14 s, about
        // 1.3 s of actual waiting.
        while (m_clock.monotonicMs() / 1000 < startSecond + m_options.holdSeconds) {
            // User input stays queued until the hold ends. Waits of 20 ms for events and 10 ms of
            // sleep keep the loop from spinning the processor.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
            QThread::msleep(10);
        }
        // Records the time actually spent in the hold, which can differ from holdSeconds × 1000
        // because of the whole-second rounding above.
        m_heldMs = m_clock.monotonicMs() - began;
    }

    Settings settings(m_programFolder);
    // The size before any stored placement is applied.
    resize(900, 650);
    // The placement is that of the normal window; a window closed maximised
    // opens maximised over it.
    LoadSaveLocationForm(this, QString(), -1, QStringLiteral("data"));
    // Either the settings' start-maximised option or a maximised close recorded by closeEvent
    // opens the window maximised.
    if (settings.startMax() || IniFile(placementFile()).readBool(kStateSection, kMaximisedKey, false))
        setWindowState(Qt::WindowMaximized);
    // Must follow buildToolbars, because the layout refers to toolbars that already exist.
    m_bar->loadLayout(settings);
}

Tbody_apply::~Tbody_apply() = default;

QString Tbody_apply::placementFile() const { return m_programFolder + QStringLiteral("data/SoftStat.ini"); }

void Tbody_apply::attachContext(AppContext *context)
{
    // Until a context is attached, m_context is null. Backup, Restore and quitting then skip
    // closing the data sets, and the quit backup is not offered.
    m_context = context;
    m_workspace->setContext(context);
}

QAction *Tbody_apply::action(const QString &name) const
{
    // Returns null for an unknown name. Callers in buildMenu and buildToolbars rely on every name
    // they use being present in kMenu or among the popup actions.
    const auto it = m_actions.find(name);
    return it == m_actions.end() ? nullptr : it->second;
}

// The enabled menu command whose shortcut the key is, or null.
QAction *Tbody_apply::menuShortcut(const QKeyEvent &key) const
{
    // A key event that carries no real key cannot match any shortcut.
    if (key.key() == 0 || key.key() == Qt::Key_unknown) return nullptr;
    // The combination includes the modifiers, so Ctrl+Z and plain Z compare differently.
    const QKeySequence pressed(key.keyCombination());
    for (const auto &[name, a] : m_actions)
        if (a->isEnabled() && !a->shortcut().isEmpty() && a->shortcut() == pressed) return a;
    return nullptr;
}

// The menu's shortcuts come first, also in an edit field that has a use of
// its own for the key: Ctrl+Z opens "Zaměstnanci" rather than undoing the
// typing, and Ctrl+E opens the fixed prices rather than going to the end of
// the line. Only keys pressed in this window count; a dialog keeps its keys,
// but F1 in a dialog or tool window opens the help topic it carries in its
// "HelpContext" property.
bool Tbody_apply::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // ShortcutOverride comes first, and claiming it makes the key arrive as a KeyPress at the
    // focused widget. Both event types must be handled, or an edit field would use Ctrl+Z for
    // itself.
    if ((type == QEvent::ShortcutOverride || type == QEvent::KeyPress) && watched->isWidgetType()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        QWidget *window = static_cast<QWidget *>(watched)->window();
        // The key belongs to another top-level window, such as a dialog. Only a plain F1 there is
        // taken over, and only when that window has a HelpContext property.
        if (window != this) {
            const QVariant topic = window->property("HelpContext");
            if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || !topic.isValid())
                return QMainWindow::eventFilter(watched, event);
            event->accept();
            // The help opens only on the KeyPress, so the preceding ShortcutOverride does not open
            // it a second time.
            if (type == QEvent::KeyPress) showHelpTopic(topic.toInt());
            return true;
        }
        if (QAction *a = menuShortcut(*key)) {
            // The override is claimed so the key arrives as a key press,
            // whichever widget has the focus; the press runs the command.
            event->accept();
            // Returning true on the KeyPress keeps the focused widget from also acting on the key.
            if (type == QEvent::KeyPress) a->trigger();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

QAction *Tbody_apply::commandAction(Command command) const
{
    const auto it = m_commandActions.find(command);
    return it == m_commandActions.end() ? nullptr : it->second;
}

int Tbody_apply::helpContext() const { return m_workspace->helpContext(); }

void Tbody_apply::buildMenu()
{
    // Holds the menu opened by the most recent row that had a title.
    QMenu *menu = nullptr;
    for (const MenuItem &item : kMenu) {
        if (item.menu) menu = menuBar()->addMenu(QString::fromUtf8(item.menu));
        if (!item.name) {
            menu->addSeparator();
            continue;
        }
        // Captions and hints are UTF-8 because they contain Czech letters. Names and shortcuts are
        // read as Latin-1 because they are plain ASCII.
        auto *a = new QAction(QString::fromUtf8(item.caption), this);
        a->setObjectName(QString::fromLatin1(item.name));
        if (item.shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
        // The hint shows in the last status panel; an item without one clears it.
        const QString hint = item.hint ? QString::fromUtf8(item.hint) : QString();
        if (item.hint) a->setToolTip(hint);
        // The lambda captures the hint by value, so the status panel shows each action's own text
        // when the pointer is over it. An empty hint clears the panel. m_panels is filled later by
        // buildStatusBar, but hovering can only happen after construction.
        connect(a, &QAction::hovered, this, [this, hint] { m_panels[4]->setText(hint); });
        if (item.icon != SP::SP_CustomBase) a->setIcon(style()->standardIcon(item.icon));
        menu->addAction(a);
        // Every row that is not a separator is stored here, whether or not it has a command.
        m_actions[a->objectName()] = a;
        if (item.command) {
            const Command c = *item.command;
            m_commandActions[c] = a;
            // A command whose screen is not built in stays visible and disabled.
            a->setEnabled(m_screens.has(c));
            // Captures the command by value, so each action opens its own screen.
            connect(a, &QAction::triggered, this, [this, c] {
                // Settings, Backup and Restore first close every open tab.
                if (c == Command::Settings || c == Command::Backup || c == Command::Restore) m_workspace->closeAllTabs();
                // Backup and Restore also close the data sets, so that no open data set holds the
                // data files while they are copied or replaced.
                if ((c == Command::Backup || c == Command::Restore) && m_context) CloseAllDataSets(m_context->dm);
                m_workspace->openCommand(c);
            });
        }
    }
    // Lets the workspace title a tab with its menu caption. A command with no menu action yields
    // an empty string.
    m_workspace->captionOf = [this](Command c) {
        QAction *a = commandAction(c);
        return a ? a->text() : QString();
    };
    // These rows have no Command, so they are wired here by object name. The names must match
    // kMenu exactly, or action() returns null.
    connect(action(QStringLiteral("actZavritAktualni")), &QAction::triggered, m_workspace, &WorkspaceTabs::closeActiveTab);
    connect(action(QStringLiteral("actZavritVse")), &QAction::triggered, m_workspace, &WorkspaceTabs::closeAllTabs);
    connect(action(QStringLiteral("actKonec")), &QAction::triggered, this, &QWidget::close);
    connect(action(QStringLiteral("actKalkulacka")), &QAction::triggered, this, &Tbody_apply::showCalculator);
    connect(action(QStringLiteral("actNapoveda")), &QAction::triggered, this, &Tbody_apply::showHelpContents);
    connect(action(QStringLiteral("actOnLine")), &QAction::triggered, this, [this] { openUrl(QUrl(onlineInfoUrl())); });
    connect(action(QStringLiteral("actInfo")), &QAction::triggered, this, &Tbody_apply::showAbout);

    // The popup actions are created here but not placed in any menu. They are stored in m_actions
    // so that action() finds them, and they are handed to the workspace with the menu's close
    // actions.
    auto *popupActive = new QAction(QStringLiteral("Zavřít aktivní záložku"), this);
    popupActive->setObjectName(QStringLiteral("popZavritAktivni"));
    auto *popupAll = new QAction(QStringLiteral("Zavřít všechny záložky"), this);
    popupAll->setObjectName(QStringLiteral("popZavritVse"));
    connect(popupActive, &QAction::triggered, m_workspace, &WorkspaceTabs::closeActiveTab);
    connect(popupAll, &QAction::triggered, m_workspace, &WorkspaceTabs::closeAllTabs);
    m_actions[popupActive->objectName()] = popupActive;
    m_actions[popupAll->objectName()] = popupAll;
    m_workspace->setCloseActions(action(QStringLiteral("actZavritAktualni")), action(QStringLiteral("actZavritVse")),
                                 popupActive, popupAll);
}

void Tbody_apply::buildToolbars()
{
    // Toolbars are named Ttlb0 to Ttlb3 in kToolbars order; the names identify them to the control
    // bar.
    for (size_t n = 0; n < kToolbars.size(); ++n) {
        QToolBar *bar = m_bar->addBar(QStringLiteral("Ttlb%1").arg(n));
        for (const char *name : kToolbars[n]) {
            // An empty string starts with the terminating zero, which marks a separator.
            if (!*name) {
                bar->addSeparator();
                continue;
            }
            // Reuses the menu's action, so a button shares its shortcut, icon and enabled state
            // with the menu item.
            QAction *a = action(QString::fromLatin1(name));
            bar->addAction(a);
            // widgetForAction returns null for an action that has no button, so the size is set
            // only on real buttons.
            if (QWidget *button = bar->widgetForAction(a)) button->setFixedSize(25, 23);
        }
    }
}

void Tbody_apply::buildStatusBar()
{
    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("ApliStatus"));
    setStatusBar(status);
    // Panel 0 shows the F1 hint, 1 the weekday, 2 the date, 3 the time, and 4 the menu hints.
    const int widths[5] = {150, 120, 80, 80, 200};
    for (int i = 0; i < 5; ++i) {
        m_panels[i] = new QLabel(status);
        m_panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        m_panels[i]->setMinimumWidth(widths[i]);
        m_panels[i]->setFrameShape(QFrame::Panel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
        // Panel 4 stays left-aligned, because the menu hints vary in length.
        if (i < 4) m_panels[i]->setAlignment(Qt::AlignCenter);
        status->addWidget(m_panels[i]);
    }
    m_panels[0]->setText(QStringLiteral("F1 nápověda k dané operaci"));
    // Fills the clock panels at once instead of leaving them empty until the first tick one second
    // later.
    refreshStatus();
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &Tbody_apply::refreshStatus);
    m_timer->start();
}

QString Tbody_apply::DayName(const QDate &date)
{
    static const char *names[] = {"Pondělí", "Úterý", "Středa", "Čtvrtek", "Pátek", "Sobota", "Neděle"};
    // QDate::dayOfWeek returns 1 for Monday through 7 for Sunday, so 1 selects names[0]. An
    // invalid date gives 0 and therefore an empty name.
    const int d = date.dayOfWeek();
    return d >= 1 && d <= 7 ? QString::fromUtf8(names[d - 1]) : QString();
}

void Tbody_apply::refreshStatus()
{
    // The time comes from the injected Clock rather than directly from the system clock.
    const QDateTime now = m_clock.now();
    m_panels[1]->setText(QStringLiteral("Dnes je ") + DayName(now.date()));
    m_panels[2]->setText(now.date().toString(QStringLiteral("dd.MM.yyyy")));
    // H has no leading zero, so nine in the morning shows as 9:05:07.
    m_panels[3]->setText(now.time().toString(QStringLiteral("H:mm:ss")));
}

QWidget *Tbody_apply::buildIntroPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Uvod"));
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, Qt::white);
    page->setPalette(pal);
    auto *layout = new QVBoxLayout(page);
    auto *title = new QLabel(QStringLiteral("Rychlá nápověda"), page);
    title->setObjectName(QStringLiteral("LabRychlaNapoveda"));
    // 14680063 is a platform colour value, blue in the high byte: #ffffdf.
    title->setStyleSheet(QStringLiteral("background:#ffffdf; font-weight:bold; padding:3px; border:1px solid #c0c0a0;"));
    layout->addWidget(title);

    const char *rows1[][2] = {
        {"Pravé Ctrl+šipka nahoru, nebo dolu (výběr myší)", "Označení více záznamů v tabulce"},
        {"Mezerník", "Vyvolání pole pro vyhledávání v tabulce"},
        {"Pravé tlačítko myši", "Vyvolání menu nabídek"},
    };
    const char *rows2[][4] = {
        {"F2", "Editace skladových skupin", "", ""},
        {"F3", "Dodavatelé", "Ctrl+E", "Pevné prodejní ceny"},
        {"F4", "Příjem zboží do skladu", "Ctrl+F", "Editace funkcí zaměstnanců"},
        {"F5", "Otevření hlavního skladu", "Ctrl+I", "Informace OnLine"},
        {"F6", "Prodej ze skladu", "Ctrl+N", "Nastavení programu"},
        {"F8", "Vytvoření nové výdejky surovin do střediska", "Ctrl+S", "Inventura skladu"},
        {"F10", "Zálohování dat", "Ctrl+Z", "Zaměstnanci"},
        {"F11", "Obnova dat ze zálohy", "", ""},
        {"F1", "Nápověda k otevřenému formuláři", "", ""},
        {"Alt+F1", "Informace o verzi programu", "Alt+I", "Historie inventur skladu"},
        {"Alt+F2", "Zavření aktuální záložky", "Alt+P", "Historie příjmu zboží na sklad"},
        {"Alt+F3", "Zavření všech záložek", "Alt+R", "Historie prodeje zboží ze skladu"},
        {"Alt+F4", "Ukončení programu", "", ""},
        {"Alt+F5", "Program kalkulačka", "", ""},
        {"Alt+F6", "Daňová kalkulačka", "", ""},
        {"Alt+F7", "Roční kalendář", "", ""},
    };
    // 16744448 is blue 255, green 128: the heading's colour.
    QString html = QStringLiteral("<p style='color:#0080ff; font-weight:bold'>..:: MOŽNOSTI KLÁVES A KLÁVESOVÉ ZLRATKY ::..</p>"
                                  "<hr><table style='color:#808000' cellspacing='2'>");
    // The first table has two columns: a key description and its meaning. Both cells are
    // HTML-escaped.
    for (const auto &r : rows1)
        html += QStringLiteral("<tr><td width='330'>%1</td><td>%2</td></tr>")
                    .arg(QString::fromUtf8(r[0]).toHtmlEscaped(), QString::fromUtf8(r[1]).toHtmlEscaped());
    html += QStringLiteral("</table><br><table style='color:#808000' cellspacing='2'>");
    for (const auto &r : rows2) {
        // The second table holds two shortcut pairs per row. Only the description cells are
        // escaped, and empty strings leave the second pair blank.
        html += QStringLiteral("<tr><td width='60'>%1</td><td width='300'>%2</td><td width='60'>%3</td><td>%4</td></tr>")
                    .arg(QString::fromUtf8(r[0]), QString::fromUtf8(r[1]).toHtmlEscaped(), QString::fromUtf8(r[2]),
                         QString::fromUtf8(r[3]).toHtmlEscaped());
    }
    html += QStringLiteral("</table><p style='color:#808000'>Ostatní zkratky jsou odvozeny od názvů a nabídek podtržením písmene.<br>"
                           "Při stisknutí zároveň levé klávesy Alt+podtržené písmeno slouží jako další klávesové zkratky</p>");
    auto *lists = new QLabel(html, page);
    lists->setObjectName(QStringLiteral("LabKlavesy"));
    lists->setTextFormat(Qt::RichText);
    lists->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    layout->addWidget(lists, 1);
    return page;
}

void Tbody_apply::openUrl(const QUrl &url)
{
    // An openUrl callback set in the options takes over from opening the address externally.
    if (m_options.openUrl) m_options.openUrl(url);
    else openExternal(url, m_prompter);
}

void Tbody_apply::showHelpTopic(int topic)
{
    // HelpPages maps the topic number to a local page under the program folder.
    openUrl(QUrl::fromLocalFile(HelpPages(m_programFolder).topicPage(topic)));
}

void Tbody_apply::showHelpContents() { openUrl(QUrl::fromLocalFile(HelpPages(m_programFolder).contentsPage())); }

// The address opened by the Informace OnLine action.
QString Tbody_apply::onlineInfoUrl() { return QStringLiteral("https://www.tarvik.cz/vozer/"); }

void Tbody_apply::showAbout()
{
    Tabout about(Tabout::Mode::About, this);
    about.adjustSize();
    // Centres the dialog on the main window, because move sets the top-left corner. For a window
    // centre of (450, 325) and a 300 × 200 dialog, the dialog goes to (300, 225).
    about.move(geometry().center() - QPoint(about.width() / 2, about.height() / 2));
    // Runs modally, so the dialog's stack lifetime covers the whole time it is shown.
    about.exec();
}

void Tbody_apply::showCalculator()
{
    TKalkulacka calc(this);
    calc.exec();
}

QString Tbody_apply::quitQuestion()
{
    return QStringLiteral("** !! POZOR !! **\r\n\nChystáte se ukončit celý program skladu.\r\nOpravdu jej chcete ukončit ?");
}

void Tbody_apply::closeEvent(QCloseEvent *event)
{
    // The layout, placement and maximised flag are saved before the quit is decided, so they are
    // kept even when the user declines to quit.
    Settings settings(m_programFolder);
    m_bar->saveLayout(settings);
    // Saved only when the window is not maximised, so the stored normal placement survives a
    // maximised close.
    if (!isMaximized()) LoadSaveLocationForm(this, QString(), 0, QStringLiteral("data"));
    IniFile(placementFile()).writeBool(kStateSection, kMaximisedKey, isMaximized());
    // When the echoClose setting is off, the program quits without asking anything.
    if (!settings.echoClose()) {
        finishQuit();
        event->accept();
        return;
    }
    // The event starts out ignored, so each return below without accept keeps the program running.
    event->ignore();
    if (!settings.echoCloseKlasic()) {
        const ScreenCommand *backup = m_screens.find(Command::Backup);
        // The quit backup is used only when the registered backup screen provides runForQuit and a
        // context is attached. Otherwise the code falls through to the question.
        if (backup && backup->runForQuit && m_context) {
            // The backup reads the data files: no tab or data set may hold them.
            m_workspace->closeAllTabs();
            CloseAllDataSets(m_context->dm);
            // A false result from runForQuit keeps the program running. By that point the tabs and
            // data sets are already closed.
            if (!backup->runForQuit(*m_context)) return;   // "Neukončit program"
            finishQuit();
            event->accept();
            return;
        }
        // Without the backup dialog the plain question stands in for it.
    }
    // A Yes/No warning with Yes as the default button.
    const bool yes = m_prompter.message(quitQuestion(), QStringLiteral("Varování"), Prompter::Icon::Warning,
                                        Prompter::Yes | Prompter::No, Prompter::Yes) == Prompter::Yes;
    if (!yes) return;
    finishQuit();
    event->accept();
}

void Tbody_apply::finishQuit()
{
    // Stops the clock first, so refreshStatus does not fire while the window is being shut down.
    m_timer->stop();
    m_workspace->closeAllTabs();
    // Tabs are closed before the data sets. The data sets are closed only when a context has been
    // attached.
    if (m_context) CloseAllDataSets(m_context->dm);
    // Emitted before closeEvent accepts the event, so receivers run while the window still exists.
    emit quitAccepted();
}

} // namespace merkant
