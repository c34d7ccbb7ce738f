#pragma once

#include <QWidget>

class QCalendarWidget;

namespace merkant::overviews {

// "Kalendář": one month with week numbers, the current month first.
class Tkalendar : public QWidget {
    Q_OBJECT
public:
    explicit Tkalendar(const QDate &today, QWidget *parent = nullptr);
    ~Tkalendar() override;

    QCalendarWidget *Calendar;
};

} // namespace merkant::overviews
