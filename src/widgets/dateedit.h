#pragma once

#include <QDateEdit>

namespace merkant {

// The date field of the program's screens: a date only, written dd.MM.yyyy,
// with a month calendar that drops down from its button.
class DateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);
};

} // namespace merkant
