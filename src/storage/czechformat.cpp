/*
 * Reads and writes dates, times and numbers in the Czech screen forms, with dotted dates and
 * decimal commas, and in ISO form. Common date shapes are decoded and written digit by digit, and
 * only other shapes reach Qt's format parser. parseCzechNumber turns user text into an exact
 * Currency without passing through double. The text may have a Kč suffix, a sign, thousands
 * grouped by spaces, and a comma or a point.
 */
#include "storage/czechformat.h"

#include <cmath>

namespace merkant::cz {

namespace {

// The number written by the digits t[from, to), or -1 when there are none or
// anything else stands there.
int number(QStringView t, qsizetype from, qsizetype to)
{
    // An empty range also gives -1, so a missing date field makes the QDate invalid.
    if (from >= to) return -1;
    int n = 0;
    for (qsizetype i = from; i < to; ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9') return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

// Dates are read and written for every row and every statement: the common
// forms are handled here directly, the rest by Qt's format parser.
QDate quickDate(QStringView t)
{
    // The yyyy-MM-dd shape is decoded directly; any non-digit gives -1, which QDate rejects.
    if (t.size() == 10 && t[4] == u'-' && t[7] == u'-')
        return QDate(number(t, 0, 4), number(t, 5, 7), number(t, 8, 10));
    const qsizetype first = t.indexOf(u'.');
    const qsizetype second = first < 0 ? -1 : t.indexOf(u'.', first + 1);
    // Accepts one or two day digits, one or two month digits and exactly four year digits, such as
    // points at positions 1 and 3 in an 8-character text; any other shape returns an invalid date,
    // and parseDate then tries Qt's parser.
    if (first < 1 || first > 2 || second - first < 2 || second - first > 3 || t.size() - second != 5) return QDate();
    return QDate(number(t, second + 1, t.size()), number(t, first + 1, second), number(t, 0, first));
}

void putDigits(char16_t *out, int value, int count)
{
    // Writes the last count digits, padded with zeros on the left: 7 with count 2 gives "07".
    for (int i = count - 1; i >= 0; --i, value /= 10) out[i] = static_cast<char16_t>(u'0' + value % 10);
}

} // namespace

QString formatDate(const QDate &date)
{
    if (!date.isValid()) return QString();
    // Years that do not have four digits go through Qt, so they are not cut to four places.
    if (date.year() < 1000 || date.year() > 9999) return date.toString(QString::fromLatin1(kDateFormat));
    char16_t text[10] = {0, 0, u'.', 0, 0, u'.'};
    putDigits(text, date.day(), 2);
    putDigits(text + 3, date.month(), 2);
    putDigits(text + 6, date.year(), 4);
    return QString(reinterpret_cast<const QChar *>(text), 10);
}

QDate parseIsoDate(const QString &text)
{
    if (text.size() == 10 && text[4] == u'-' && text[7] == u'-') {
        const QDate d(number(text, 0, 4), number(text, 5, 7), number(text, 8, 10));
        // An invalid fast result, such as day 31 in a 30-day month, still goes to Qt's ISO parser.
        if (d.isValid()) return d;
    }
    return QDate::fromString(text, Qt::ISODate);
}

QString formatIsoDate(const QDate &date)
{
    if (!date.isValid()) return QString();
    if (date.year() < 1000 || date.year() > 9999) return date.toString(QStringLiteral("yyyy-MM-dd"));
    char16_t text[10] = {0, 0, 0, 0, u'-', 0, 0, u'-'};
    putDigits(text, date.year(), 4);
    putDigits(text + 5, date.month(), 2);
    putDigits(text + 8, date.day(), 2);
    return QString(reinterpret_cast<const QChar *>(text), 10);
}

QString formatTime(const QTime &time)
{
    return time.isValid() ? time.toString(QString::fromLatin1(kTimeFormat)) : QString();
}

QDate parseDate(const QString &text)
{
    const QString t = text.trimmed();
    if (const QDate quick = quickDate(t); quick.isValid()) return quick;
    // A 10-character text with '-' at position 4 that failed the fast path is tried only with the
    // ISO pattern, never with the dotted forms.
    if (t.size() == 10 && t[4] == QChar('-'))
        return QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    QDate d = QDate::fromString(t, QString::fromLatin1(kDateFormat));
    // This fallback accepts dates without leading zeros.
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
    return d;
}

QTime parseTime(const QString &text)
{
    const QString t = text.trimmed();
    QTime tm = QTime::fromString(t, QString::fromLatin1(kTimeFormat));
    if (!tm.isValid())
        tm = QTime::fromString(t, QStringLiteral("H:mm"));
    return tm;
}

QString formatFloat(double value)
{
    // Both 0.0 and -0.0 are written as "0".
    if (value == 0.0)
        return QStringLiteral("0");
    QString s = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (s.contains(QChar('e')) || s.contains(QChar('E'))) {
        // Keep plain positional notation, as the old program wrote it.
        s = QString::number(value, 'f', 10);
        while (s.contains(QChar('.')) && (s.endsWith(QChar('0')) || s.endsWith(QChar('.'))))
            s.chop(1);
    }
    s.replace(QChar('.'), QChar(','));
    return s;
}

QString formatShownFloat(double value)
{
    if (value == 0.0 || !std::isfinite(value))
        return QStringLiteral("0");
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as 0,3.
    QString s = QString::number(value, 'g', 15);
    if (s.contains(QChar('e')) || s.contains(QChar('E')))
        return formatFloat(value);
    s.replace(QChar('.'), QChar(','));
    return s;
}

bool parseFloat(const QString &text, double *out)
{
    QString t = text.trimmed();
    t.remove(QChar(' '));
    t.remove(QChar(0x00A0));
    t.replace(QChar(','), QChar('.'));
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d) || t.isEmpty())
        return false;
    if (out)
        *out = d;
    return true;
}

} // namespace merkant::cz

