/*
 * Installs the defaults of the seams: `QDialog::exec`, the directories-only folder chooser and
 * `backup::freeBytes`. `prepareRestore` is left unset.
 */
#include "backup/backupmodule.h"

#include "backup/backuplisting.h"

#include <QDialog>
#include <QFileDialog>

namespace merkant::backup {

BackupModule::BackupModule()
{
    runDialog = [](QDialog &d) { return d.exec(); };
    chooseFolder = [](QWidget *parent, const QString &title, const QString &start) {
        return QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
    };
    freeBytes = [](const QString &folder) { return backup::freeBytes(folder); };
}

} // namespace merkant::backup
