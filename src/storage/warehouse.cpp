/*
 * Maps a warehouse kind to its one-letter code, its table file and its display name. Each function
 * first passes the kind through normalizedKind, so any kind other than 1 or 2 gets the entries of
 * kind 0.
 */
#include "storage/warehouse.h"

namespace merkant {

QString VozerLetter(int kind)
{
    static const char *const letters[] = {"s", "p", "v"};
    // normalizedKind keeps the index within 0 to 2, the bounds of each array.
    return QString::fromLatin1(letters[normalizedKind(kind)]);
}

QString VozerTableName(int kind)
{
    static const char *const tables[] = {"hlavni_vozer_sur.db", "hlavni_vozer_prod.db", "hlavni_vozer_vyr.db"};
    return QString::fromLatin1(tables[normalizedKind(kind)]);
}

QString VozerNames(int kind)
{
    switch (normalizedKind(kind)) {
    case 1: return QStringLiteral("Vozer prodejních položek");
    case 2: return QStringLiteral("Vozer prodejních výrobků");
    default: return QStringLiteral("Vozer výrobních položek");
    }
}

} // namespace merkant
