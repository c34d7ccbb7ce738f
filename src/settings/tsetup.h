#pragma once

#include "platform/passrecord.h"
#include "settings/setupvalues.h"

#include <QDialog>
#include <array>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace merkant {

class NumberEdit;
class Prompter;
class RegistryKey;
class Settings;

namespace settings {

// The settings dialog "Nastavení": three pages behind flat buttons, the
// options of data/setup.ini and the entry password. It reads everything
// afresh when created; "Uložit" checks the password, saves all or nothing
// and then runs `afterSave` (the data module rebuilds its base statements).
class Tsetup : public QDialog {
    Q_OBJECT
public:
    struct Services {
        Prompter &prompter;
        AskPassword askPassword;          // null: the entry-password dialog
        std::function<void()> afterSave;  // runs once the values are stored
        QString placementFolder;          // where the dialog's placement is kept; empty: none
    };
    Tsetup(const Settings &settings, const RegistryKey &key, Services services, QWidget *parent = nullptr);
    ~Tsetup() override;

    // The values as the controls show them now.
    SetupValues values() const;
    int currentPage() const;
    void showPage(int page);

    // "Uložit": true when everything was stored and the dialog closed.
    bool save();

protected:
    void done(int result) override;

private:
    QWidget *buildGeneralPage();
    QWidget *buildPricesPage();
    QWidget *buildOtherPage();
    void load(const SetupValues &v);
    void applyPriceLine(int n);
    void applyVatPayer(bool resetLists);
    void spinTextChanged(QSpinBox *spin, int position);
    void passwordBoxClicked(bool checked);
    static int checkedIndex(const QButtonGroup *group);

    const Settings &m_settings;
    const RegistryKey &m_key;
    Services m_services;

    QStackedWidget *m_pages = nullptr;
    std::array<QPushButton *, 3> m_pageButtons{};

    QCheckBox *CheckBox7 = nullptr;
    QCheckBox *CheckBox9 = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QCheckBox *CheckBox14 = nullptr;
    QCheckBox *CheckBox19 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;

    QButtonGroup *m_vdHlCeny = nullptr;
    QButtonGroup *m_vdPrHlCeny = nullptr;
    QButtonGroup *m_prHlCeny = nullptr;
    std::array<QRadioButton *, 3> Pcs{};
    std::array<QRadioButton *, 3> MPc{};
    std::array<NumberEdit *, 3> MarzePc{};
    std::array<QCheckBox *, 3> Zok{};
    std::array<QRadioButton *, 3> ZokN{};
    std::array<QRadioButton *, 3> ZokC{};

    QCheckBox *CheckBox16 = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
    QSpinBox *SpinEdit2 = nullptr;
    QComboBox *cdphv = nullptr;
    QComboBox *cdphp = nullptr;
    QList<QWidget *> m_vatControls;
    QCheckBox *CheckBox1 = nullptr;
    QCheckBox *CheckBox3 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
};

} // namespace settings
} // namespace merkant
