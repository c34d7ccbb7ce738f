#pragma once

#include "storage/currency.h"

#include <QLineEdit>

namespace merkant {

// A number field of the stock dialogs: a fixed number of decimals, shown
// with its display mask (",0.0000;-,0.0000", ",0.000 Kč;-,0.000 Kč") while
// it does not have the focus and as a plain number while it is edited.
class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    NumberEdit(int decimals, const QString &mask, QWidget *parent = nullptr);

    Currency value() const { return m_value; }
    void setValue(Currency value);
    void setDisplayMask(const QString &mask);
    const QString &displayMask() const { return m_mask; }
    int decimals() const { return m_decimals; }

signals:
    void valueChanged();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void onTextChanged(const QString &text);
    void showFormatted();
    Currency rounded(Currency value) const;

    int m_decimals;
    QString m_mask;
    Currency m_value;
    bool m_updating = false;
};

} // namespace merkant
