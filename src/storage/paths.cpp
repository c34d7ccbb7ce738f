/*
 * Turns Windows-style paths into paths on this file system and keeps the program folder that the
 * other folders hang from. resolvePath walks a path one segment at a time and looks up a missing
 * spelling among its folder's entries without regard to case. The program folder lives in one
 * file-level string. setProgramFolder sets it, or on first use it is taken from the executable's
 * folder, and dataFolder and settingsFolder append their subfolder to it.
 */
#include "storage/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace merkant {

namespace {

// Empty until set or first asked for; once filled it always ends with a slash.
QString g_programFolder;

QString withTrailingSlash(QString folder)
{
    if (!folder.endsWith(QChar('/')))
        folder += QChar('/');
    return folder;
}

} // namespace

QString resolvePath(const QString &path)
{
    QString p = path;
    p.replace(QChar('\\'), QChar('/'));
    const bool trailing = p.endsWith(QChar('/'));
    p = QDir::cleanPath(p);
    // A path that exists as spelled needs no search; only the trailing slash that cleanPath
    // dropped is put back.
    if (QFileInfo::exists(p))
        return trailing && !p.endsWith(QChar('/')) ? p + QChar('/') : p;

    const bool absolute = p.startsWith(QChar('/'));
    const QStringList parts = p.split(QChar('/'), Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QString();
    bool missing = false;   // once a folder is missing, nothing below it exists
    for (const QString &part : parts) {
        QString chosen = part;
        if (!missing) {
            const QString candidate = current + part;
            // Only a segment missing as spelled costs a folder listing. For "Data/Setup.INI" over
            // a folder "data" holding "setup.ini", both segments are listed and matched to
            // "data/setup.ini".
            if (!QFileInfo::exists(candidate)) {
                const QDir dir(current.isEmpty() ? QStringLiteral(".") : current);
                const QStringList entries =
                    dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
                chosen.clear();
                for (const QString &e : entries) {
                    if (e.compare(part, Qt::CaseInsensitive) == 0) {
                        chosen = e;
                        break;
                    }
                }
                if (chosen.isEmpty()) {
                    // With no match the lower-case spelling is used, and if even that does not
                    // exist, later segments are lower-cased without looking.
                    chosen = part.toLower();
                    missing = !QFileInfo::exists(current + chosen);
                }
            }
        } else {
            chosen = part.toLower();
        }
        current += chosen + QChar('/');
    }
    // The slash added after the last segment is dropped, but a bare root "/" is kept.
    if (!trailing && current.size() > 1)
        current.chop(1);
    return current;
}

QString ProgramPaths::programFolder()
{
    if (g_programFolder.isEmpty())
        g_programFolder = executableFolder();
    return g_programFolder;
}

QString ProgramPaths::dataFolder() { return programFolder() + QStringLiteral("sklady/"); }

QString ProgramPaths::settingsFolder() { return programFolder() + QStringLiteral("data/"); }

void ProgramPaths::setProgramFolder(const QString &folder)
{
    g_programFolder = withTrailingSlash(QDir::cleanPath(QDir(folder).absolutePath()));
}

QString ProgramPaths::executableFolder()
{
    // Without an application object, the working folder stands in for the executable's folder.
    if (!QCoreApplication::instance())
        return withTrailingSlash(QDir::currentPath());
    return withTrailingSlash(QCoreApplication::applicationDirPath());
}

} // namespace merkant
