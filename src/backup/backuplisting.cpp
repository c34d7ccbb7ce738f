/*
 * Lists the .zip files of a folder, sorted by name without regard to case. Each file goes into the
 * database or the data group by `isDatabaseArchive`, with a caption "name dne date v time" built
 * from `FileDateTime`. `ListBackups` clears both views and `out`, fills the views with pictures 7
 * and 8, and copies the name lists into `out`. The free-space helpers find the nearest existing
 * folder and format its free bytes.
 */
#include "backup/backuplisting.h"

#include "storage/czechformat.h"
#include "widgets/gridservices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QLocale>
#include <QStorageInfo>

namespace merkant::backup {

bool isDatabaseArchive(const QString &fileName)
{
    // For "z_skl_dtb_3.zip" (15 characters), index 8 holds the 'b'. Names shorter than 7
    // characters count as data archives.
    return fileName.size() >= 7 && fileName.at(fileName.size() - 7).toLower() == QLatin1Char('b');
}

BackupListing listBackupFiles(const QString &folder, const QDateTime &now)
{
    BackupListing out;
    QDir dir(folder);
    const QFileInfoList files = folder.isEmpty()
        ? QFileInfoList()
        : dir.entryInfoList({QStringLiteral("*.zip")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &f : files) {
        // Keeps the window painting during a long listing, while user input waits until the
        // listing ends.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const QDateTime at = FileDateTime(f.absoluteFilePath(), now);
        const QString caption = QStringLiteral("%1 dne %2 v %3").arg(f.fileName(), cz::formatDate(at.date()), cz::formatTime(at.time()));
        if (isDatabaseArchive(f.fileName())) {
            out.list.first << f.fileName();
            out.databaseCaptions << caption;
        } else {
            out.list.second << f.fileName();
            out.dataCaptions << caption;
        }
    }
    out.list.flag = -1;
    return out;
}

void ListBackups(const QString &folder, QListWidget &databaseView, QListWidget &dataView, crc_oth &out,
                 const std::vector<QIcon> &images, const QDateTime &now)
{
    databaseView.clear();
    dataView.clear();
    out = crc_oth{};
    const BackupListing listing = listBackupFiles(folder, now);
    FillIconList(databaseView, listing.databaseCaptions, images, 7);
    FillIconList(dataView, listing.dataCaptions, images, 8);
    out = listing.list;
}

QString freeSpaceText(qint64 freeBytes)
{
    static const char *const units[] = {"B", "KB", "MB", "GB"};
    // For 2048 bytes: 2048/1024 = 2, times 1000 is 2000. That exceeds 1000, so k becomes 1 and the
    // text is "2,000 KB". Negative input is clamped to 0, giving "0,000 B".
    const double value = static_cast<double>(std::max<qint64>(freeBytes, 0) / 1024) * 1000.0;
    int k = 0;
    double limit = 1000.0;
    while (k < 3 && value > limit) {
        ++k;
        limit *= 1000.0;
    }
    double shown = value;
    for (int i = 0; i < k; ++i) shown /= 1000.0;
    // Above 1000 GB the number simply grows: GB is the last unit.
    return QLocale(QLocale::Czech, QLocale::CzechRepublic).toString(shown, 'f', 3) + QLatin1Char(' ')
        + QLatin1String(units[k]);
}

qint64 freeBytes(const QString &folder)
{
    if (folder.isEmpty()) return 0;
    QFileInfo f(folder);
    QString path = f.absoluteFilePath();
    // At the root, `absolutePath` returns the path itself, which ends the climb.
    while (!path.isEmpty() && !QFileInfo(path).exists()) {
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path) break;
        path = parent;
    }
    QStorageInfo storage(path);
    if (!storage.isValid() || !storage.isReady()) return 0;
    return std::max<qint64>(storage.bytesAvailable(), 0);
}

} // namespace merkant::backup
