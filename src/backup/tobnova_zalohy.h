#pragma once

#include "storage/services.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace merkant {

struct AppContext;

namespace backup {

struct BackupModule;

// "Obnova skladu ze zálohy": lists the archives of a backup folder and
// restores the chosen database archive, data archive or both.
class Tobnova_zalohy : public QDialog {
    Q_OBJECT
public:
    Tobnova_zalohy(AppContext &ctx, BackupModule &module, QWidget *parent = nullptr);
    ~Tobnova_zalohy() override;

    // Lists the archives of the folder in Edit1; both selections become none.
    void reload();
    const crc_oth &names() const { return m_names; }
    // The chosen archive names; empty when none.
    QString selectedDatabase() const { return m_database; }
    QString selectedData() const { return m_data; }

    QLineEdit *Edit1;
    QToolButton *SpeedButton1;   // browse
    QListWidget *ZalDB;
    QListWidget *ZalDT;
    QLabel *Label4;
    QLabel *Label5;
    QPushButton *BtnObnovit;
    QPushButton *BtnNeobnovovat;
    QPushButton *BtnVychozi;
    QProgressBar *Gauge1;

    static QString notSelectedText() { return QStringLiteral("Nevybrané"); }

private:
    void browse();
    void defaultFolder();
    void selectionChanged(QListWidget *list);
    void startRestore();

    AppContext &m_ctx;
    BackupModule &m_module;
    crc_oth m_names;
    QString m_database;
    QString m_data;
};

} // namespace backup
} // namespace merkant
