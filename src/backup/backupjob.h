#pragma once

// Making one numbered backup: the database archive of the data folder and the
// data archive of the settings file, then the records in setup.ini. No window:
// the dialog hands in its choices and its progress bar.

#include <QString>
#include <QStringList>

class QProgressBar;

namespace merkant {

class Clock;
class Prompter;
class TDM;

namespace backup {

struct BackupChoice {
    QString folder;          // the backup folder, with a trailing slash
    bool database = true;    // "Data&bázové soubory"
    bool data = true;        // "Da&tové soubory"
};

class BackupJob {
public:
    // `dm` may be null (no engine open); otherwise its tables are released first.
    BackupJob(const QString &programFolder, TDM *dm, Prompter &prompter, const Clock &clock);

    // Makes the backup, tells the user how it went and records it. True on success.
    bool run(const BackupChoice &choice, QProgressBar *gauge);

    // The archive names of slot n.
    static QString databaseArchive(int slot) { return QStringLiteral("z_skl_dtb_%1.zip").arg(slot); }
    static QString dataArchive(int slot) { return QStringLiteral("z_skl_dtt_%1.zip").arg(slot); }

    static QString missingFolderText();
    static QString failureText();
    static QString successText() { return QStringLiteral("Zálohování bylo úspěšně dokončeno !"); }

private:
    bool packDatabase(const QString &archive, QProgressBar *gauge);
    bool packData(const QString &archive, QProgressBar *gauge);
    // Names of files the archive cannot hold or that cannot be read: the
    // user is told which ones, and nothing is packed.
    bool refuseUnpackable(const QString &folder, const QStringList &names);
    bool packList(const QString &workingFolder, const QString &archive, const QStringList &names, QProgressBar *gauge);
    void removeLeftovers(const QString &folder);

    QString m_programFolder;
    TDM *m_dm;
    Prompter &m_prompter;
    const Clock &m_clock;
};

} // namespace backup
} // namespace merkant
