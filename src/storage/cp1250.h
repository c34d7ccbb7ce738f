#pragma once

#include <QByteArray>
#include <QString>

namespace merkant::cp1250 {

// The Czech Windows code page, which the settings files and the old program's
// texts use. Bytes 0x00-0x7F are ASCII. The five bytes the code page leaves
// unassigned (0x81, 0x83, 0x88, 0x90, 0x98) map to the C1 control characters
// of the same number, so any file decodes and encodes back byte for byte.
QString decode(const QByteArray &bytes);

// Encodes text; a character the code page cannot hold becomes '?' and makes
// *ok false (when given), so callers can refuse to store a damaged value.
QByteArray encode(const QString &text, bool *ok = nullptr);

// True when every character of text has a byte in the code page.
bool canEncode(const QString &text);

} // namespace merkant::cp1250
