#pragma once

#include <QString>

namespace merkant {

// The three warehouses: 0 raw materials, 1 goods, 2 products. Any other kind counts as 0.
inline int normalizedKind(int kind) { return kind == 1 || kind == 2 ? kind : 0; }

QString VozerLetter(int kind);      // "s", "p", "v"
QString VozerTableName(int kind);   // "hlavni_vozer_sur.db", ...
QString VozerNames(int kind);       // "Vozer výrobních položek", ...

} // namespace merkant
