#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;

namespace merkant {

struct AppContext;

namespace pricing {

class Tprodejni_ceny;

// "Hromadná změna DPH": moves every item of the price screen's warehouse
// from one VAT rate to another; prices stay as they are.
class Tupdate_dph : public QDialog {
    Q_OBJECT
public:
    Tupdate_dph(AppContext &context, Tprodejni_ceny &screen, QWidget *parent = nullptr);

    // "&Upravit DPH": asks, updates, closes the dialog.
    void apply();

    QComboBox *dphz;    // from
    QComboBox *dphna;   // to
    QPushButton *upravit;
    QPushButton *zavrit;

private:
    AppContext &m_context;
    Tprodejni_ceny &m_screen;
};

} // namespace pricing
} // namespace merkant
