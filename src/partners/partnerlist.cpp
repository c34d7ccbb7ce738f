/*
 * Provides the list window shared by the partner lists: a grid over a data set with a search
 * panel, a details pane with the row count and read-only notes, bottom buttons, and a pop-up menu
 * calling the same commands. build assembles all of it from the given columns, texts and details
 * widget; m_notes is null until then. Each command runs its database work inside guarded, which
 * shows a DbError through the prompter, then reruns the base statement and finds the record again
 * by its code in column 0. runChooser hosts such a list in a modal dialog to pick one record. The
 * hooks m_runDialog, m_viewReport and m_openUrl, when set, replace running a dialog, previewing a
 * report and opening a link.
 */
#include "partners/partnerlist.h"

#include "storage/clock.h"
#include "storage/datamodule.h"
#include "storage/dberror.h"
#include "storage/prompter.h"
#include "widgets/appcontext.h"
#include "widgets/dbgrid.h"
#include "widgets/gridservices.h"
#include "widgets/loadsavelocationform.h"
#include "widgets/externallink.h"
#include "widgets/searchpanel.h"

#include <QAction>
#include <QDesktopServices>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace merkant::partners {

namespace {

QToolButton *bottomButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumHeight(28);
    return b;
}

QAction *menuItem(QMenu *menu, const QString &name, const QString &text)
{
    QAction *a = menu->addAction(text);
    a->setObjectName(name);
    return a;
}

} // namespace

PartnerList::PartnerList(AppContext &context, DataSet &data, Mode mode, const QString &formName, const QString &caption,
                         QWidget *parent)
    : QWidget(parent), m_ctx(context), m_data(data), m_mode(mode)
{
    setObjectName(formName);
    setWindowTitle(caption);
    // A chooser starts unsorted; its column clicks keep their own state.
    m_sort.sortField.clear();
    m_sort.sortedColumn = QStringLiteral("0");
}

