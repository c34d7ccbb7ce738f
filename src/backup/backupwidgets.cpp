/*
 * Builds the rows the backup dialogs share. The location row puts the label across two columns of
 * row 0 and the field and its button in row 1. The progress row appends a label and a 0–100 gauge
 * to a box layout.
 */
#include "backup/backupwidgets.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>

namespace merkant::backup {

LocationRow addLocationRow(QWidget *group, QGridLayout *grid)
{
    auto *placeLabel = named(new QLabel(QStringLiteral("&Umístění zálohy"), group), "Label1");
    LocationRow row{named(new QLineEdit(group), "Edit1"), named(new QToolButton(group), "SpeedButton1")};
    // The buddy makes the label's &U mnemonic move the focus to this read-only field.
    row.edit->setReadOnly(true);
    row.edit->setStyleSheet(QStringLiteral("QLineEdit { background-color: #f3f3f3; }"));   // colour value 15987699
    placeLabel->setBuddy(row.edit);
    row.browse->setText(QStringLiteral("..."));
    row.browse->setToolTip(QStringLiteral("Vyhledat umístění pro zálohu"));
    grid->addWidget(placeLabel, 0, 0, 1, 2);
    grid->addWidget(row.edit, 1, 0);
    grid->addWidget(row.browse, 1, 1);
    return row;
}

QProgressBar *addProgressRow(QWidget *owner, QBoxLayout *layout, const char *labelName)
{
    auto *row = new QHBoxLayout;
    row->addWidget(named(new QLabel(QStringLiteral("Průběh zálohování..."), owner), labelName));
    auto *gauge = named(new QProgressBar(owner), "Gauge1");
    gauge->setRange(0, 100);
    gauge->setValue(0);
    gauge->setTextVisible(false);
    gauge->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: teal; }"));
    // Stretch 1 gives the gauge the row's spare width.
    row->addWidget(gauge, 1);
    layout->addLayout(row);
    return gauge;
}

} // namespace merkant::backup
