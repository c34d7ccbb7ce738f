/*
 * A line edit limited to maxDigits decimal digits, both by a validator and by its maximum length.
 * code reads the text as an integer, and setCode shows only positive codes, leaving the field
 * empty otherwise.
 */
#include "widgets/codeedit.h"

#include <QRegularExpressionValidator>

namespace merkant {

CodeEdit::CodeEdit(QWidget *parent, int maxDigits) : QLineEdit(parent)
{
    const QRegularExpression digits(QStringLiteral("[0-9]{0,%1}").arg(maxDigits));
    setValidator(new QRegularExpressionValidator(digits, this));
    setMaxLength(maxDigits);
}

int CodeEdit::code() const
{
    return text().toInt();
}

void CodeEdit::setCode(int code)
{
    setText(code > 0 ? QString::number(code) : QString());
}

} // namespace merkant
