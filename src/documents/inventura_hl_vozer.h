#pragma once

#include "documents/inventura_logic.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QToolButton;
class QAction;

namespace merkant {

struct AppContext;
class DBGrid;

namespace documents {

class StocktakingModule;

// The stocktaking window "inventura_hl_vozer". Live: a modal window over the
// warehouse's working table, where only the counted quantity is edited and
// the difference and the four totals follow; it prints the stocktaking or a
// blank counting sheet and closes the stocktaking. History: a read-only tab
// over the archived rows of one closed stocktaking.
class Tinventura_hl_vozer : public QDialog {
    Q_OBJECT
public:
    enum class Role { Live, History };

    // The live window works on the data module's Tinventura, which the
    // opening command prepares and opens; the history view on Qpom1.
    Tinventura_hl_vozer(AppContext &context, StocktakingModule &module, int warehouse, Role role, QWidget *parent = nullptr);
    ~Tinventura_hl_vozer() override;

    int warehouse() const { return m_warehouse; }
    Role role() const { return m_role; }
    bool vatShown() const;

    // The data module's change handler: the live window keeps the current
    // row's difference and the totals current, the history view its totals.
    // Errors leave the totals as they were.
    void dataChanged();

    // "Uzavřít inventuru": archive and rewrite the stock (live only).
    void closeInventura();
    // "Tisk inventury" and "Tisk prázdného formuláře".
    void printInventura();
    void printBlank();

    QLineEdit *NumInventur;
    QDateEdit *DateTimePicker1;
    QLabel *LabNameSkl;
    QProgressBar *Gauge1;
    DBGrid *DBTableInventuraHl;
    QLabel *All0;
    QLabel *All1;
    QLabel *All2;
    QLabel *All3;
    QPushButton *ButUzavrit;    // "Uzavřít inventuru"
    QToolButton *ButTisk;       // "Tisk inventury"
    QAction *TiskPrazdny;       // "Tisk &prázdného formuláře"
    QPushButton *ButZavrit;     // "Zavřít"
    QStatusBar *StatusBar1;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void buildGrid();
    void showTotals(qint64 count, const InventuraTotals &totals);
    void print(bool blank);
    void release();

    AppContext &m_context;
    StocktakingModule &m_module;
    int m_warehouse;
    Role m_role;
    bool m_updating = false;
    bool m_totalsStale = true;
    bool m_released = false;
};

} // namespace documents
} // namespace merkant
