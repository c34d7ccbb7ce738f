/*
 * Backs RegistryKey with QSettings. An empty file name opens the per-user native store for the
 * organisation and application constants; any other name opens that file in INI format. Each
 * method opens a fresh QSettings through open(), so m_file is the only state kept between calls.
 * Writing creates the key first, while reading and removing treat a missing key as having no
 * values.
 */
#include "platform/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <memory>

namespace merkant {

namespace {

constexpr const char *kOrganisation = "Tarvik";
constexpr const char *kApplication = "Skl";
constexpr const char *kMarker = "KeyCreated";   // lets an empty key exist on file-backed stores

std::unique_ptr<QSettings> open(const QString &file)
{
    if (!file.isEmpty()) return std::make_unique<QSettings>(file, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(kOrganisation),
                                       QString::fromLatin1(kApplication));
}

} // namespace

RegistryKey::RegistryKey(const QString &file) : m_file(file) {}

QString RegistryKey::location() const { return open(m_file)->fileName(); }

bool RegistryKey::exists() const
{
#ifdef Q_OS_WIN
    // On Windows the real key lives in the registry, where the settings path is not a file, so
    // existence is read from the parent key's subkeys, ignoring case.
    if (m_file.isEmpty()) {
        QSettings parent(QStringLiteral("HKEY_CURRENT_USER\\Software\\Tarvik"), QSettings::NativeFormat);
        return parent.childGroups().contains(QString::fromLatin1(kApplication), Qt::CaseInsensitive);
    }
#endif
    // For file-backed stores, the key exists exactly when its file does.
    return QFileInfo::exists(open(m_file)->fileName());
}

bool RegistryKey::create() const
{
    if (exists()) return true;
    auto s = open(m_file);
    // The store's folder is made before the first sync writes the file; success is judged by the
    // status after sync.
    QDir().mkpath(QFileInfo(s->fileName()).absolutePath());
    s->setValue(QString::fromLatin1(kMarker), QString());
    s->sync();
    return s->status() == QSettings::NoError;
}

std::optional<QString> RegistryKey::readString(const QString &name) const
{
    if (!exists()) return std::nullopt;
    auto s = open(m_file);
    // A missing value gives nullopt, while a value that is present but empty gives an empty
    // string.
    if (!s->contains(name)) return std::nullopt;
    return s->value(name).toString();
}

bool RegistryKey::writeString(const QString &name, const QString &value) const
{
    if (!create()) return false;
    auto s = open(m_file);
    s->setValue(name, value);
    s->sync();
    return s->status() == QSettings::NoError;
}

bool RegistryKey::removeValue(const QString &name) const
{
    // A missing key counts as success without opening the store.
    if (!exists()) return true;
    auto s = open(m_file);
    s->remove(name);
    s->sync();
    return s->status() == QSettings::NoError;
}

bool RegistryKey::remove() const
{
    auto s = open(m_file);
    s->clear();
    s->sync();
#ifdef Q_OS_WIN
    // For the real registry key, only the values are cleared, and true is returned whatever the
    // sync status.
    if (m_file.isEmpty()) return true;
#endif
    const QString f = s->fileName();
    // The settings object is released before its file is deleted; the result is true when the file
    // is gone afterwards, including when it never existed.
    s.reset();
    return !QFileInfo::exists(f) || QFile::remove(f);
}

} // namespace merkant
