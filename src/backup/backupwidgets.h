#pragma once

#include <QString>

class QBoxLayout;
class QGridLayout;
class QLineEdit;
class QProgressBar;
class QToolButton;
class QWidget;

namespace merkant::backup {

// The widget gets its control name, as the dialogs' handlers and tests find it.
template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// "&Umístění zálohy" over the read-only folder field "Edit1" and its
// chooser button "SpeedButton1", in rows 0 and 1 of the grid.
struct LocationRow {
    QLineEdit *edit;
    QToolButton *browse;
};
LocationRow addLocationRow(QWidget *group, QGridLayout *grid);

// "Průběh zálohování..." and the gauge "Gauge1" that zalpak moves.
QProgressBar *addProgressRow(QWidget *owner, QBoxLayout *layout, const char *labelName);

} // namespace merkant::backup
