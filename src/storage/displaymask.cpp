/*
 * Formats a number through a mask by splitting the mask into sections at semicolons outside
 * quotes, then reading each section into a prefix, a number pattern and a suffix. The value
 * becomes decimal digit strings at the section's largest decimal count and is rounded by hand on
 * those digits. Trailing optional zeros are then dropped, integer digits are padded and grouped,
 * and the section's literals are wrapped around the result. The negative and zero sections are
 * used only when present and non-empty, and digits that round to all zeros never get a minus.
 */
#include "storage/displaymask.h"

#include <QStringList>

#include <charconv>
#include <cmath>

namespace merkant {

namespace {

// One mask section read left to right: literal text before the first pattern character, literal
// text after the number, and the digit counts the pattern asks for.
struct Section {
    QString prefix;
    QString suffix;
    int intMin = 0;          // forced integer digits
    int decRequired = 0;     // forced decimals
    int decMax = 0;          // forced + optional decimals
    bool grouping = false;
    // False for a section with no pattern character; such a section prints only its prefix.
    bool hasNumber = false;
};

bool isPatternChar(QChar c)
{
    return c == u'0' || c == u'#' || c == u',' || c == u'.';
}

// Splits at ';' outside quotes.
QStringList splitSections(const QString &mask)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            // Quote characters are kept here; parseSection strips them later.
            if (c == quote) quote = QChar();
            cur += c;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            cur += c;
        } else if (c == u';') {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last piece is added even when empty, so "0;" yields two sections, the second one empty.
    out << cur;
    return out;
}

Section parseSection(const QString &text)
{
    Section s;
    // Text goes to the prefix until the first pattern character, then to the suffix.
    QString *literal = &s.prefix;
    bool afterPoint = false;
    QChar quote;
    for (QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            else *literal += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            continue;
        }
        // Once the suffix has begun, pattern characters are plain text.
        if (isPatternChar(c) && literal == &s.prefix) {
            s.hasNumber = true;
            // A ',' only switches grouping on; its place in the pattern does not matter.
            if (c == u',') {
                s.grouping = true;
            } else if (c == u'.') {
                afterPoint = true;
            } else if (afterPoint) {
                ++s.decMax;
                // decRequired is the position of the last '0' after the point: "0.0#" gives
                // decRequired 1 and decMax 2, while "0.#0" gives 2 and 2.
                if (c == u'0') s.decRequired = s.decMax;
            } else if (c == u'0') {
                // A '#' before the point adds nothing: integer digits are never cut off, only
                // padded up to intMin.
                ++s.intMin;
            }
            continue;
        }
        // The first unquoted non-pattern character after the number starts the suffix.
        if (s.hasNumber) literal = &s.suffix;
        *literal += c;
    }
    return s;
}

// Decimal digits of |value| rounded half away from zero to `decimals` places.
void roundedDigits(double value, int decimals, QString *intPart, QString *fracPart)
{
    char buf[400];
    // The buffer is large enough for the fixed form of any finite double, the longest being a few
    // hundred characters. The sign is already dropped by fabs.
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
    QString text = QString::fromLatin1(buf, static_cast<int>(res.ptr - buf));
    qsizetype dot = text.indexOf(u'.');
    QString ip = dot < 0 ? text : text.left(dot);
    QString fp = dot < 0 ? QString() : text.mid(dot + 1);
    // Only the first dropped digit decides. At 2 decimals, "2.675" looks at '5' and rounds up,
    // while "2.6749" looks at '4' and keeps 2.67.
    bool roundUp = fp.size() > decimals && fp.at(decimals) >= u'5';
    fp = fp.left(decimals);
    while (fp.size() < decimals) fp += u'0';
    // Adds one to the last kept digit, carrying through nines across the point. For 9.995 at 2
    // decimals, "999" turns into "000", gains a leading '1', and splits into "10" and "00".
    if (roundUp) {
        QString all = ip + fp;
        int i = static_cast<int>(all.size()) - 1;
        for (; i >= 0; --i) {
            if (all[i] == u'9') {
                all[i] = u'0';
            } else {
                all[i] = QChar(all[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) all.prepend(u'1');
        ip = all.left(all.size() - decimals);
        fp = all.right(decimals);
    }
    *intPart = ip;
    *fracPart = fp;
}

bool allZero(const QString &digits)
{
    for (QChar c : digits)
        if (c != u'0') return false;
    return true;
}

QString applySection(const Section &s, const QString &ipIn, const QString &fpIn, bool minus)
{
    if (!s.hasNumber) return s.prefix;
    QString ip = ipIn;
    while (ip.size() > 1 && ip.startsWith(u'0')) ip.remove(0, 1);
    // A lone zero is dropped when no integer digit is forced, so mask ".00" writes 0.5 as ",50".
    if (ip == QLatin1String("0") && s.intMin == 0) ip.clear();
    while (ip.size() < s.intMin) ip.prepend(u'0');
    // 1234567 becomes "1 234 567" with no-break spaces: a separator goes before each digit whose
    // count of digits up to the end is a multiple of three.
    if (s.grouping && ip.size() > 3) {
        QString grouped;
        const qsizetype n = ip.size();
        for (qsizetype i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0) grouped += kThousandsSeparator;
            grouped += ip[i];
        }
        ip = grouped;
    }
    QString fp = fpIn;
    while (fp.size() > s.decRequired && fp.endsWith(u'0')) fp.chop(1);
    QString out = s.prefix;
    // The minus goes after the prefix and before the digits.
    if (minus) out += u'-';
    out += ip;
    if (!fp.isEmpty()) out += u',' + fp;
    out += s.suffix;
    return out;
}

} // namespace

QString formatMask(double value, const QString &mask)
{
    // NaN and infinities print as an empty string.
    if (std::isnan(value) || std::isinf(value)) return QString();
    const QStringList texts = splitSections(mask);
    Section pos = parseSection(texts.value(0));
    const bool hasNeg = texts.size() >= 2 && !texts.at(1).isEmpty();
    const bool hasZero = texts.size() >= 3 && !texts.at(2).isEmpty();

    QString ip, fp;
    // A value that rounds to zero at the negative section's decimals falls through. With
    // "0.00;(0.00)", -0.004 gives all-zero digits and ends as "0,00" from the positive section.
    if (value < 0 && hasNeg) {
        Section neg = parseSection(texts.at(1));
        roundedDigits(value, neg.decMax, &ip, &fp);
        if (!(allZero(ip) && allZero(fp))) return applySection(neg, ip, fp, false);
    }
    roundedDigits(value, pos.decMax, &ip, &fp);
    const bool zero = allZero(ip) && allZero(fp);
    if (zero && hasZero) {
        Section z = parseSection(texts.at(2));
        // The zero section is formatted from 0.0, so its digits are zeros at its own decimal
        // count.
        roundedDigits(0.0, z.decMax, &ip, &fp);
        return applySection(z, ip, fp, false);
    }
    return applySection(pos, ip, fp, value < 0 && !zero);
}

} // namespace merkant
