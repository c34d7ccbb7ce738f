#pragma once

#include <QString>

namespace merkant::pwdigest {

// Scrambles a password record into a code that can be stored as a registry
// string: printable ASCII only, so it never holds a zero character.
QString PassToCode(const QString &plain);
// The inverse of PassToCode. A text that is not such a code gives an empty
// result and *ok = false.
QString CodeToPass(const QString &code, bool *ok = nullptr);
// A deterministic digest text of the text (MD5 of its UTF-8, upper-case hex).
QString StringMD5Digest(const QString &text);

} // namespace merkant::pwdigest
