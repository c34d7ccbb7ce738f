/*
 * Runs an incremental search over a DBGrid. The grid's spacePressed signal shows the panel, each
 * text change runs search() on the grid's data set, and an event filter on the edit closes the
 * panel on Escape, Enter or a full stop, or when the edit loses focus. The searched column comes
 * either from a workspace's active tab or from a sort state given by the caller.
 */
#include "widgets/searchpanel.h"

#include "storage/dataset.h"
#include "storage/services.h"
#include "widgets/dbgrid.h"
#include "widgets/gridservices.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace merkant {

SearchPanel *SearchPanel::addAboveGrid(DBGrid *grid, QWidget *form, ActiveTabInfo *tabs, QBoxLayout *layout)
{
    auto *panel = new SearchPanel(grid, form);
    panel->setTabSearch(form, tabs);
    panel->setFullStopCloses(true);
    layout->addWidget(panel);
    // The panel is added first so it stands above the grid; the grid gets stretch 1 and so all the
    // spare height.
    layout->addWidget(grid, 1);
    return panel;
}

SearchPanel::SearchPanel(DBGrid *grid, QWidget *parent)
    : QFrame(parent), m_grid(grid), m_edit(new QLineEdit(this)), m_close(new QToolButton(this))
{
    setObjectName(QStringLiteral("FindPan"));
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    auto *label = new QLabel(QStringLiteral("Hledaný výraz"), this);
    label->setBuddy(m_edit);
    m_edit->setObjectName(QStringLiteral("FindEdit"));
    m_edit->setMaxLength(200);
    m_close->setText(QStringLiteral("X"));
    layout->addWidget(label);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_close);
    hide();

    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textChanged, this, &SearchPanel::search);
    connect(m_close, &QToolButton::clicked, this, [this] { hidePanel(true); });
    if (grid) connect(grid, &DBGrid::spacePressed, this, &SearchPanel::showPanel);
}

void SearchPanel::setTabSearch(const QWidget *form, ActiveTabInfo *tabs)
{
    m_form = form;
    m_tabs = tabs;
}

void SearchPanel::showPanel()
{
    // Signals are blocked so that clearing the previous text does not start a search.
    m_edit->blockSignals(true);
    m_edit->clear();
    m_edit->blockSignals(false);
    show();
    m_edit->setFocus(Qt::OtherFocusReason);
}

void SearchPanel::hidePanel(bool focusGrid)
{
    // Moving the focus to the grid makes the edit lose focus, which reaches eventFilter and would
    // call hidePanel again; this flag stops that re-entry.
    if (m_hiding) return;
    m_hiding = true;
    if (focusGrid && m_grid) m_grid->setFocus(Qt::OtherFocusReason);
    hide();
    m_hiding = false;
}

int SearchPanel::searchColumn() const
{
    const SortState *state = m_sortState;
    // A workspace set by setTabSearch overrides the sort state. When the form is not the active
    // tab's, column 0 is searched.
    if (m_tabs) state = m_form && m_tabs->activeForm() == m_form ? m_tabs->activeSortState() : nullptr;
    if (!state) return 0;
    bool ok = false;
    // The sorted column is kept as text; one that does not read as a number also falls back to
    // column 0.
    const int column = state->sortedColumn.toInt(&ok);
    return ok ? column : 0;
}

void SearchPanel::search(const QString &text)
{
    DataSet *data = m_grid ? m_grid->dataSet() : nullptr;
    if (!data) return;
    // A database error leaves the grid where it was; the user keeps typing.
    try {
        if (m_tabs) {
            TabIncSearch(m_form, *m_grid, *m_edit, m_tabs);
        } else {
            const int field = m_grid->fieldOfColumn(searchColumn());
            // A column with no field behind it is not searched.
            if (field >= 0) IncSearch(*data, field, text);
        }
        if (text.isEmpty() || !data->isOpen() || data->isEmpty()) return;
        // A search that found nothing stops after the last record; the last
        // record stays current, as the grid shows it, so the commands act on it.
        if (data->eof()) data->last();
        // The found row is the one highlighted row, also in a grid that lets the
        // user pick several: the highlight never stays on a row left behind.
        m_grid->selectGridRow(data->recNo(), false);
    } catch (...) {
    }
}

bool SearchPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter
                || (key == Qt::Key_Period && m_fullStopCloses)) {
                emit finished(key);
                hidePanel(true);
                // The key is consumed, so a closing full stop is never typed into the edit.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && isVisible() && !m_hiding) {
            // The focus has already gone elsewhere, so the panel hides without pulling it back to
            // the grid.
            hidePanel(false);
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace merkant