void PartnerList::build(std::vector<GridColumn> columns, const Texts &texts, QWidget *details)
{
    m_grid = new DBGrid(this);
    m_grid->setColumns(std::move(columns));
    m_grid->setNormalBackground(platformColor(13553358));
    m_grid->setPrompter(&m_ctx.prompter);
    m_grid->setDataSet(&m_data);
    m_search = new SearchPanel(m_grid, this);
    m_search->setFullStopCloses(true);
    // Tab searching is tied to the workspace and is only set up when there is one.
    if (m_ctx.workspace) m_search->setTabSearch(this, m_ctx.workspace);

    auto *countTitle = new QLabel(texts.countLabel, this);
    auto *count = new QLabel(QStringLiteral("0"), this);
    // The count is not kept in a member; only the object name LabAllRec identifies it, and it
    // shows 0 until set.
    count->setObjectName(QStringLiteral("LabAllRec"));
    QFont bold = count->font();
    bold.setBold(true);
    count->setFont(bold);

    m_notes = new QPlainTextEdit(this);
    m_notes->setObjectName(QStringLiteral("MemoPoznamky"));
    m_notes->setReadOnly(true);
    m_notes->setMaximumHeight(90);
    auto *notesLabel = new QLabel(QStringLiteral("&Poznámky: "), this);
    notesLabel->setBuddy(m_notes);

    // Bottom buttons, left to right.
    QToolButton *but0 = bottomButton(this, QStringLiteral("but0"), texts.printOne);
    auto *printMenu = new QMenu(but0);
    QAction *printAllAct = menuItem(printMenu, QStringLiteral("actTiskSeznamu"), texts.printAll);
    but0->setMenu(printMenu);
    // With MenuButtonPopup a click on the button runs its own command and the arrow opens the
    // menu; the same holds for New and Delete below.
    but0->setPopupMode(QToolButton::MenuButtonPopup);
    QToolButton *but10 = bottomButton(this, QStringLiteral("but10"), texts.newOne);
    auto *newMenu = new QMenu(but10);
    QAction *dupAct = menuItem(newMenu, QStringLiteral("actDuplikovat"), QStringLiteral("Duplikovat vybraného"));
    but10->setMenu(newMenu);
    but10->setPopupMode(QToolButton::MenuButtonPopup);
    QToolButton *but1 = bottomButton(this, QStringLiteral("but1"), QStringLiteral("Upravit"));
    QToolButton *but2 = bottomButton(this, QStringLiteral("but2"), QStringLiteral("Vymazat položku"));
    auto *delMenu = new QMenu(but2);
    QAction *delAllAct = menuItem(delMenu, QStringLiteral("actVsechnyPolozky"), QStringLiteral("Všechny položky"));
    but2->setMenu(delMenu);
    but2->setPopupMode(QToolButton::MenuButtonPopup);
    QToolButton *but3 = bottomButton(this, QStringLiteral("but3"), texts.choose);
    QToolButton *close = bottomButton(this, QStringLiteral("SpeedButton4"), QStringLiteral("Zavřít"));
    // Print, edit, delete and choose start disabled; New stays enabled because it needs no current
    // row.
    for (QToolButton *b : {but0, but1, but2, but3}) b->setEnabled(false);
    // Choose and Close only appear for picking: they emit chosen and closeRequested, which
    // runChooser connects to its dialog.
    but3->setVisible(m_mode == Mode::Select);
    close->setVisible(m_mode == Mode::Select);

    // The grid's pop-up menu does what the buttons do.
    auto *popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *popEdit = menuItem(popup, QStringLiteral("popUpravit"), QStringLiteral("Upravit"));
    QAction *popDup = menuItem(popup, QStringLiteral("popDuplikovat"), QStringLiteral("Duplikovat"));
    QAction *popPrint = menuItem(popup, QStringLiteral("popTisknout"), QStringLiteral("Tisknout"));
    popup->addSeparator();
    QAction *popDel = menuItem(popup, QStringLiteral("popVymazat"), QStringLiteral("Vymazat"));
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The requested position is mapped from the grid's viewport to the screen.
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &at) { popup->popup(m_grid->viewport()->mapToGlobal(at)); });

    connect(but0, &QToolButton::clicked, this, [this] { printOne(); });
    connect(printAllAct, &QAction::triggered, this, [this] { printAll(); });
    connect(but10, &QToolButton::clicked, this, [this] { newRecord(); });
    connect(dupAct, &QAction::triggered, this, [this] { duplicateRecord(); });
    connect(but1, &QToolButton::clicked, this, [this] { editRecord(); });
    connect(but2, &QToolButton::clicked, this, [this] { removeRecord(); });
    connect(delAllAct, &QAction::triggered, this, [this] { removeAll(); });
    connect(but3, &QToolButton::clicked, this, [this] { emit chosen(); });
    connect(close, &QToolButton::clicked, this, [this] { emit closeRequested(); });
    connect(popEdit, &QAction::triggered, this, [this] { editRecord(); });
    connect(popDup, &QAction::triggered, this, [this] { duplicateRecord(); });
    connect(popPrint, &QAction::triggered, this, [this] { printOne(); });
    connect(popDel, &QAction::triggered, this, [this] { removeRecord(); });
    connect(m_grid, &DBGrid::titleClicked, this, [this](int column, const QString &) { sortByColumn(column); });
    // Every change of the data set refreshes the details pane.
    connect(&m_data, &DataSet::dataChanged, this, [this] { showDetails(); });

    auto *right = new QVBoxLayout;
    right->addWidget(details);
    auto *countRow = new QHBoxLayout;
    countRow->addWidget(countTitle);
    countRow->addWidget(count);
    countRow->addStretch(1);
    right->addLayout(countRow);
    right->addWidget(notesLabel);
    right->addWidget(m_notes);
    right->addStretch(1);

    auto *left = new QVBoxLayout;
    left->addWidget(m_grid, 1);
    left->addWidget(m_search);

    auto *top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right);

    auto *bottom = new QHBoxLayout;
    for (QToolButton *b : {but0, but10, but1, but2, but3}) bottom->addWidget(b);
    bottom->addStretch(1);
    bottom->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    // Called once so the pane matches the data set before its first change.
    showDetails();
}

