#pragma once

// Restoring a backup without ever leaving a mix of old and new files: the
// archives are unpacked into a staging folder beside the data folder and
// checked there; only then are the files they replace moved, journals and
// all, into a safety folder and the staged files moved in. A restore cut
// short after the check is completed at the next start.

#include <QString>
#include <functional>

class QProgressBar;

namespace merkant {

class Clock;
class Prompter;
class TDM;

namespace backup {

struct RestoreChoice {
    QString databaseArchive;   // full path; empty: none chosen
    QString dataArchive;
};

class RestoreJob {
public:
    // `dm` may be null; otherwise its data sets are closed and its table files released first.
    RestoreJob(const QString &programFolder, TDM *dm, Prompter &prompter, const Clock &clock);

    // Unpacks, checks and puts the chosen archives in place, then tells the
    // user how it went. True on success.
    bool run(const RestoreChoice &choice, QProgressBar *gauge);

    // Runs after the replaced files have gone to the safety folder and
    // before the staged ones move in (tests stop the restore here).
    std::function<void()> afterMovingOut;

    // Where the replaced files of the last run went, relative to the program folder.
    QString safetyFolder() const { return m_safety; }

    static QString failureText();
    static QString successText() { return QStringLiteral("Obnovení dat bylo úspěšné."); }
    static QString stagingFolderName() { return QStringLiteral("sklady_obnova"); }

private:
    bool stage(const RestoreChoice &choice, const QString &stage, QProgressBar *gauge);

    QString m_programFolder;
    TDM *m_dm;
    Prompter &m_prompter;
    const Clock &m_clock;
    QString m_safety;
};

// At start-up, before any table is opened: a restore whose archives were
// unpacked and checked is completed (the restored data come in whole); one
// cut short earlier is dropped (the data stay as they were). True when a
// restore was completed; the user is told when `prompter` is given.
bool finishInterruptedRestore(const QString &programFolder, Prompter *prompter);

} // namespace backup
} // namespace merkant
