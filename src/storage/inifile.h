#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <utility>

namespace merkant {

// One value for IniFile::writeEntries.
struct IniEntry {
    QString section;
    QString key;
    QString value;
};

// One Windows INI file: "[section]" headers followed by "key=value" lines, in
// Windows-1250 with CR LF line ends. Section and key names match without
// regard to case, so "Setup" and "setup" are one section.
//
// Nothing is cached: every read opens, reads and closes the file, and every
// write rewrites it at once through a temporary file that replaces the old
// one, so a crash never leaves half a file. Writers change or add the one key
// and leave every other line (comments, unknown keys, other sections) as it
// was; they never delete keys or sections.
//
// A missing or unreadable file reads as empty, so every read gives its default.
// Lines that are not a header or a key (no '=', junk, keys before the first
// header) are skipped when reading and kept when writing.
class IniFile {
public:
    // The path may be written the Windows way ("data\Setup.ini"); it is mapped
    // onto the file system case-insensitively at each use.
    explicit IniFile(const QString &path);

    // The path on this file system, as it resolves now.
    QString path() const;

    bool contains(const QString &section, const QString &key) const;
    // Keys of a section in file order (first spelling of each), empty when none.
    QStringList keys(const QString &section) const;

    // Value with surrounding blanks removed; the default when the key is missing.
    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue = QString()) const;
    // Integer text, non-zero is true; missing or non-numeric gives the default.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // Accepts a decimal comma or point.
    double readFloat(const QString &section, const QString &key, double defaultValue) const;
    QDate readDate(const QString &section, const QString &key, const QDate &defaultValue) const;
    QTime readTime(const QString &section, const QString &key, const QTime &defaultValue) const;

    // Each writer returns false and leaves the file untouched when the value
    // cannot be stored faithfully: a section or key name that would break the
    // line format, a value with a line break or a character Windows-1250 lacks,
    // a non-finite number or an invalid date or time, or a file that exists but
    // cannot be read (rewriting it would lose its other keys) or written.
    // The folder of the file is created when missing.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeBool(const QString &section, const QString &key, bool value);        // "1" / "0"
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeFloat(const QString &section, const QString &key, double value);     // "150", "20,5"
    bool writeDate(const QString &section, const QString &key, const QDate &value); // dd.MM.yyyy
    bool writeTime(const QString &section, const QString &key, const QTime &value); // H:mm:ss
    // Several keys of one section in one rewrite: all are stored or none.
    bool writeStrings(const QString &section, const QList<std::pair<QString, QString>> &values);
    // Keys of any sections in one rewrite: all are stored or none. When one
    // entry cannot be stored, *failed is its index; when the file itself
    // cannot be read or written, *failed is -1.
    bool writeEntries(const QList<IniEntry> &entries, int *failed = nullptr);

private:
    QString m_path;
};

} // namespace merkant
