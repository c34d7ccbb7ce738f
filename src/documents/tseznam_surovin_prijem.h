#pragma once

// The item picker "Výběr surovin ze skladu": a modal list of one warehouse's
// stock items from which the user selects one or several rows. The goods
// receipt, the sale and the composition editor open it through pickItems().

#include "storage/services.h"

#include <QDialog>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;

namespace merkant {

class DBGrid;
class SearchPanel;
class TDM;
struct AppContext;

namespace documents {

// What the caller asks the picker to show.
struct PickerRequest {
    int warehouse = 0;         // the warehouse whose items are listed (columns bound by its layout)
    QString statement;         // the rows shown; also the base of the column sorting
    bool purchasePrice = true; // the purchase-price column ("Cena bez DPH" / "Cena / jed.")
    bool salePrice = false;    // the sale-price column (hidden unless asked for)
};

// One chosen row: the condition naming it ("s_id = '12'") and its item number.
struct PickedItem {
    QString condition;
    QString id;
};

class Tseznam_surovin_prijem : public QDialog {
    Q_OBJECT
public:
    // Shows a modal dialog and returns its result (exec unless replaced).
    using DialogRunner = std::function<int(QDialog &)>;

    // The picker over the data module's query Qpom, opened with the request's
    // statement. Qpom stays open until the picker is destroyed.
    Tseznam_surovin_prijem(AppContext &context, const PickerRequest &request, QWidget *parent = nullptr);
    ~Tseznam_surovin_prijem() override;

    // Runs the picker and gives the selected rows (the current row when the
    // user selected none), in the order the user selected them; nothing when
    // the picker was closed. Qpom is closed afterwards.
    static std::vector<PickedItem> pickItems(AppContext &context, const PickerRequest &request, QWidget *parent = nullptr,
                                             const DialogRunner &runner = {});

    // The selected rows as pickItems gives them.
    std::vector<PickedItem> selectedItems() const;
    // "&Převzít vybrané" may be pressed: rows exist and at least one is selected.
    bool canTake() const;
    void sortByColumn(int column, const QString &field);

    QLabel *LabNameVozer;
    DBGrid *DBTableVozer;
    SearchPanel *FindPan;
    QPushButton *ButPrevzit;   // "&Převzít vybrané"
    QPushButton *ButZavrit;    // "&Zavřít"

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    void updateTake();

    AppContext &m_context;
    PickerRequest m_request;
    SortState m_sort;
    bool m_vat = false;
};

} // namespace documents
} // namespace merkant
