#pragma once

// The listing of the backup archives in a folder and the free-space text of
// the backup dialog.

#include "storage/services.h"

#include <QDateTime>
#include <QIcon>
#include <QString>
#include <QStringList>

#include <vector>

class QListWidget;

namespace merkant::backup {

// A database archive has "b" as the seventh character from the end of its
// name (z_skl_dtb_3.zip); every other .zip file is a data archive.
bool isDatabaseArchive(const QString &fileName);

// The archives of a folder: names in `list.first` (database) and
// `list.second` (data), the captions shown for them in the same order.
struct BackupListing {
    crc_oth list;
    QStringList databaseCaptions;
    QStringList dataCaptions;
};
BackupListing listBackupFiles(const QString &folder, const QDateTime &now);

// Fills both views (pictures 7 and 8 of `images`) and `out`; each item keeps
// its position in its list.
void ListBackups(const QString &folder, QListWidget &databaseView, QListWidget &dataView, crc_oth &out,
                 const std::vector<QIcon> &images, const QDateTime &now);

// "4,882 MB" for 5,000,000 free bytes: whole kibibytes times 1000, in the
// first of B, KB, MB, GB that keeps the number at most 1000, three decimals.
QString freeSpaceText(qint64 freeBytes);
// The free bytes of the file system holding the folder (its nearest
// existing parent when it is missing); 0 when it cannot be read.
qint64 freeBytes(const QString &folder);

} // namespace merkant::backup
