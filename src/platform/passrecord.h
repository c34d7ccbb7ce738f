#pragma once

#include "platform/crcoth.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace merkant {

// Decodes stored password records (each line a pwdigest code) and splits the
// decoded texts at the separator into the first list of `out`, each field cut
// to 255 characters. The flag is -1 on success; a line that is no code leaves
// it 0.
void DecodePassRecord(const QStringList &lines, QChar separator, crc_oth &out);

// Asks for the entry password; false when the user cancelled.
using AskPassword = std::function<bool(QString *typed)>;

// The password record as stored: flag "-1" (on) or "0" (off), ";", password.
QString passRecord(bool on, const QString &password);

// The stored form of a record: the scrambled code (at most 255 characters)
// and the digest of that code that guards it.
struct PassCode {
    QString code;
    QString digest;
};
PassCode encodePassRecord(const QString &record);

// The longest password whose record still fits a code of 255 characters,
// whatever characters it holds.
inline constexpr int kMaxPasswordLength = 60;

// The code used when no record is stored: it decodes to the option off and
// no password, so a missing record never shows a password nobody knows.
QString defaultPassCode();

} // namespace merkant
