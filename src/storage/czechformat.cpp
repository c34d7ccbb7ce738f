#include "storage/czechformat.h"

#include <cmath>

namespace merkant::cz {

QString formatDate(const QDate &date)
{
    return date.isValid() ? date.toString(QString::fromLatin1(kDateFormat)) : QString();
}

QString formatTime(const QTime &time)
{
    return time.isValid() ? time.toString(QString::fromLatin1(kTimeFormat)) : QString();
}

QDate parseDate(const QString &text)
{
    const QString t = text.trimmed();
    if (t.size() == 10 && t[4] == QChar('-'))
        return QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    QDate d = QDate::fromString(t, QString::fromLatin1(kDateFormat));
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