void PartnerList::sortByColumn(int column)
{
    // The field name comes from the grid column; while this form is the workspace's active entry
    // the workspace sorts and keeps the state, otherwise m_sort does, as in a chooser.
    const QString field = m_grid->columnFieldName(column);
    if (m_ctx.workspace && m_ctx.workspace->entryIfActive(this)) {
        m_ctx.workspace->sortByColumn(this, column, field);
        return;
    }
    m_sort.sortField = field;
    m_sort.sortedColumn = QString::number(column);
    guarded([&] { SortGridByColumn(*m_grid, m_sort, 0, baseSql()); });
}

bool PartnerList::hasRow() const { return m_data.isOpen() && !m_data.isEmpty() && !m_data.eof(); }

// Column 0 is the code; 0 means no row, and rerun treats it as nothing to find.
qint64 PartnerList::currentCode() const { return hasRow() ? m_data.text(0).toLongLong() : 0; }

void PartnerList::rerun(qint64 code)
{
    m_data.close();
    OpenQuery(m_ctx.dm, m_data, baseSql());
    // Example: rerun(7) reopens and moves to code 7; if 7 is gone the locate ends at eof and the
    // first row becomes current. A code of 0 or less only reopens.
    if (code > 0 && m_data.isOpen()) {
        LocateAndCount(m_data, QString::number(code), 0);
        if (m_data.eof()) m_data.first();
    }
    m_grid->setFocus();
}

int PartnerList::runDialog(QDialog &dialog)
{
    // The hook, when set, runs the editor dialog in place of exec and gives its result.
    return m_runDialog ? m_runDialog(dialog) : dialog.exec();
}

void PartnerList::print(Ttisk_seznam_firem::Use use, const QString &sql)
{
    DataSet &q = *m_ctx.dm.Qtisky;
    OpenQuery(m_ctx.dm, q, sql);
    // A statement that did not open prints nothing; the report gets today's date from the
    // context's clock, and Qtisky is closed after the preview call.
    if (!q.isOpen()) return;
    const Ttisk_seznam_firem report(use, m_ctx.clock.today());
    if (m_viewReport) m_viewReport(report, q.result());
    else report.showPreview(q.result(), window());
    q.close();
}

void PartnerList::openUrl(const QUrl &url)
{
    // Without the hook the link goes to openExternal together with the prompter.
    if (m_openUrl) m_openUrl(url);
    else openExternal(url, m_ctx.prompter);
}

void PartnerList::guarded(const std::function<void()> &command)
{
    // Only DbError is caught and shown as a general error; other exceptions pass through.
    try {
        command();
    } catch (const DbError &e) {
        m_ctx.prompter.generalError(e.message());
    }
}

QLabel *PartnerList::linkLabel(const QString &name, QWidget *parent)
{
    // Shown as a link: pointing hand, blue text, and this form as its event filter so clicks reach
    // linkClicked.
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setCursor(Qt::PointingHandCursor);
    l->setStyleSheet(QStringLiteral("color: blue;"));
    l->installEventFilter(this);
    return l;
}

void PartnerList::setNotes(const QString &text)
{
    // m_notes is null before build.
    if (m_notes) m_notes->setPlainText(text);
}

bool PartnerList::eventFilter(QObject *watched, QEvent *event)
{
    // A mouse release on any label this form filters counts as a click; the event is not consumed.
    if (event->type() == QEvent::MouseButtonRelease)
        if (auto *label = qobject_cast<QLabel *>(watched)) linkClicked(label);
    return QWidget::eventFilter(watched, event);
}

