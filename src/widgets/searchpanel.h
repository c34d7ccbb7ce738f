#pragma once

#include <QFrame>
#include <QPointer>

class QBoxLayout;
class QLineEdit;
class QToolButton;

namespace merkant {

class ActiveTabInfo;
class DBGrid;
struct SortState;

// The hidden search panel of a grid ("FindPan" with the edit "FindEdit"):
// Space in the grid shows it and focuses the edit; every change of the text
// moves the grid to the first row whose searched column starts with it.
// Escape and Enter (and the full stop when asked for) hide it and give the
// focus back to the grid; so does the button "X". Leaving the edit hides it.
class SearchPanel : public QFrame {
    Q_OBJECT
public:
    explicit SearchPanel(DBGrid *grid, QWidget *parent = nullptr);

    // The search of a tab screen's grid: the panel searches through the
    // workspace, closes on a full stop, and stands above the grid in `layout`
    // (the grid takes the room left).
    static SearchPanel *addAboveGrid(DBGrid *grid, QWidget *form, ActiveTabInfo *tabs, QBoxLayout *layout);

    QLineEdit *edit() const { return m_edit; }
    DBGrid *grid() const { return m_grid; }

    // The searched column is the sorted column of this state (column 0 without one).
    void setSortState(const SortState *state) { m_sortState = state; }
    // Search through the workspace instead: the active tab's sorted column
    // when the form is the active tab's, else column 0.
    void setTabSearch(const QWidget *form, ActiveTabInfo *tabs);
    // A full stop in the edit closes the panel like Escape.
    void setFullStopCloses(bool on) { m_fullStopCloses = on; }

    void showPanel();
    void hidePanel(bool focusGrid);
    // The column searched now.
    int searchColumn() const;

signals:
    // Escape, Enter, Return or the full stop closed the panel (sent before it hides).
    void finished(int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void search(const QString &text);

    QPointer<DBGrid> m_grid;
    QLineEdit *m_edit;
    QToolButton *m_close;
    const SortState *m_sortState = nullptr;
    const QWidget *m_form = nullptr;
    ActiveTabInfo *m_tabs = nullptr;
    bool m_fullStopCloses = false;
    bool m_hiding = false;
};

} // namespace merkant
