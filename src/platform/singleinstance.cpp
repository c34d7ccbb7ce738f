/*
 * Turns the program folder into a lock file path in the temp directory and takes a QLockFile
 * there, so only one process per folder holds it.
 */
#include "platform/singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace merkant {

SingleInstance::SingleInstance(const QString &programFolder)
{
    QString folder = QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath());
#ifdef Q_OS_WIN
    // Windows paths ignore case, so "C:\Merkant" and "c:\merkant" must give the same lock.
    folder = folder.toLower();
#endif
    const QByteArray id = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    m_path = QDir::tempPath() + QStringLiteral("/merkant-") + QString::fromLatin1(id) + QStringLiteral(".lock");
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim()
{
    // A repeated claim keeps the lock already held.
    if (m_lock && m_lock->isLocked()) return true;
    m_lock = std::make_unique<QLockFile>(m_path);
    // Only a dead holder makes the lock stale; a live one never times out.
    m_lock->setStaleLockTime(0);
    // A wait of 0 tries once and returns at once.
    return m_lock->tryLock(0);
}

} // namespace merkant
