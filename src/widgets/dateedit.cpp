/*
 * A date edit set up for Czech use: a day.month.year display, a calendar popup whose weeks begin
 * on Monday, the Czech locale on both, and dates from 1900 through 9999.
 */
#include "widgets/dateedit.h"

#include <QCalendarWidget>

namespace merkant {

DateEdit::DateEdit(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setCalendarPopup(true);
    setMinimumDate(QDate(1900, 1, 1));
    setMaximumDate(QDate(9999, 12, 31));
    calendarWidget()->setFirstDayOfWeek(Qt::Monday);
    calendarWidget()->setLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    setLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
}

} // namespace merkant
