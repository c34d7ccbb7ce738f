#pragma once

#include "storage/sqlast.h"

namespace merkant::sql {

// Parses one statement of the dialect. Throws DbError with a Czech message
// naming the position on a syntax error or an unsupported construct.
Statement parse(const QString &sql);

} // namespace merkant::sql
