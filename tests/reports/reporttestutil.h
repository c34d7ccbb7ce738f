#pragma once

#include "support/testapp.h"

#include "storage/resultset.h"

#include <QApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <string>

namespace merkant::test {

// Rows as a print query would hand them over.
inline ResultSet makeRows(const QStringList &fields, const std::vector<std::vector<QVariant>> &rows)
{
    std::vector<ResultField> f;
    for (const QString &name : fields) f.push_back({name, ColType::Unknown});
    return ResultSet(std::move(f), rows);
}

// The text of a PDF as `pdftotext -layout` gives it, the no-break spaces of
// the thousands made plain so expectations can be written with a space.
// Pages are separated by form feeds.
inline QString pdfText(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), file,
                                          QStringLiteral("-")});
    p.waitForFinished(60000);
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    text.replace(QChar(0x00A0), u' ');
    return text;
}

// Pages of pdfText (the empty tail after the last form feed dropped).
inline QStringList pdfPages(const QString &text)
{
    QStringList pages = text.split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// The line of `text` that contains `needle`, simplified (runs of spaces made
// one), as UTF-8 so that failures print readably. pdftotext drops the narrow
// space before a percent sign now and then, so " %" is always written "%".
inline std::string lineWith(const QString &text, const QString &needle)
{
    for (const QString &line : text.split(u'\n'))
        if (line.contains(needle)) return line.simplified().replace(QLatin1String(" %"), QLatin1String("%")).toStdString();
    return std::string();
}

inline bool contains(const std::string &haystack, const char *needle) { return haystack.find(needle) != std::string::npos; }

} // namespace merkant::test
