#pragma once

#include "overviews/overviewlogic.h"
#include "partners/partnerlist.h"

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace merkant {

struct AppContext;
class BandReport;
class CodeEdit;
class DateEdit;
class DBGrid;
class ResultSet;
class SearchPanel;
class TTisk_prijem_surovin;

namespace overviews {

// The print-out of an overview and the rows it prints.
struct OverviewPrint {
    std::unique_ptr<TTisk_prijem_surovin> report;
    std::unique_ptr<ResultSet> rows;
};

// "Přehled": the items received (tag 0) or sold (tag 1) in a period, one
// row per item, day and supplier or seller, with totals and a print-out.
class Tprehled : public QWidget {
    Q_OBJECT
public:
    Tprehled(AppContext &context, int kind, QWidget *parent = nullptr);
    ~Tprehled() override;

    int kind() const { return m_kind; }
    OverviewConditions conditions() const;
    // "Aktualizovat": runs the overview of the controls' conditions.
    void refresh();
    // "Tisk": the grid's rows in the document print-out, in the preview.
    void print();
    // The print-out of the rows shown, as "Tisk" builds it; throws DbError.
    OverviewPrint preparePrint();
    // The picker button: the supplier or employee list in selection mode.
    void choosePartner();

    // How the picker's modal list and the print preview are shown (tests replace them).
    partners::PartnerList::DialogRunner dialogRunner;
    std::function<void(const BandReport &, const ResultSet &, QWidget *parent)> preview;

    DateEdit *sel_date_od;
    DateEdit *sel_date_do;
    QCheckBox *skl0;
    QCheckBox *skl1;
    QCheckBox *skl2;
    QCheckBox *ChbxKod;
    CodeEdit *KodDodavatel;
    QToolButton *SpeedButton8;
    QLabel *LabName;
    QLineEdit *NameDodavatel;
    QPushButton *BitBtn1;        // "Aktualizovat", hidden
    DBGrid *DBTablePrehled;
    SearchPanel *FindPan;
    QLabel *all0;
    QLabel *all1;
    QLabel *all2;
    QWidget *salePanel;          // "Prod. cena celkem:" and its sum, sold items only
    QToolButton *but0;           // "Tisk"

private:
    void codeEdited();
    void codeLeft();

    AppContext &m_context;
    int m_kind;
    bool m_building = true;
};

} // namespace overviews
} // namespace merkant
