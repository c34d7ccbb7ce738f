#pragma once

#include <QString>
#include <QStringList>

namespace merkant {

// What RecoverTableFiles did, for tests and support.
struct RecoveryReport {
    QStringList recovered;          // table files whose journal was played back or cleared
    QStringList removedSuperJournals;
    QStringList removedLeftovers;   // half-made files of an interrupted table creation
    QStringList failed;             // table files that could not be opened to recover them
};

// Brings the table files of `dataFolder` back to their last committed state
// after a crash: every table with a rollback journal beside it is opened (which
// plays the journal back or clears it), and so is every table a super-journal
// of the engine names; super-journals no journal refers to any more are deleted,
// as are the leftovers of a table creation that never finished.
RecoveryReport RecoverTableFiles(const QString &dataFolder);

} // namespace merkant
