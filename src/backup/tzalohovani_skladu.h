#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace merkant {

struct AppContext;

namespace backup {

struct BackupModule;

// "Zálohování dat": the numbered backup of the data folder and the settings
// file. Tag 0 from the menu; tag 1 when the program is quitting, with the
// button "Neukončit &program" and no way out but the three buttons.
class Tzalohovani_skladu : public QDialog {
    Q_OBJECT
public:
    Tzalohovani_skladu(AppContext &ctx, BackupModule &module, int tag, QWidget *parent = nullptr);
    ~Tzalohovani_skladu() override;

    bool finished() const { return m_finished; }
    // "Neukončit &program" was chosen: the program keeps running.
    bool keepRunning() const { return m_keepRunning; }

    // Shows the free space of the folder's drive in the free-space label.
    void celkove_misto(const QString &folder);

    QLineEdit *Edit1;
    QToolButton *SpeedButton1;      // browse
    QLabel *ZalNums;
    QLabel *LabMisto;               // free space
    QLabel *ZalDateTime;
    QCheckBox *ZalUs0;              // database files
    QCheckBox *ZalUs1;              // settings file
    QPushButton *BtnZalohovat;
    QPushButton *BtnNezalohovat;
    QPushButton *BtnVychozi;
    QPushButton *BtnNeukoncit;
    QProgressBar *Gauge1;

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void browse();
    void defaultFolder();
    void startBackup();
    void updateButton();

    AppContext &m_ctx;
    BackupModule &m_module;
    bool m_finished = false;
    bool m_keepRunning = false;
};

} // namespace backup
} // namespace merkant
