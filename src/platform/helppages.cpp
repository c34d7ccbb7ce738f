/*
 * Writes and locates the program's HTML help in a help folder below the program folder. kTopics
 * maps each topic number to the title of its screen. ensure() writes a page through page() only
 * when its file is missing, so a page already on disk is never overwritten. Asking for a topic
 * first builds the contents page, which also writes every topic page, and then returns the
 * requested topic's path; an unknown number falls back to the contents page.
 */
#include "platform/helppages.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <array>
#include <utility>

namespace merkant {

namespace {

// There are twenty topics in ascending order with gaps: 7, 25, 27 and 28 have no entry, so
// topicTitle() gives an empty title for them and topicPage() returns the contents page instead.
constexpr std::array<std::pair<int, const char *>, 20> kTopics{{
    {6, "Skladový systém – hlavní okno"},
    {8, "Pevné prodejní ceny"},
    {9, "Sklady položek a výrobků"},
    {10, "Skladové skupiny"},
    {11, "Dodavatelé zboží"},
    {12, "Zálohování dat"},
    {13, "Podstav a nadstav zásob"},
    {14, "Obnova skladu ze zálohy"},
    {15, "Příjem zboží do skladu"},
    {16, "Prodej ze skladů"},
    {17, "Inventura skladu"},
    {18, "Funkce zaměstnanců"},
    {19, "Zaměstnanci"},
    {20, "Přijaté položky v období"},
    {21, "Prodané položky v období"},
    {22, "Příjemka – historie"},
    {23, "Prodejka – historie"},
    {24, "Inventura – historie"},
    {26, "Kalendář a kalkulačka"},
    {29, "Nastavení"},
}};

QString page(const QString &title, const QString &body)
{
    // The title is HTML-escaped for both the title element and the heading; the body goes in as
    // given, so callers escape their own text.
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"cs\"><head><meta charset=\"utf-8\"><title>") + title.toHtmlEscaped() +
           QStringLiteral("</title></head>\n<body><h1>") + title.toHtmlEscaped() + QStringLiteral("</h1>\n") + body +
           QStringLiteral("\n</body></html>\n");
}

} // namespace

HelpPages::HelpPages(const QString &programFolder)
    : m_folder(QDir(programFolder).filePath(QStringLiteral("help")))
{
}

QString HelpPages::topicTitle(int topic)
{
    for (const auto &[number, title] : kTopics)
        if (number == topic) return QString::fromUtf8(title);
    return QString();
}

QString HelpPages::ensure(const QString &fileName, const QString &title, const QString &body) const
{
    const QString path = QDir(m_folder).filePath(fileName);
    // An existing file is returned as it is, whatever it contains.
    if (QFile::exists(path)) return path;
    QDir().mkpath(m_folder);
    // QSaveFile writes to a temporary file and replaces the target only on commit(). If opening
    // fails, nothing is written, but the path is still returned.
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(page(title, body).toUtf8());
        f.commit();
    }
    return path;
}

QString HelpPages::topicPage(int topic) const
{
    if (topicTitle(topic).isEmpty()) return contentsPage();
    // Building the contents first writes the index and every topic page, so the index link on the
    // topic page finds its target.
    contentsPage();
    return writeTopic(topic);
}

QString HelpPages::writeTopic(int topic) const
{
    const QString title = topicTitle(topic);
    // Topic 15 becomes topic_15.html, with its escaped title in a paragraph and a link back to
    // index.html.
    return ensure(QStringLiteral("topic_%1.html").arg(topic), title,
                  QStringLiteral("<p>Nápověda k obrazovce „%1“ (téma %2).</p>\n<p><a href=\"index.html\">Obsah nápovědy</a></p>")
                      .arg(title.toHtmlEscaped())
                      .arg(topic));
}

QString HelpPages::contentsPage() const
{
    QString list = QStringLiteral("<ul>\n");
    for (const auto &[number, title] : kTopics)
        list += QStringLiteral("<li><a href=\"topic_%1.html\">%2</a></li>\n").arg(number).arg(QString::fromUtf8(title).toHtmlEscaped());
    list += QStringLiteral("</ul>");
    // Every topic page is ensured before the index is written, so all of its links find their
    // pages.
    for (const auto &entry : kTopics) writeTopic(entry.first);
    return ensure(QStringLiteral("index.html"), QStringLiteral("Nápověda k programu Vozer – obsah"), list);
}

} // namespace merkant
