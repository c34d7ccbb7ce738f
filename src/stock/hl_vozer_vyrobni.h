#pragma once

#include "stock/stocklogic.h"

#include <QWidget>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QToolButton;

namespace merkant {

struct AppContext;
class DBGrid;
class SearchPanel;

namespace stock {

class StockModule;

// The stock view of one warehouse: its groups on the left, the items of the
// current group on the right. The item list follows the groups list through
// the data module's handlers (DSskupinaDataChange, DSopen_vozerDataChange);
// the state that outlives the screen is the module's StockViewState.
class Thl_vozer_vyrobni : public QWidget {
    Q_OBJECT
public:
    Thl_vozer_vyrobni(AppContext &context, StockModule &module, QWidget *parent = nullptr);
    ~Thl_vozer_vyrobni() override;

    int warehouse() const;

    // Commands.
    void newReceipt();                       // "Nová příjemka"
    void applyFilter(StockFilter filter);    // "Zobrazit vše" and its drop-down
    void printStock();                       // "Tisk zásob"
    void editGroup(int mode);                // "Změnit skupinu", "Přidat skupinu", "Smazat skupinu"
    void moveItems();                        // "Změna s&kupiny"
    void changeSalePrice();                  // "Změnit prodejní cenu"
    void defineStockLimits();                // "Definovat stavy zásob"
    void checkItemMenu();                    // runs as the item menu opens
    void sortItems(int column, const QString &field);
    void searchFinished(int key);            // Esc or "." in the search field
    void saveItemPosition();                 // the item grid lost the focus

    // The group-dependent and item-dependent commands (what the handlers enable).
    void enableGroupCommands(bool groups, bool items);
    QString currentGroupName() const;

    DBGrid *DBTableSkupina;
    DBGrid *DBTableVozer;
    SearchPanel *FindPan;
    QLabel *LabNameSkl;
    QLabel *LabFilterName;
    QLabel *All0;
    QLabel *Label3;
    QLabel *All1;
    QToolButton *but_sk0;    // "Nová příjemka"
    QToolButton *but_sk1;    // "Zobrazit vše"
    QToolButton *but0;       // "Tisk zásob"
    QToolButton *ButSkupiny; // "Skladové skupiny"
    QToolButton *but1;       // "Úpravy"
    QMenu *PopupSkupiny;
    QMenu *PopupVozer;
    QMenu *PopupFiltr;
    QAction *Skup_0;         // "Změnit skupinu"
    QAction *Skup_1;         // "Převést skupinu" (hidden)
    QAction *Skup_2;         // "Smazat skupinu"
    QAction *Skup_3;         // "Změna s&kupiny"
    QAction *Skup_4;         // "Změnit prodejní cenu"
    QAction *Skup_5;         // "Definovat stavy zásob"
    QAction *PridatSkupinu;  // "Přidat skupinu"
    QAction *FiltrSkladem;
    QAction *FiltrNulove;
    QAction *FiltrZaporne;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void initialise();
    QString itemBaseSql() const;
    // Runs a command; a database error shows the general error message.
    template <typename F> void guarded(F &&f);
    // Asks about the row of each selected item (or the current one), then
    // writes what was collected; the item list is re-run on the same item.
    void forSelectedItems(const std::function<void(const QString &condition, DataSet &row)> &ask,
                          const std::function<void()> &write);

    AppContext &m_context;
    StockModule &m_module;
    QWidget *m_sumPanel = nullptr;
};

} // namespace stock
} // namespace merkant
