#pragma once

// What the backup screens share while the program runs: the seams the tests
// replace (modal dialogs, the folder chooser, the free space of a folder).

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace merkant::backup {

class RestoreJob;

struct BackupModule {
    BackupModule();

    // Shows a modal dialog and returns its result (QDialog::exec unless replaced).
    std::function<int(QDialog &)> runDialog;
    // The system's folder chooser; an empty text when cancelled.
    std::function<QString(QWidget *parent, const QString &title, const QString &start)> chooseFolder;
    // Free bytes of the file system holding a folder.
    std::function<qint64(const QString &folder)> freeBytes;
    // Runs before a restore starts (tests stop a restore midway through it).
    std::function<void(RestoreJob &)> prepareRestore;
};

} // namespace merkant::backup
