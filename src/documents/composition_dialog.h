#pragma once

// The product dialog "Nový prodejní výrobek": one product line of a receipt
// into the product warehouse with its composition (the raw materials one
// portion consumes). The composition is written as it is edited; closing the
// dialog without "Vl&ožit" puts it back as it was when the dialog opened.

#include "documents/tseznam_surovin_prijem.h"
#include "storage/resultset.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QToolButton;

namespace merkant {

class DataSet;
class DBGrid;
class NumberEdit;
class SearchPanel;
struct AppContext;

namespace documents {

class Tnew_vyrobni_sur : public QDialog {
    Q_OBJECT
public:
    // P: the product line's item number, 0 for a new product. `groups` is the
    // product warehouse's group list (Qpom2).
    Tnew_vyrobni_sur(AppContext &context, int P, DataSet &groups, QWidget *parent = nullptr);
    ~Tnew_vyrobni_sur() override;

    int productLine() const { return m_P; }
    // Fills the group list selecting `group` (the first when empty).
    void fillGroups(const QString &group = QString());
    void selectVat(const QString &text);

    // Composition commands.
    void newRawMaterial();        // "&Nová položka"
    void rawMaterialsFromStock(); // "Z výrobního skladu"
    void editRawMaterial();       // "&Upravit"
    void deleteSelected();        // "&Vymazat vybrané"
    void deleteAll();             // "Všechny položky"
    void addGroup();

    // "Vl&ožit" may be pressed.
    bool canAccept() const;
    // Count, value and buttons after a change of the composition.
    void updateState();
    void sortByColumn(int column, const QString &field);

    std::function<int(QDialog &)> runDialog;
    std::function<std::vector<PickedItem>(const PickerRequest &)> pickItems;

    QLineEdit *NewPolName;
    NumberEdit *NewPolKs;
    NumberEdit *NewPolMon;
    QWidget *PanlDPH;
    QComboBox *NewPolDPH;
    QComboBox *NewPolSkup;
    QPushButton *SpeedButton2;   // new group
    DBGrid *DBTableSurVyr;
    SearchPanel *FindPan;
    QLabel *All0;
    QLabel *LabCena;
    QToolButton *ButNova;
    QAction *ZVyrobnihoSkladu;
    QPushButton *ButUpravit;
    QToolButton *ButVymazat;
    QAction *VsechnyPolozky;
    QPushButton *ButVlozit;
    QPushButton *ButZavrit;

public slots:
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reopen(const QString &name = QString());
    void updateAccept();
    void guarded(const std::function<void()> &command);
    int run(QDialog &dialog);

    AppContext &m_context;
    int m_P;
    DataSet &m_groups;
    DataSet &m_rows;
    ResultSet m_before;
    SortState m_sort;
    bool m_vat = false;
};

} // namespace documents
} // namespace merkant
