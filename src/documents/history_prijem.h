#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace merkant {

struct AppContext;
class DataSet;
class DBGrid;
class SearchPanel;

namespace documents {

class StocktakingModule;

// The receipt history "prijem_na_hl_vozer_ed": one committed goods receipt
// of a warehouse, read-only, with its header, lines and total, and its print.
class Tprijem_na_hl_vozer_ed : public QWidget {
    Q_OBJECT
public:
    Tprijem_na_hl_vozer_ed(AppContext &context, StocktakingModule &module, int warehouse, const QString &number,
                           QWidget *parent = nullptr);
    ~Tprijem_na_hl_vozer_ed() override;

    int warehouse() const { return m_warehouse; }
    const QString &number() const { return m_number; }
    // The statement of the receipt's lines (without ordering).
    QString linesSql() const;

    // The data module's change handler of the lines query.
    void linesChanged(DataSet &lines);
    // "Tisk".
    void print();

    QLineEdit *NumPrijemka;
    QLineEdit *KodPrijemkaDod;
    QLineEdit *DatumPrijemky;
    QLineEdit *KodDodavatel;
    QLineEdit *NameDodavatel;
    QLabel *LabNameVozer;
    DBGrid *DBTablePrijemHl;
    SearchPanel *FindPan;
    QLabel *LabCelkem;
    QLabel *All0;
    QLabel *All1;
    QToolButton *but0;        // "Tisk"
    QPushButton *ButZavrit;   // stays hidden

private:
    AppContext &m_context;
    StocktakingModule &m_module;
    int m_warehouse;
    QString m_number;
};

} // namespace documents
} // namespace merkant
