#pragma once

#include "storage/currency.h"

#include <QLineEdit>

namespace merkant {

// The program's number field: a fixed number of decimals, shown with its
// display mask (",0.0000;-,0.0000", ",0.000 Kč;-,0.000 Kč") while it does not
// have the focus and as a plain number while it is edited.
//
// What the user types is read by parseCzechNumber. A text that is no number
// or lies outside the field's range makes the field invalid: it is marked,
// value() is the value the field had before the edit began, and the dialog is expected to refuse
// its confirm while isValid() is false. An empty text is valid and means 0.
class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    NumberEdit(int decimals, const QString &mask, QWidget *parent = nullptr);

    Currency value() const { return m_value; }
    void setValue(Currency value);
    void setDisplayMask(const QString &mask);
    const QString &displayMask() const { return m_mask; }
    int decimals() const { return m_decimals; }

    bool isValid() const { return m_valid; }
    // Both ends included; ±999 999 999 unless set otherwise.
    void setRange(Currency min, Currency max);
    Currency minimum() const { return m_min; }
    Currency maximum() const { return m_max; }

    static constexpr Currency kDefaultMax = Currency::fromRaw(999'999'999LL * 10000);

signals:
    void valueChanged();
    void validityChanged(bool valid);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void onTextChanged(const QString &text);
    void showFormatted();
    void setValid(bool valid);
    bool inRange(Currency value) const { return value >= m_min && value <= m_max; }
    Currency rounded(Currency value) const;

    int m_decimals;
    QString m_mask;
    Currency m_value;
    Currency m_before; // the value when the edit began
    Currency m_min = -kDefaultMax;
    Currency m_max = kDefaultMax;
    bool m_valid = true;
    bool m_updating = false;
};

} // namespace merkant
