/*
 * Converts password records between their plain form "flag;password" and the stored form, which is
 * a pwdigest code plus the MD5 digest of that code.
 */
#include "platform/passrecord.h"

#include "platform/pwdigest.h"

namespace merkant {

void DecodePassRecord(const QStringList &lines, QChar separator, crc_oth &out)
{
    // The flag and the first list are reset at the start, so a line that fails to decode leaves an
    // empty first list and flag 0; the second list is never touched.
    out.flag = 0;
    out.first.clear();
    QStringList fields;
    for (const QString &line : lines) {
        if (line.isEmpty()) continue;
        bool ok = false;
        const QString text = pwdigest::CodeToPass(line, &ok);
        if (!ok) return;
        QString current;
        // Fields from all lines are collected into one list. With ';' as the separator, "-1;abc"
        // gives "-1" and "abc", and "a;;b" gives "a", an empty field, and "b".
        for (QChar ch : text) {
            if (ch == separator) {
                fields << current.left(255);
                current.clear();
            } else {
                current += ch;
            }
        }
        // A text that ends in the separator adds no trailing empty field: "a;" gives just "a".
        if (!text.endsWith(separator)) fields << current.left(255);
    }
    out.first = fields;
    out.flag = -1;
}

QString passRecord(bool on, const QString &password)
{
    return (on ? QStringLiteral("-1") : QStringLiteral("0")) + QLatin1Char(';') + password;
}

PassCode encodePassRecord(const QString &record)
{
    PassCode out;
    // The digest is taken over the shortened code, so it matches what is stored.
    out.code = pwdigest::PassToCode(record).left(255);
    out.digest = pwdigest::StringMD5Digest(out.code);
    return out;
}

QString defaultPassCode()
{
    // The record "0;" (option off, no password), kept scrambled as a stored
    // record would be.
    return QStringLiteral("kEw");
}

} // namespace merkant