std::optional<Chosen> runChooser(AppContext &context, PartnerList &form, QDialog &dialog, const QString &currentCode,
                                 const std::function<Chosen(const DataSet &)> &take, const PartnerList::DialogRunner &runner)
{
    DataSet &data = form.data();
    // The form becomes the dialog's child in a margin-less layout, and the dialog takes its name
    // and title; choose accepts and Close rejects.
    dialog.setObjectName(form.objectName());
    dialog.setWindowTitle(form.windowTitle());
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&form);
    dialog.resize(900, 560);
    QObject::connect(&form, &PartnerList::chosen, &dialog, &QDialog::accept);
    QObject::connect(&form, &PartnerList::closeRequested, &dialog, &QDialog::reject);
    const QString placement = context.programFolder + QStringLiteral("data");
    // Called once before the run and once after it, both times with the program's data folder.
    LoadSaveLocationForm(&dialog, QString(), -1, placement);

    OpenQuery(context.dm, data, form.baseSql());
    // The current record is preselected; an unknown code leaves the first row current.
    if (!currentCode.isEmpty() && data.isOpen()) {
        LocateAndCount(data, currentCode, 0);
        if (data.eof()) data.first();
    }

    const int result = runner ? runner(dialog) : dialog.exec();
    LoadSaveLocationForm(&dialog, QString(), 0, placement);
    std::optional<Chosen> answer;
    // Only an accepted dialog with a current row gives an answer, made by take from that row; the
    // data set is closed in every case.
    if (result == QDialog::Accepted && data.isOpen() && !data.isEmpty() && !data.eof()) answer = take(data);
    data.close();
    return answer;
}

void PartnerList::newRecord()
{
    guarded([&] {
        // runEditor returns the new record's code, or 0 when nothing was stored, so the list is
        // rerun only after a save.
        if (const qint64 code = runEditor(false, 0)) rerun(code);
    });
    m_grid->setFocus();
}

void PartnerList::duplicateRecord()
{
    if (!hasRow()) return;
    guarded([&] {
        // Needs a row to copy; the code runEditor returns is the one selected after the rerun.
        if (const qint64 code = runEditor(true, 0)) rerun(code);
    });
    m_grid->setFocus();
}

void PartnerList::editRecord()
{
    if (!hasRow()) return;
    // The code is taken before the editor opens: the editor may re-run the
    // list (adding a job function) and move its cursor.
    const qint64 code = currentCode();
    guarded([&] {
        // A non-zero result means the edit was stored; the list is rerun and the same code found
        // again.
        if (runEditor(true, code)) rerun(code);
    });
    m_grid->setFocus();
}

void PartnerList::removeRecord()
{
    if (!hasRow()) return;
    const qint64 code = currentCode();
    Prompter &p = m_ctx.prompter;
    // The confirmation comes before the in-use check, which runs with the database work inside
    // guarded.
    if (p.message(m_recordTexts.deleteOne, QStringLiteral("Varování"), Prompter::Icon::Warning, Prompter::Yes | Prompter::No,
                  Prompter::Yes)
        != Prompter::Yes)
        return;
    guarded([&] {
        if (isUsed(code)) {
            // A record still in use is left alone and only the warning is shown.
            p.message(m_recordTexts.inUse, QStringLiteral("Varování"), Prompter::Icon::Warning, Prompter::Ok);
            return;
        }
        removeFromStore(code);
        // No code is passed: the deleted record cannot be found again.
        rerun();
    });
    m_grid->setFocus();
}

void PartnerList::removeAll()
{
    Prompter &p = m_ctx.prompter;
    if (p.message(m_recordTexts.deleteAll, QStringLiteral("Varování"), Prompter::Icon::Warning, Prompter::Yes | Prompter::No,
                  Prompter::No)
        != Prompter::Yes) {
        // Anything but Yes, including the default No, leaves the list untouched.
        m_grid->setFocus();
        return;
    }
    guarded([&] {
        // Records that documents name stay, or the documents would lose them
        // and a later new record would inherit the code.
        const QStringList kept = removeAllUnused();
        // The list is rerun before the message, so the survivors already show behind it.
        rerun();
        if (!kept.isEmpty()) {
            QString text = m_recordTexts.keptHead;
            for (const QString &line : kept) text += line + QStringLiteral("\r\n");
            text += m_recordTexts.keptTail;
            p.message(text, QStringLiteral("CHYBA"), Prompter::Icon::Warning, Prompter::Ok);
        }
    });
    m_grid->setFocus();
}

void PartnerList::printOne()
{
    if (!hasRow()) return;
    // The base statement narrowed to the current row's id.
    guarded([&] { print(m_recordTexts.printOne, baseSql() + QStringLiteral(" where id = ") + QString::number(currentCode())); });
}

void PartnerList::printAll()
{
    // Needs no current row: the whole base statement is printed.
    guarded([&] { print(m_recordTexts.printAll, baseSql()); });
}

} // namespace merkant::partners
