#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

namespace merkant {

// The entry-password dialog "Autorizace programu".
class Tautorizace : public QDialog {
    Q_OBJECT
public:
    explicit Tautorizace(QWidget *parent = nullptr);
    QString typed() const;

private:
    QLineEdit *m_edit;
};

// Asks for the password with a fresh Tautorizace; false when cancelled.
bool askEntryPassword(QString *typed);

} // namespace merkant
