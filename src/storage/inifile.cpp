/*
 * Reads and writes INI settings files in the Windows-1250 code page. Every call loads and parses
 * the whole file into lines that keep their raw bytes, each tagged with the index of the header
 * line above it. Reads search that list; writes edit it and save every line back through QSaveFile
 * with CRLF endings, so comments, blank lines, unknown lines and key order survive. Section and
 * key names compare case-insensitively, and the first matching key wins. Writes check every entry
 * before touching the file, so a batch is written whole or not at all.
 */
#include "storage/inifile.h"

#include "storage/cp1250.h"
#include "storage/czechformat.h"
#include "storage/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>
#include <vector>

namespace merkant {

namespace {

struct Line {
    enum Kind { Other, Header, Key };
    // Only raw is written back, so a line that no write touches is saved byte for byte.
    QByteArray raw;     // the line as on disk, without its line end
    Kind kind = Other;
    QString name;       // section name of a header, key name of a key line
    QString value;      // value of a key line
    // Lines before the first header hold -1. The index is a position in Content::lines, so
    // inserting a line must shift the indexes after it.
    int section = -1;   // index of the header line the line belongs to
};

struct Content {
    // A missing file stays readable and empty, so reads return defaults and the first write
    // creates the file.
    bool readable = true;     // false: the file exists but could not be read
    std::vector<Line> lines;
};

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

std::vector<QByteArray> splitLines(const QByteArray &data)
{
    std::vector<QByteArray> out;
    qsizetype start = 0;
    const qsizetype n = data.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = data[i];
        // CRLF, a lone CR and a lone LF each end a line, so "a\r\nb\rc\n" gives "a", "b" and "c".
        // A final line without an ending is kept, and an ending at the very end adds no empty
        // line.
        if (c != '\r' && c != '\n')
            continue;
        out.push_back(data.mid(start, i - start));
        if (c == '\r' && i + 1 < n && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        out.push_back(data.mid(start));
    return out;
}

Content load(const QString &path)
{
    Content content;
    const QFileInfo info(path);
    if (!info.exists())
        return content;
    QFile file(path);
    // A directory or a read error marks the content unreadable, so writes refuse to replace a file
    // they could not read.
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        content.readable = false;
        return content;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        content.readable = false;
        return content;
    }

    int section = -1;
    for (QByteArray &raw : splitLines(data)) {
        Line line;
        line.raw = std::move(raw);
        // Lines are decoded only to classify them, and their surrounding spaces are ignored.
        const QString text = cp1250::decode(line.raw).trimmed();
        if (text.startsWith(QChar('['))) {
            const qsizetype close = text.indexOf(QChar(']'));
            // A line that starts with '[' but has no ']' stays Other and does not start a section.
            if (close > 0) {
                line.kind = Line::Header;
                line.name = text.mid(1, close - 1).trimmed();
                section = static_cast<int>(content.lines.size());
            }
        } else if (section >= 0 && !text.startsWith(QChar(';'))) {
            const qsizetype eq = text.indexOf(QChar('='));
            if (eq > 0) {
                line.kind = Line::Key;
                line.name = text.left(eq).trimmed();
                line.value = text.mid(eq + 1).trimmed();
            }
        }
        // Every line records the current header index, and a header points to itself.
        line.section = section;
        content.lines.push_back(std::move(line));
    }
    return content;
}

bool inSection(const Content &c, const Line &line, const QString &section)
{
    // Follows the line's header index and compares that header's name, so two headers with the
    // same name act as one section.
    return line.section >= 0 && sameName(c.lines[static_cast<std::size_t>(line.section)].name, section);
}

const Line *findKey(const Content &c, const QString &section, const QString &key)
{
    for (const Line &line : c.lines) {
        if (line.kind == Line::Key && sameName(line.name, key) && inSection(c, line, section))
            return &line;
    }
    return nullptr;
}

bool hasLineBreak(const QString &s)
{
    return s.contains(QChar('\r')) || s.contains(QChar('\n'));
}

bool validSection(const QString &s)
{
    // Names must already be trimmed, because load trims what it reads, and must hold nothing that
    // would end or misread the line. For example, "Tisk " and "a]b" are refused.
    return !s.isEmpty() && s.trimmed() == s && !s.contains(QChar(']')) && !hasLineBreak(s)
        && cp1250::canEncode(s);
}

bool validKey(const QString &s)
{
    return !s.isEmpty() && s.trimmed() == s && !s.contains(QChar('=')) && !hasLineBreak(s)
        && !s.startsWith(QChar(';')) && !s.startsWith(QChar('[')) && cp1250::canEncode(s);
}

// Changes the key's first occurrence in the section, or adds it to the
// section's first occurrence, or adds the section at the end.
void setKey(Content &c, const QString &section, const QString &key, const QString &value)
{
    for (Line &line : c.lines) {
        if (line.kind == Line::Key && sameName(line.name, key) && inSection(c, line, section)) {
            // The key keeps the spelling already in the file, and the rest of the line is
            // replaced. value is trimmed because that is what load would read back from raw.
            line.raw = cp1250::encode(line.name + QChar('=') + value);
            line.value = value.trimmed();
            return;
        }
    }

    Line keyLine;
    keyLine.kind = Line::Key;
    keyLine.name = key;
    keyLine.value = value.trimmed();
    keyLine.raw = cp1250::encode(key + QChar('=') + value);

    int header = -1;
    // Only the first header with this name receives new keys.
    for (std::size_t i = 0; i < c.lines.size() && header < 0; ++i) {
        if (c.lines[i].kind == Line::Header && sameName(c.lines[i].name, section))
            header = static_cast<int>(i);
    }
    if (header >= 0) {
        // After the section's last non-blank line, so a blank line that
        // separates it from the next section stays where it is.
        std::size_t insertAt = static_cast<std::size_t>(header) + 1;
        // Walks the section's own lines, leaving insertAt just after the last non-blank one. With
        // the header at 3, a key at 4 and a blank line at 5, the new key goes to 5.
        for (std::size_t i = insertAt; i < c.lines.size() && c.lines[i].section == header; ++i) {
            if (!c.lines[i].raw.trimmed().isEmpty())
                insertAt = i + 1;
        }
        keyLine.section = header;
        // Lines after the insertion point move by one; so do their header indexes.
        for (Line &line : c.lines) {
            // The new key's own header index is below insertAt, so it keeps its value.
            if (line.section >= static_cast<int>(insertAt))
                ++line.section;
        }
        c.lines.insert(c.lines.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(keyLine));
        return;
    }

    // A blank line goes before a new section unless the file already ends with one, and it belongs
    // to the previous section.
    if (!c.lines.empty() && !c.lines.back().raw.trimmed().isEmpty()) {
        Line blank;
        blank.section = c.lines.back().section;
        c.lines.push_back(std::move(blank));
    }
    Line headerLine;
    headerLine.kind = Line::Header;
    headerLine.name = section;
    headerLine.raw = cp1250::encode(QChar('[') + section + QChar(']'));
    // The new header's index is the position it takes when pushed, which is the current size.
    headerLine.section = static_cast<int>(c.lines.size());
    keyLine.section = headerLine.section;
    c.lines.push_back(std::move(headerLine));
    c.lines.push_back(std::move(keyLine));
}

} // namespace

IniFile::IniFile(const QString &path) : m_path(path) {}

QString IniFile::path() const { return resolvePath(m_path); }

bool IniFile::contains(const QString &section, const QString &key) const
{
    // The file is read on every call, so another writer's change is seen at once; a missing or
    // unreadable file has no keys.
    const Content c = load(path());
    return findKey(c, section, key) != nullptr;
}

QStringList IniFile::keys(const QString &section) const
{
    const Content c = load(path());
    QStringList out;
    for (const Line &line : c.lines) {
        if (line.kind != Line::Key || !inSection(c, line, section))
            continue;
        // Each key is listed once, in order of first appearance, even if it repeats in the same or
        // another same-named section.
        bool seen = false;
        for (const QString &k : out)
            seen = seen || sameName(k, line.name);
        if (!seen)
            out << line.name;
    }
    return out;
}

QString IniFile::readString(const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    const Content c = load(path());
    const Line *line = findKey(c, section, key);
    return line ? line->value : defaultValue;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    bool ok = false;
    // Any whole number toInt reads counts: "2" or "-1" gives true and "0" gives false, while "yes"
    // or an empty value gives the default.
    const int v = readString(section, key).toInt(&ok);
    return ok ? v != 0 : defaultValue;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    bool ok = false;
    const int v = readString(section, key).toInt(&ok);
    return ok ? v : defaultValue;
}

double IniFile::readFloat(const QString &section, const QString &key, double defaultValue) const
{
    double v = 0;
    return cz::parseFloat(readString(section, key), &v) ? v : defaultValue;
}

QDate IniFile::readDate(const QString &section, const QString &key, const QDate &defaultValue) const
{
    const QDate d = cz::parseDate(readString(section, key));
    return d.isValid() ? d : defaultValue;
}

QTime IniFile::readTime(const QString &section, const QString &key, const QTime &defaultValue) const
{
    const QTime t = cz::parseTime(readString(section, key));
    return t.isValid() ? t : defaultValue;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    return writeStrings(section, {{key, value}});
}

bool IniFile::writeStrings(const QString &section, const QList<std::pair<QString, QString>> &values)
{
    QList<IniEntry> entries;
    for (const auto &[key, value] : values)
        entries.append({section, key, value});
    return writeEntries(entries);
}

bool IniFile::writeEntries(const QList<IniEntry> &entries, int *failed)
{
    // failed receives the index of the first invalid entry, or -1 when the file could not be read
    // or saved; it is left unchanged on success.
    const auto fail = [failed](int index) {
        if (failed)
            *failed = index;
        return false;
    };
    for (int i = 0; i < entries.size(); ++i) {
        const IniEntry &e = entries[i];
        // All entries are checked before the file is loaded, so one bad entry means none is
        // written.
        if (!validSection(e.section) || !validKey(e.key) || hasLineBreak(e.value) || !cp1250::canEncode(e.value))
            return fail(i);
    }

    const QString file = path();
    Content c = load(file);
    // An existing file that could not be read is never replaced by one holding only the new keys.
    if (!c.readable)
        return fail(-1);

    // Entries are applied in order, so a key given twice ends with its last value.
    for (const IniEntry &e : entries)
        setKey(c, e.section, e.key, e.value);

    QByteArray data;
    for (const Line &line : c.lines) {
        data += line.raw;
        // Every line is written with CRLF, whatever endings the file had.
        data += "\r\n";
    }

    const QFileInfo info(file);
    if (!QDir().mkpath(info.absolutePath()))
        return fail(-1);
    QSaveFile save(file);
    if (!save.open(QIODevice::WriteOnly))
        return fail(-1);
    // A short write is cancelled, and the old file stays in place; commit replaces the file only
    // after everything was written.
    if (save.write(data) != data.size()) {
        save.cancelWriting();
        return fail(-1);
    }
    return save.commit() || fail(-1);
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeFloat(const QString &section, const QString &key, double value)
{
    // NaN and infinities are refused before the file is touched.
    if (!std::isfinite(value))
        return false;
    return writeString(section, key, cz::formatFloat(value));
}

bool IniFile::writeDate(const QString &section, const QString &key, const QDate &value)
{
    if (!value.isValid())
        return false;
    // Stored as dd.MM.yyyy, the form readDate reads back through parseDate.
    return writeString(section, key, cz::formatDate(value));
}

bool IniFile::writeTime(const QString &section, const QString &key, const QTime &value)
{
    if (!value.isValid())
        return false;
    return writeString(section, key, cz::formatTime(value));
}

} // namespace merkant
