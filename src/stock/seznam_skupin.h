#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace merkant {

class DataSet;
class Prompter;
class TDM;

namespace stock {

// The group chooser: the caller fills LabTitle and LabNameVyr, hands over the
// data set of the warehouse's groups (Qpom2) and the warehouse, and after
// QDialog::Accepted reads the chosen name from groupName().
class Tseznam_skupin : public QDialog {
    Q_OBJECT
public:
    Tseznam_skupin(TDM &dm, Prompter &prompter, DataSet &groups, int warehouse, QWidget *parent = nullptr);

    // Fills the list from the handed data set and selects the name (the first when empty).
    void fill(const QString &select = QString());
    QString groupName() const;
    void addGroup();

    QLabel *LabTitle;
    QLabel *LabNameVyr;
    QComboBox *NewPolSkup;
    QPushButton *SpeedButton2;   // add a group
    QPushButton *SpeedButton3;   // "&Uložit"
    QPushButton *SpeedButton1;   // "&Zavřít"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateOk();

    TDM &m_dm;
    Prompter &m_prompter;
    DataSet &m_groups;
};

} // namespace stock
} // namespace merkant
