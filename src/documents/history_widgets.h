#pragma once

// Pieces the read-only document histories share.

#include <QString>

#include <utility>
#include <vector>

class QGridLayout;
class QLineEdit;
class QWidget;

namespace merkant {

class DBGrid;

namespace documents {

// A read-only header field with its label above it, at (row, column) of the
// layout; Enter in it moves to the next control.
QLineEdit *addHeaderField(QWidget *owner, QGridLayout *layout, int row, int column, const QString &label,
                          const QString &name, int width);


// A document number as it may go into a statement: its digits, or "0".
QString documentNumberLiteral(const QString &number);

} // namespace documents
} // namespace merkant
