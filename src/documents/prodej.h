#pragma once

#include <QWidget>

class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QToolButton;

namespace merkant {

struct AppContext;
class CodeEdit;
class DataSet;
class DBGrid;
class SearchPanel;

namespace documents {

class SaleModule;

// The sale screen "Prodej skladových položek": the header with the sale's
// number, date and seller, the pending lines of every warehouse and the
// commands that add, delete, commit and print them. Its totals and buttons
// follow the lines query through the data module's handler (updateTotals).
class Tprodej : public QWidget {
    Q_OBJECT
public:
    Tprodej(AppContext &context, SaleModule &module, QWidget *parent = nullptr);
    ~Tprodej() override;

    // Commands.
    void addItems();             // "Přidat"
    void deleteSelected();       // "Vymazat vybrané"
    void deleteAll();            // "Všechny položky"
    void commit();               // "Zaúčtovat prodejku"
    void print();                // "Tisk"
    void chooseSeller();         // the picker button beside the seller code

    // The seller code's rules: on every change, and on leaving the field.
    void sellerCodeEdited();
    void sellerCodeLeft();

    // Buttons, count and totals from the lines query (the change handler).
    void updateTotals(DataSet &lines);

    QLineEdit *NumPrijemka;
    QDateEdit *DatumProdeje;
    CodeEdit *KodDodavatel;
    QToolButton *ButVyberProdavace;
    QLineEdit *NameDodavatel;
    SearchPanel *FindPan;
    DBGrid *DBTableProdejHl;
    QLabel *All0;
    QLabel *LabAll1;
    QLabel *All1;
    QWidget *PanAll2;
    QLabel *LabAll2;
    QLabel *All2;
    QToolButton *but0;           // "Tisk"
    QToolButton *but1;           // "Vymazat vybrané"
    QToolButton *but2;           // "Zaúčtovat prodejku"
    QToolButton *ButPridat;      // "Přidat"
    QToolButton *ButZavrit;      // "Zavřít" (hidden)
    QMenu *PopupVymazat;
    QAction *VsechnyPolozky;     // "Všechny položky"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void initialise();
    void reopenLines(int warehouse = -1, int item = 0);
    void showDbError(const QString &what, const QString &message);

    AppContext &m_context;
    SaleModule &m_module;
    bool m_totalsStale = true;
};

} // namespace documents
} // namespace merkant
