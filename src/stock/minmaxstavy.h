#pragma once

#include "storage/currency.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace merkant {
class NumberEdit;
}

namespace merkant::stock {

// The stock-limit dialog: an item's minimum and maximum stock. It accepts any
// two numbers (a minimum above the maximum too) but never a text that is no
// number: "Uložit" stays disabled then. The caller writes the values after
// QDialog::Accepted.
class TMinMaxStavy : public QDialog {
    Q_OBJECT
public:
    explicit TMinMaxStavy(QWidget *parent = nullptr);

    Currency minimum() const;
    Currency maximum() const;

    QLineEdit *NewPolName;
    NumberEdit *NewPolMinKs;
    NumberEdit *NewPolMaxKs;
    QPushButton *SpeedButton3;   // "&Uložit"
    QPushButton *SpeedButton1;   // "&Zavřít"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace merkant::stock
