/*
 * Keeps a fixed-decimal value behind a line edit. Each text change is parsed, rounded to the
 * field's decimals and checked against the range; an invalid text leaves value() at m_before, the
 * value when editing began. Focus switches the text between the masked form and a plain number,
 * and m_updating marks these programmatic setText calls so onTextChanged does not parse them
 * again.
 */
#include "widgets/numberedit.h"

#include "storage/czechformat.h"
#include "storage/displaymask.h"

#include <QFocusEvent>

using namespace Qt::StringLiterals;

namespace merkant {

// Decimals are clamped to 0–4 because rounded() uses them to index a five-entry step table.
NumberEdit::NumberEdit(int decimals, const QString &mask, QWidget *parent)
    : QLineEdit(parent), m_decimals(std::clamp(decimals, 0, 4)), m_mask(mask)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for the longest figure the default range allows, with its mask.
    setMaxLength(40);
    connect(this, &QLineEdit::textChanged, this, &NumberEdit::onTextChanged);
    showFormatted();
}

Currency NumberEdit::rounded(Currency value) const
{
    // The value keeps only the field's decimals, as the stored figure will.
    static constexpr std::int64_t kStep[] = {10000, 1000, 100, 10, 1};
    // Raw values carry four decimals, so step is the raw amount of one unit in the last decimal
    // the field keeps.
    const std::int64_t step = kStep[m_decimals];
    const std::int64_t raw = value.raw();
    const std::int64_t rest = raw % step;
    std::int64_t down = raw - rest;
    // Rounds half away from zero, since the C++ remainder takes the sign of raw. With two
    // decimals, raw 12350 gives rest 50 and 12400, and raw -12350 gives rest -50 and -12400. Near
    // the int64 limits the truncated value is kept.
    if (rest * 2 >= step && down <= INT64_MAX - step) down += step;
    else if (-rest * 2 >= step && down >= INT64_MIN + step) down -= step;
    return Currency::fromRaw(down);
}

void NumberEdit::setValue(Currency value)
{
    m_value = rounded(value);
    m_before = m_value;
    if (hasFocus()) {
        m_updating = true;
        setText(cz::formatFloat(m_value.toDouble()));
        m_updating = false;
    } else {
        showFormatted();
    }
    setValid(inRange(m_value));
    emit valueChanged();
}

void NumberEdit::setRange(Currency min, Currency max)
{
    m_min = min;
    m_max = max;
    // Judge the text anew against the new range.
    onTextChanged(text());
}

void NumberEdit::setDisplayMask(const QString &mask)
{
    m_mask = mask;
    if (!hasFocus() && m_valid) showFormatted();
}

void NumberEdit::showFormatted()
{
    m_updating = true;
    setText(formatMask(m_value.toDouble(), m_mask));
    m_updating = false;
}

void NumberEdit::setValid(bool valid)
{
    if (valid == m_valid) return;
    m_valid = valid;
    QPalette pal = palette();
    if (valid) {
        setPalette(QPalette());
        setToolTip(QString());
    } else {
        pal.setColor(QPalette::Base, QColor(255, 200, 200));
        pal.setColor(QPalette::Text, QColor(160, 0, 0));
        setPalette(pal);
        setToolTip(u"Zadaná hodnota není číslo v rozsahu %1 až %2."_s
                       .arg(formatMask(m_min.toDouble(), u",0.##"_s), formatMask(m_max.toDouble(), u",0.##"_s)));
    }
    setProperty("invalid", !valid);
    emit validityChanged(valid);
}

void NumberEdit::onTextChanged(const QString &text)
{
    if (m_updating) return;
    std::optional<Currency> v = text.trimmed().isEmpty() ? std::optional<Currency>(Currency()) : parseCzechNumber(text);
    if (v) v = rounded(*v);
    const bool valid = v && inRange(*v);
    m_value = valid ? *v : m_before;
    // While editing, m_before stays at the value the edit began with, so a later invalid text
    // falls back to it. A change made without focus is committed at once.
    if (valid && !hasFocus()) m_before = m_value;
    setValid(valid);
    emit valueChanged();
}

void NumberEdit::focusInEvent(QFocusEvent *event)
{
    if (m_valid) {
        m_before = m_value;
        m_updating = true;
        // A zero value opens as an empty text, so the user does not have to delete a 0 before
        // typing.
        setText(m_value == Currency() ? QString() : cz::formatFloat(m_value.toDouble()));
        m_updating = false;
    }
    QLineEdit::focusInEvent(event);
    selectAll();
}

void NumberEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A wrong text stays as typed, so the user sees what is refused.
    if (m_valid) {
        m_before = m_value;
        showFormatted();
    }
}

} // namespace merkant
