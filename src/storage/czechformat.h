#pragma once

#include "storage/currency.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

namespace merkant::cz {

// The program's Czech locale conventions, in one place.
inline constexpr const char *kDateFormat = "dd.MM.yyyy";
inline constexpr const char *kTimeFormat = "H:mm:ss";

QString formatDate(const QDate &date);           // dd.MM.yyyy, empty for an invalid date
QString formatTime(const QTime &time);           // H:mm:ss
QString formatIsoDate(const QDate &date);        // yyyy-MM-dd, as the tables store dates
QDate parseIsoDate(const QString &text);         // yyyy-MM-dd only
// Reads dd.MM.yyyy (also d.M.yyyy and the ISO yyyy-MM-dd the tables store).
QDate parseDate(const QString &text);
QTime parseTime(const QString &text);

// The shortest text that reads back to the same double, with a decimal comma
// and no thousands separators ("150", "20,5").
QString formatFloat(double value);
// A number as the program shows it: fifteen significant digits at most, so
// a sum such as 0.1 + 0.2 shows as "0,3"; decimal comma, no separators.
QString formatShownFloat(double value);
// Reads a number written with a decimal comma or point; false when it is none.
bool parseFloat(const QString &text, double *out);

} // namespace merkant::cz

namespace merkant {

// The one rule by which every number field of the program reads what the
// user typed: a decimal comma (a point is taken as the decimal sign when it is
// the only separator), spaces or non-breaking spaces between groups of three
// digits, an optional sign and an optional trailing "Kč". More than four
// decimals round half away from zero. nullopt for anything else: an empty
// text, "12,5,3", "1.234,5", "10 ks", "abc", or a value that does not fit a
// Currency. Callers decide what an empty field means.
std::optional<Currency> parseCzechNumber(const QString &text);

} // namespace merkant
