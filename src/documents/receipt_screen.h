#pragma once

// The goods receipt "Příjem surovin do hlavního skladu": the pending receipt
// of one warehouse, its header (supplier, supplier's document number, date),
// its lines, and the commit that posts them into stock.

#include "documents/tseznam_surovin_prijem.h"
#include "partners/partnerlist.h"
#include "reports/tisk_prijem_surovin.h"

#include <QWidget>
#include <functional>
#include <optional>

class QAction;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace merkant {

class CodeEdit;
class DBGrid;
class SearchPanel;
struct AppContext;
struct NewPolPrijem;

namespace documents {

// Filters of "Převzít ze skladu".
enum class StockFilter { All, Zero, Negative };

class Tprijem_na_hl_vozer : public QWidget {
    Q_OBJECT
public:
    Tprijem_na_hl_vozer(AppContext &context, int warehouse, QWidget *parent = nullptr);
    ~Tprijem_na_hl_vozer() override;

    int warehouse() const { return m_w; }
    QString linesSql() const;

    // Commands.
    void newItem();                              // "Nová položka"
    void takeOverFromStock(StockFilter filter);  // "Převzít ze skladu"
    void importOrnel();                          // "Převzít z ORNEL"
    void editLine();                             // "Upravit", double click
    void deleteSelected();                       // "Vymazat vybrané"
    void deleteAll();                            // "Všechny položky"
    void commit();                               // "Zaúčtovat příjemku"
    void print();                                // "Tisk"
    void chooseSupplierFromList();               // the button beside the supplier code

    // Counters, total and buttons (the data module's handler of the lines query).
    void updateTotals();
    // Runs the lines statement again and moves to the first line named `name`.
    void reopenLines(const QString &name = QString());

    // Seams the tests replace: modal dialogs, the supplier chooser, the item
    // picker and the print-out.
    std::function<int(QDialog &)> runDialog;
    std::function<std::optional<partners::Chosen>(const QString &code)> chooseSupplier;
    std::function<std::vector<PickedItem>(const PickerRequest &)> pickItems;
    std::function<void(const PrintListArgs &)> printList;

    QLineEdit *NumPrijemka;
    QLineEdit *KodPrijemkaDod;
    QDateEdit *DateTimePicker1;
    CodeEdit *KodDodavatel;
    QToolButton *ButDodavatel;
    QLineEdit *NameDodavatel;
    QLabel *LabNameVozer;
    QProgressBar *Gauge1;
    SearchPanel *FindPan;
    DBGrid *DBTablePrijemHl;
    QLabel *All0;
    QLabel *LabCelkem;
    QLabel *All1;
    QPushButton *but0;        // "Tisk"
    QToolButton *ButNova;     // "Nová položka"
    QPushButton *but1;        // "Upravit"
    QToolButton *but2;        // "Vymazat vybrané"
    QPushButton *but3;        // "Zaúčtovat příjemku"
    QPushButton *ButZavrit;   // hidden
    QMenu *PopupNova;
    QMenu *PopupSklad;
    QAction *ZeVsech;
    QAction *ZNulovych;
    QAction *ZeZapornych;
    QAction *Separator;
    QAction *PrevzitOrnel;
    QAction *VsechnyPolozky;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void supplierCodeChanged();
    void supplierCodeLeft();
    void updateEditButton();
    void checkNewMenu();
    std::optional<int> askGroup(const NewPolPrijem &r);
    // Runs a command; a database error shows the general error message.
    void guarded(const std::function<void()> &command);
    // The product warehouse: the product dialog for a new line (n 0) or line n.
    void productDialog(bool newLine, int n);
    QString currentLineText(int field) const;

    AppContext &m_context;
    int m_w;
};

} // namespace documents
} // namespace merkant
