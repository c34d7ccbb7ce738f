#pragma once

#include <QString>
#include <optional>

namespace merkant {

// The per-user key "\Software\Tarvik\Skl" that holds the settings password
// (string values PrPs and PrKn). On Windows it is the real registry under
// HKEY_CURRENT_USER; elsewhere a per-user file in Qt's native format for the
// organisation "Tarvik" and application "Skl". Tests hand in their own file.
class RegistryKey {
public:
    // Empty `file`: the user's real key. Otherwise that file stands for the key.
    explicit RegistryKey(const QString &file = QString());

    // Whether the key exists at all.
    bool exists() const;
    // Creates "\Software\Tarvik" and "\Software\Tarvik\Skl" when missing.
    bool create() const;
    // A string value; nullopt when the key or the value is missing.
    std::optional<QString> readString(const QString &name) const;
    bool writeString(const QString &name, const QString &value) const;
    // Removes one value; true when it is gone (or never was there).
    bool removeValue(const QString &name) const;
    // Removes the whole key (for support and tests).
    bool remove() const;

    QString location() const;

private:
    QString m_file;
};

} // namespace merkant
