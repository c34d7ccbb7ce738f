#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace merkant {

struct AppContext;

namespace pricing {

class Tprodejni_ceny;
struct BulkChange;

// "Hromadné upravení prodejních cen": raises or lowers the sale prices of
// the price screen's warehouse by a percentage of the purchase or the sale
// price, for all items or those of one VAT rate. It stays open for a
// further change.
class Tupp_all_pr_ceny : public QDialog {
    Q_OBJECT
public:
    Tupp_all_pr_ceny(AppContext &context, Tprodejni_ceny &screen, QWidget *parent = nullptr);
    ~Tupp_all_pr_ceny() override;

    BulkChange change() const;
    QString question() const;
    // "&Upravit ceny": asks, checks, updates in one statement, confirms.
    void apply();

    QComboBox *oper;
    QSpinBox *proc;
    QRadioButton *RadioButton1;   // "&nákupních "
    QRadioButton *RadioButton2;   // "&prodejních "
    QGroupBox *RadioGroup1;
    QRadioButton *scope[3];
    QPushButton *upravit;
    QPushButton *zavrit;

private:
    AppContext &m_context;
    Tprodejni_ceny &m_screen;
    int m_basicRate;
    int m_reducedRate;
    bool m_vatPayer;
};

} // namespace pricing
} // namespace merkant
