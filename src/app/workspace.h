#pragma once

#include "widgets/appcontext.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QTabWidget;

namespace merkant {

// The tabs of the main window's page control and their registry. Page 0 is
// "Úvod"; every other page hosts one screen, and entry i of the registry
// describes page i.
class WorkspaceTabs : public QObject, public Workspace {
    Q_OBJECT
public:
    WorkspaceTabs(QTabWidget *pages, const ScreenRegistry &screens, QWidget *mainWindow);

    // The context is there from the data module's creation to its end.
    void setContext(AppContext *context) { m_context = context; }
    // The close commands of the menu, the toolbar and the tab pop-up menu.
    void setCloseActions(QAction *closeActive, QAction *closeAll, QAction *popupActive, QAction *popupAll);
    // The caption of the menu item of a command (for the overview tabs).
    std::function<QString(Command)> captionOf;
    // The warehouse chooser; the dialog unless replaced.
    std::function<int()> warehouseChooser;

    // Workspace
    QWidget *activeForm() const override;
    OpenFormInfo *activeEntry() override;
    SortState *activeSortState() override;
    bool openCommand(Command command) override;
    bool sortByColumn(const QWidget *form, int column, const QString &fieldName) override;
    void closeActiveTab() override;
    void closeAllTabs() override;
    int chooseWarehouse() override;

    // Makes the tab hosting the form name active; false when none does.
    bool findOpenScreen(const QString &formName);
    void updateCloseCommands();
    int helpContext() const { return m_helpContext; }
    const std::vector<OpenFormInfo> &entries() const { return m_entries; }
    QTabWidget *pages() const { return m_pages; }
    QMenu *popupMenu() const { return m_popup; }

    // The right-click on the tab row: activates the clicked tab (with the
    // tab-change steps when it was not the active one) and returns whether
    // the pop-up menu opens (never for "Úvod"). `globalPos` receives where
    // it opens.
    bool rightClickTab(const QPoint &posInPages, QPoint *globalPos);

signals:
    void helpContextChanged(int topic);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setActivePage(int index);   // without the tab-change steps
    void closeTab();
    void onUserTabChange(int index);
    void runTabChange(int index);
    void setHelpContext(int topic);
    void gridLeft(DBGrid *grid);

    QTabWidget *m_pages;
    const ScreenRegistry &m_screens;
    QWidget *m_mainWindow;
    AppContext *m_context = nullptr;
    std::vector<OpenFormInfo> m_entries;
    QPointer<QAction> m_closeActive, m_closeAll, m_popupActive, m_popupAll;
    QMenu *m_popup = nullptr;
    int m_helpContext = 6;
    int m_quiet = 0;   // page changes made by the workspace itself
};

} // namespace merkant
