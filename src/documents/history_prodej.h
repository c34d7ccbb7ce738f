#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

namespace merkant {

struct AppContext;
class DataSet;
class DBGrid;
class SearchPanel;

namespace documents {

class StocktakingModule;

// The sale history "prodej_ed": one committed sale, read-only, with its
// number, date and seller, its lines over any warehouses, the totals
// without and with VAT, and its print.
class Tprodej_ed : public QWidget {
    Q_OBJECT
public:
    Tprodej_ed(AppContext &context, StocktakingModule &module, const QString &number, QWidget *parent = nullptr);
    ~Tprodej_ed() override;

    const QString &number() const { return m_number; }
    QString linesSql() const;
    bool vatShown() const;

    // The data module's change handler of the lines query.
    void linesChanged(DataSet &lines);
    void print();

    QLineEdit *NumPrijemka;
    QLineEdit *DatumProdeje;
    QLineEdit *KodDodavatel;
    QLineEdit *NameDodavatel;
    DBGrid *DBTableProdejHl;
    SearchPanel *FindPan;
    QLabel *LabCelkem1;
    QLabel *LabCelkem2;
    QFrame *Oddelovac;
    QLabel *All0;
    QLabel *All1;
    QLabel *All2;
    QToolButton *but0;   // "Tisk"

private:
    void sellerChanged(const QString &code);

    AppContext &m_context;
    StocktakingModule &m_module;
    QString m_number;
};

} // namespace documents
} // namespace merkant
