#pragma once

// The dialog "Přijetí výdejek Ornel do příjemky": the issue slips the recipe
// program left in data\Vydejky\, a look at the recipes and raw materials of
// the clicked slip, and the choice of the slips to take over.

#include "storage/services.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace merkant {

class DBGrid;
struct AppContext;

namespace documents {

class Tprijem_vydejek_ornel : public QDialog {
    Q_OBJECT
public:
    explicit Tprijem_vydejek_ornel(AppContext &context, QWidget *parent = nullptr);
    ~Tprijem_vydejek_ornel() override;

    // The selected slips in list order.
    QStringList selectedSlips() const;
    QString slipFolder() const;
    // Shows the recipes and raw materials of slip f.
    void showSlip(const QString &f);
    void closeQueries();

    QListWidget *TableFileName;
    DBGrid *DBTableVyrobkyOrnel;
    DBGrid *DBTablePolozkyOrnel;
    QLabel *All0;
    QPushButton *ButPrevzit;   // "&Převzít vybrané"
    QPushButton *ButZavrit;    // "&Zavřít"

public slots:
    void done(int result) override;

private:
    void updateTotal();

    AppContext &m_context;
    QString m_current;
    SortState m_recipeSort;
    SortState m_lineSort;
};

} // namespace documents
} // namespace merkant
