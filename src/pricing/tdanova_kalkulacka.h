#pragma once

#include "pricing/pricelogic.h"

#include <QWidget>

#include <array>

class QLabel;
class QPushButton;
class QRadioButton;

namespace merkant {

class NumberEdit;

namespace pricing {

// "Daňová kalkulačka": amounts without VAT, the VAT and amounts with VAT for
// the three VAT rates at once. One window lives for the whole run; closing
// only hides it, keeping what was typed.
class Tdanova_kalkulacka : public QWidget {
    Q_OBJECT
public:
    // `ratePercents`: row 0 is 0 %, then the basic and the reduced rate.
    Tdanova_kalkulacka(const std::array<int, 3> &ratePercents, QWidget *parent = nullptr);
    ~Tdanova_kalkulacka() override;

    // Shows the window, restored when it was minimised.
    void showCalculator();
    // Recomputes every row from its cell of `kind` and refreshes the sums.
    void recalculate(int kind);
    // "&Vynulovat vše".
    void resetAll();
    VatRounding rounding() const;
    int activeKind() const { return m_activeKind; }

    std::array<NumberEdit *, 3> zkl;    // bases, kind 0
    std::array<NumberEdit *, 3> bdph;   // VAT, kind 1
    std::array<NumberEdit *, 3> sdph;   // totals, kind 2
    std::array<NumberEdit *, 3> ckl;    // sums of the columns
    std::array<QLabel *, 3> LabDPH;
    std::array<QRadioButton *, 5> zaokrouhleni;
    QPushButton *vynulovat;
    QPushButton *zavrit;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void edited(NumberEdit *edit, int kind);
    void refreshSums();
    NumberEdit *cell(int kind, int row) const;

    std::array<Currency, 3> m_rates;
    int m_activeKind = 0;
    bool m_writing = false;   // the calculator is filling cells itself
};

} // namespace pricing
} // namespace merkant