namespace merkant {

namespace {

bool isGroupSpace(QChar c)
{
    // Normal, no-break and narrow no-break spaces all count as thousands separators.
    return c == QChar(' ') || c == QChar(0x00A0) || c == QChar(0x202F);
}

bool allDigits(QStringView s)
{
    for (QChar c : s)
        if (c < QChar('0') || c > QChar('9')) return false;
    return true;
}

// The integer part: plain digits, or groups of three after a first group of
// one to three, separated by single spaces. Writes the digits without spaces.
bool readIntegerPart(QStringView s, QString *digits)
{
    digits->clear();
    qsizetype groupStart = 0;
    bool grouped = false;
    // The loop runs one step past the end, so the last group is checked when i equals the size.
    for (qsizetype i = 0; i <= s.size(); ++i) {
        if (i < s.size() && !isGroupSpace(s[i])) continue;
        const QStringView group = s.mid(groupStart, i - groupStart);
        if (group.isEmpty() || !allDigits(group)) return false;
        if (i < s.size()) {
            // The first group may have one to three digits and each later group exactly three: "1
            // 234" is accepted, while "1234 567", "1 23" and a double space are refused.
            if (groupStart == 0 ? group.size() > 3 : group.size() != 3) return false;
            grouped = true;
        } else if (grouped && group.size() != 3) {
            return false;
        }
        digits->append(group);
        groupStart = i + 1;
    }
    return true;
}

} // namespace

std::optional<Currency> parseCzechNumber(const QString &text)
{
    QStringView t = QStringView(text).trimmed();
    // A trailing Kč in any letter case is removed, together with the spaces before it.
    if (t.endsWith(u"Kč", Qt::CaseInsensitive)) t = t.chopped(2).trimmed();
    bool negative = false;
    // Both the ASCII hyphen and the Unicode minus sign mark a negative amount.
    if (!t.isEmpty() && (t.front() == QChar('-') || t.front() == QChar(0x2212))) {
        negative = true;
        t = t.mid(1);
    } else if (!t.isEmpty() && t.front() == QChar('+')) {
        t = t.mid(1);
    }
    if (t.isEmpty()) return std::nullopt;

    const qsizetype commas = t.count(QChar(','));
    const qsizetype points = t.count(QChar('.'));
    // Only one decimal separator is allowed, and never a point together with a comma, so a point
    // is never read as a thousands separator.
    if (commas > 1 || points > 1 || (commas == 1 && points == 1)) return std::nullopt;
    const qsizetype sep = commas == 1 ? t.indexOf(QChar(',')) : t.indexOf(QChar('.'));
    const QStringView intText = sep < 0 ? t : t.left(sep);
    const QStringView fracText = sep < 0 ? QStringView() : t.mid(sep + 1);
    // A lone separator is refused, but ",5" and "5," are accepted as 0.5 and 5.
    if (intText.isEmpty() && fracText.isEmpty()) return std::nullopt;
    QString digits;
    if (!intText.isEmpty() && !readIntegerPart(intText, &digits)) return std::nullopt;
    if (!allDigits(fracText)) return std::nullopt;

    while (digits.size() > 1 && digits.front() == QChar('0')) digits.remove(0, 1);
    // 922 337 203 685 477 is the largest whole amount a Currency holds.
    if (digits.size() > 15) return std::nullopt;
    // With at most 15 digits, toLongLong cannot overflow; the 128-bit raw keeps the scaled value,
    // and the range check below refuses anything past the Currency limits.
    __int128 raw = digits.isEmpty() ? 0 : digits.toLongLong();
    raw *= 10000;
    std::int64_t frac = 0;
    for (qsizetype i = 0; i < 4; ++i)
        frac = frac * 10 + (i < fracText.size() ? fracText[i].unicode() - '0' : 0);
    // Decimals after the fourth are dropped, and only the fifth rounds, half up: ",12345" gives
    // raw 1235.
    if (fracText.size() > 4 && fracText[4] >= QChar('5')) ++frac;
    raw += frac;
    // The sign is applied after the magnitude, so the magnitude of INT64_MIN still fits when
    // negated.
    if (negative) raw = -raw;
    if (raw > INT64_MAX || raw < INT64_MIN) return std::nullopt;
    return Currency::fromRaw(static_cast<std::int64_t>(raw));
}

} // namespace merkant
