#include "widgets/numberedit.h"

#include "storage/displaymask.h"
#include "storage/czechformat.h"

#include <QFocusEvent>

namespace merkant {

NumberEdit::NumberEdit(int decimals, const QString &mask, QWidget *parent)
    : QLineEdit(parent), m_decimals(decimals), m_mask(mask)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this, &NumberEdit::onTextChanged);
    showFormatted();
}

Currency NumberEdit::rounded(Currency value) const
{
    // The value keeps only the field's decimals, as the stored figure will.
    Currency out;
    Currency::fromText(CurToStrUs(value, m_decimals), &out);
    return out;
}

void NumberEdit::setValue(Currency value)
{
    m_value = rounded(value);
    if (hasFocus()) {
        m_updating = true;
        setText(cz::formatFloat(m_value.toDouble()));
        m_updating = false;
    } else {
        showFormatted();
    }
    emit valueChanged();
}

void NumberEdit::setDisplayMask(const QString &mask)
{
    m_mask = mask;
    if (!hasFocus()) showFormatted();
}

void NumberEdit::showFormatted()
{
    m_updating = true;
    setText(formatMask(m_value.toDouble(), m_mask));
    m_updating = false;
}

void NumberEdit::onTextChanged(const QString &text)
{
    if (m_updating) return;
    // Typing: what does not read as a number counts as 0.
    Currency v;
    if (!Currency::fromText(QString(text).remove(QStringLiteral("Kč")).remove(QChar(0x00A0)), &v)) v = Currency();
    m_value = rounded(v);
    emit valueChanged();
}

void NumberEdit::focusInEvent(QFocusEvent *event)
{
    m_updating = true;
    setText(m_value == Currency() ? QString() : cz::formatFloat(m_value.toDouble()));
    m_updating = false;
    QLineEdit::focusInEvent(event);
    selectAll();
}

void NumberEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    showFormatted();
}

} // namespace merkant
