#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QToolButton;

namespace merkant {

struct AppContext;
class BandReport;
class DBGrid;
class ResultSet;
class TTisk_prijem_surovin;

namespace pricing {

// "Pevné prodejní ceny": the items of one warehouse with their stored sale
// prices, typed straight into the list, the price list print-out and the
// bulk changes of prices and VAT rates.
class Tprodejni_ceny : public QWidget {
    Q_OBJECT
public:
    Tprodejni_ceny(AppContext &context, int warehouse, QWidget *parent = nullptr);
    ~Tprodejni_ceny() override;

    int warehouse() const { return m_warehouse; }
    // Writes a price still being typed; false (the error shown) when the table refused it.
    bool postPendingEdit();
    // "Tisk seznamu".
    void printList();
    // The price list as "Tisk seznamu" prints it, with its rows; throws DbError.
    struct PriceList {
        std::unique_ptr<TTisk_prijem_surovin> report;
        std::unique_ptr<ResultSet> rows;
    };
    PriceList preparePriceList();
    // "Změna prodejních cen" and "Změna DPH": the modal dialogs.
    void openBulkChange();
    void openVatChange();
    // Runs an update of the whole price table: the typed price is written
    // first, the table is closed for the update and shown again on the row it
    // showed, changed or not. False (the error shown) when nothing changed.
    bool runTableUpdate(const QString &sql);
    // The row guard: an emptied sale price becomes 0.
    void guardCurrentRow();

    // How modal dialogs and the preview are shown (tests replace them).
    std::function<int(QWidget &dialog)> runDialog;
    std::function<void(const BandReport &, const ResultSet &, QWidget *parent)> preview;

    QLabel *LabNameSkl;
    DBGrid *DBTableProdejniCeny;
    QToolButton *but0;          // "Tisk seznamu"
    QToolButton *hromadne;      // "Hromadné úpravy"
    QAction *zmenaCen;          // "Změna prodejních cen"
    QAction *zmenaDph;          // "Změna DPH"

private:
    AppContext &m_context;
    int m_warehouse;
    bool m_guarding = false;
};

} // namespace pricing
} // namespace merkant
