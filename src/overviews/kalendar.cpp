/*
 * Builds a calendar page set to the Czech locale, with Monday as the first day, ISO week numbers
 * and a grid, showing today's month with today selected. The widget and the month area share one
 * background colour. Days of neighbouring months are drawn in silver, and the navigation bar and
 * weekday header use a separate title colour with navy text. The form's location is handled with
 * -1 at construction and 0 at destruction.
 */
#include "overviews/kalendar.h"

#include "widgets/dbgrid.h"
#include "widgets/loadsavelocationform.h"

#include <QCalendarWidget>
#include <QTextCharFormat>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace merkant::overviews {

Tkalendar::Tkalendar(const QDate &today, QWidget *parent) : QWidget(parent)
{
    setObjectName(u"kalendar"_s);
    setWindowTitle(u"Kalendář"_s);
    setAutoFillBackground(true);
    // This colour fills both the widget's window and the calendar's month area below.
    const QColor background = platformColor(16773862);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, background);
    setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    Calendar = new QCalendarWidget(this);
    Calendar->setObjectName(u"Calendar"_s);
    Calendar->setLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    Calendar->setFirstDayOfWeek(Qt::Monday);
    Calendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    Calendar->setGridVisible(true);
    Calendar->setSelectedDate(today);
    // The page is set explicitly so that today's month is the one on display.
    Calendar->setCurrentPage(today.year(), today.month());
    Calendar->setMinimumSize(420, 300);

    // The month area in the screen's colour; days of the neighbouring months
    // are drawn with the disabled text colour, here silver.
    QPalette cal = Calendar->palette();
    cal.setColor(QPalette::Base, background);
    cal.setColor(QPalette::AlternateBase, background);
    cal.setColor(QPalette::Window, background);
    cal.setColor(QPalette::Disabled, QPalette::Text, QColor(192, 192, 192));
    Calendar->setPalette(cal);
    // The title bar: navy text on its own blue.
    const QColor title = platformColor(16756059);
    // The navigation bar is found by its internal object name. If it is not found, the bar keeps
    // its default colours while the weekday header below is still coloured.
    if (QWidget *nav = Calendar->findChild<QWidget *>(u"qt_calendar_navigationbar"_s)) {
        nav->setAutoFillBackground(true);
        QPalette np = nav->palette();
        np.setColor(QPalette::Window, title);
        np.setColor(QPalette::WindowText, QColor(0, 0, 128));
        np.setColor(QPalette::ButtonText, QColor(0, 0, 128));
        np.setColor(QPalette::Button, title);
        nav->setPalette(np);
    }
    QTextCharFormat header;
    header.setBackground(title);
    header.setForeground(QColor(0, 0, 128));
    Calendar->setHeaderTextFormat(header);

    // Aligned to the top left with a stretch beneath it, the calendar keeps its own size instead
    // of filling the tab.
    layout->addWidget(Calendar, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addStretch(1);
    LoadSaveLocationForm(this, QString(), -1, u"data"_s);
}

// Pairs with the -1 call made in the constructor.
Tkalendar::~Tkalendar() { LoadSaveLocationForm(this, QString(), 0, u"data"_s); }

} // namespace merkant::overviews
