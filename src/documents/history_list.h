#pragma once

#include "documents/stocktaking_module.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStatusBar;

namespace merkant {

struct AppContext;
class TDM;

namespace documents {

// The parameters of the three history lists for the year `year`.
UppListDB receiptHistoryList(const TDM &dm, int warehouse, int year);
UppListDB saleHistoryList(const TDM &dm, int year);
UppListDB stocktakingHistoryList(const TDM &dm, int warehouse, int year);

// Lists the documents of "select <selectList> from '<table>' <filter>" in
// ascending order of the listed columns, one large icon per document
// captioned with its first two columns ("202600003 12.12.2026"); `keys`
// gets the column at `keyIndex` of each. A statement that fails shows the
// database message and leaves the list empty. True when the list was filled.
bool FillHistoryList(TDM &dm, const QString &table, const QString &selectList, const QString &filter, QStringList &keys,
                     QListWidget &view, int icon, int keyIndex);

// The history list "seznam_historie": the committed documents of one kind,
// optionally only those of the current year. OK returns the chosen
// document's number in documentNumber() (the dialog's Tag).
class Tseznam_historie : public QDialog {
    Q_OBJECT
public:
    // Reads the parameters from module.uppList; fills module.keys.
    Tseznam_historie(AppContext &context, StocktakingModule &module, QWidget *parent = nullptr);
    ~Tseznam_historie() override;

    int documentNumber() const { return property("Tag").toInt(); }
    // Runs the list for the check box's state.
    void refill();

    QLabel *LabName;
    QListWidget *HistoryList;
    QCheckBox *ChbAktualniRok;   // "&Pouze aktuální rok"
    QPushButton *ButOtevrit;     // "&Otevřít"
    QPushButton *ButZavrit;      // "&Zavřít"
    QStatusBar *StatusBar1;

    void done(int result) override;

private:
    void selectionChanged();
    void saveState();

    AppContext &m_context;
    StocktakingModule &m_module;
    bool m_saved = false;
};

} // namespace documents
} // namespace merkant
