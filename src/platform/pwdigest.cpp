#include "platform/pwdigest.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace merkant::pwdigest {

namespace {

// Each byte is mixed with a key stream and with the previous code byte, so a
// change anywhere alters the rest of the code. Base64 then keeps it printable.
constexpr quint32 kSeed = 0x5a17c3e9u;

quint8 keyByte(quint32 &state)
{
    state = state * 1103515245u + 12345u;
    return static_cast<quint8>(state >> 16);
}

} // namespace

QString PassToCode(const QString &plain)
{
    const QByteArray bytes = plain.toUtf8();
    QByteArray out(bytes.size(), '\0');
    quint32 state = kSeed;
    quint8 previous = 0xa5;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const quint8 c = static_cast<quint8>(bytes[i]) ^ keyByte(state) ^ previous;
        out[i] = static_cast<char>(c);
        previous = c;
    }
    return QString::fromLatin1(out.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString CodeToPass(const QString &code, bool *ok)
{
    if (ok) *ok = false;
    for (QChar ch : code) {
        const bool valid = (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9') ||
                           ch == u'-' || ch == u'_';
        if (!valid) return QString();
    }
    const auto decoded = QByteArray::fromBase64Encoding(
        code.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return QString();
    const QByteArray &bytes = *decoded;
    QByteArray out(bytes.size(), '\0');
    quint32 state = kSeed;
    quint8 previous = 0xa5;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const quint8 c = static_cast<quint8>(bytes[i]);
        out[i] = static_cast<char>(c ^ keyByte(state) ^ previous);
        previous = c;
    }
    const QString text = QString::fromUtf8(out);
    if (text.toUtf8() != out) return QString();   // not valid UTF-8: not one of our codes
    if (ok) *ok = true;
    return text;
}

QString StringMD5Digest(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

} // namespace merkant::pwdigest
