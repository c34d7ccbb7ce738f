#pragma once

#include "storage/sqlast.h"

namespace merkant::sql {

// Parses one statement of the dialect. Throws DbError with a Czech message
// naming the position on a syntax error or an unsupported construct.
Statement parse(const QString &sql);

// The shape of a statement: its tokens with every literal (text or number)
// replaced by its kind, and the literals' texts in order. Statements of one
// shape translate alike but for the literals. False when the text cannot be
// split into tokens.
bool statementShape(const QString &sql, QString *shape, QStringList *literals);

} // namespace merkant::sql
