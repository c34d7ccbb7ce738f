/*
 * Builds the job-functions editor: a single-column grid bound to the data module's Qfunkce query,
 * next to a column of tool buttons. Every edit button leads into run(), which hands that same
 * query and a mode constant to EditFunkce, shows any DbError through the prompter and returns
 * focus to the grid. Clicking a column title sorts either through the workspace, when this widget
 * is its active entry, or locally through the SortState kept in m_sort. Resizing keeps the one
 * column filling the grid.
 */
#include "partners/tseznam_funkci_edit.h"

#include "partners/jobfunctions.h"
#include "storage/datamodule.h"
#include "storage/dberror.h"
#include "storage/prompter.h"
#include "widgets/appcontext.h"
#include "widgets/dbgrid.h"
#include "widgets/gridservices.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace merkant::partners {

Tseznam_funkci_edit::Tseznam_funkci_edit(AppContext &context, QWidget *parent)
    : QWidget(parent), m_ctx(context), m_grid(new DBGrid(this))
{
    setObjectName(QStringLiteral("seznam_funkci_edit"));
    setWindowTitle(QStringLiteral("Funkce zaměstnanců"));
    m_grid->setObjectName(QStringLiteral("DBTableSeznFunkci"));
    m_grid->setColumns({GridColumn{QStringLiteral("funkce"), QStringLiteral("Název funkce"), 300}});
    m_grid->setNormalBackground(platformColor(13553358));
    m_grid->setRowIndicator(true);
    m_grid->setPrompter(&m_ctx.prompter);
    m_grid->setDataSet(m_ctx.dm.Qfunkce);

    auto *label = new QLabel(QStringLiteral("&Existující funkce"), this);
    label->setBuddy(m_grid);

    // Every tool button gets the same setup: text only, stretching to the width of the button
    // column, and at least 28 pixels high.
    const auto button = [this](const QString &name, const QString &text) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setMinimumHeight(28);
        return b;
    };
    QToolButton *but0 = button(QStringLiteral("but0"), QStringLiteral("Upravit funkci"));
    QToolButton *but1 = button(QStringLiteral("but1"), QStringLiteral("Vymazat vybranou"));
    // MenuButtonPopup splits the delete button in two: its main part deletes the selected
    // function, and its arrow opens a menu whose single action deletes all functions.
    auto *menu = new QMenu(but1);
    QAction *all = menu->addAction(QStringLiteral("Všechny položky"));
    all->setObjectName(QStringLiteral("actVsechnyPolozky"));
    but1->setMenu(menu);
    but1->setPopupMode(QToolButton::MenuButtonPopup);
    QToolButton *add = button(QStringLiteral("SpeedButton1"), QStringLiteral("Přidat funkci"));
    QToolButton *close = button(QStringLiteral("SpeedButton2"), QStringLiteral("Zavřít"));
    // The close button is created and laid out but stays hidden; the edit and delete buttons start
    // disabled, and nothing in this file enables them.
    close->setVisible(false);
    but0->setEnabled(false);
    but1->setEnabled(false);

    connect(add, &QToolButton::clicked, this, &Tseznam_funkci_edit::addFunction);
    connect(but0, &QToolButton::clicked, this, &Tseznam_funkci_edit::renameFunction);
    connect(but1, &QToolButton::clicked, this, &Tseznam_funkci_edit::removeFunction);
    connect(all, &QAction::triggered, this, &Tseznam_funkci_edit::removeAll);
    // The title text passed with the signal is ignored; the column index alone selects the field
    // to sort by.
    connect(m_grid, &DBGrid::titleClicked, this, [this](int column, const QString &) { sortByColumn(column); });

    auto *left = new QVBoxLayout;
    left->addWidget(label);
    left->addWidget(m_grid, 1);
    auto *right = new QVBoxLayout;
    // Spacing as tall as the label puts the first button level with the top of the grid rather
    // than with the label.
    right->addSpacing(label->sizeHint().height());
    for (QToolButton *b : {but0, but1, add, close}) right->addWidget(b);
    right->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);
}

QString Tseznam_funkci_edit::baseSql() const { return m_ctx.dm.baseSql(10); }

void Tseznam_funkci_edit::run(int mode)
{
    // A DbError from EditFunkce is shown as a general error instead of leaving the button's slot;
    // focus goes back to the grid whether or not the edit failed.
    try {
        EditFunkce(m_ctx.dm, *m_ctx.dm.Qfunkce, mode);
    } catch (const DbError &e) {
        m_ctx.prompter.generalError(e.message());
    }
    m_grid->setFocus();
}

void Tseznam_funkci_edit::addFunction() { run(FunkceNew); }

void Tseznam_funkci_edit::renameFunction() { run(FunkceRename); }

void Tseznam_funkci_edit::removeFunction() { run(FunkceDelete); }

void Tseznam_funkci_edit::removeAll() { run(FunkceDeleteAll); }

void Tseznam_funkci_edit::sortByColumn(int column)
{
    const QString field = m_grid->columnFieldName(column);
    // When a workspace exists and this widget is its active entry, the workspace does the sort,
    // and m_sort is left unchanged.
    if (m_ctx.workspace && m_ctx.workspace->entryIfActive(this)) {
        m_ctx.workspace->sortByColumn(this, column, field);
        return;
    }
    m_sort.sortField = field;
    // The sorted column is kept as text, so clicking column 0 stores "0".
    m_sort.sortedColumn = QString::number(column);
    try {
        SortGridByColumn(*m_grid, m_sort, 0, baseSql());
    } catch (const DbError &e) {
        m_ctx.prompter.generalError(e.message());
    }
}

// The single column takes the grid width minus 36 pixels, but never less than 20: a 400-pixel grid
// gives 364, and a 50-pixel grid gives 20.
void Tseznam_funkci_edit::fitColumn() { m_grid->setColumnWidth(0, std::max(20, m_grid->width() - 36)); }

void Tseznam_funkci_edit::resizeEvent(QResizeEvent *event)
{
    // Refitting on every resize keeps the column matched to the grid as the widget grows or
    // shrinks.
    QWidget::resizeEvent(event);
    fitColumn();
}

} // namespace merkant::partners
