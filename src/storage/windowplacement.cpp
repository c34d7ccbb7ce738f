/*
 * Stores and restores window rectangles in placement.ini, with one section per window holding the
 * keys Left, Top, Width and Height. The constructor fixes the file path once. Load and save each
 * open the file anew through IniFile and turn the window name into its section with sectionFor, so
 * both reach the same section for the same name.
 */
#include "storage/windowplacement.h"

#include "storage/inifile.h"
#include "storage/paths.h"

#include <QDir>

#include <limits>

namespace merkant {

namespace {

const QString kLeft = QStringLiteral("Left");
const QString kTop = QStringLiteral("Top");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");

// One section per window; characters that would break a section header are
// replaced, so any name gives a usable section.
QString sectionFor(const QString &name)
{
    QString s = name.trimmed();
    for (QChar &c : s) {
        // Only characters from 0x20 to 0x7E other than ']' survive, so "Příjem" becomes "P__jem".
        if (c == QChar(']') || c == QChar('\r') || c == QChar('\n') || c.unicode() > 0x7E || c.unicode() < 0x20)
            c = QChar('_');
    }
    // Trimming comes first, so a name made only of spaces gives an empty section, which load and
    // save refuse.
    return s;
}

} // namespace

WindowPlacementStore::WindowPlacementStore(const QString &folder, const QString &programFolder)
{
    QString base = programFolder.isEmpty() ? ProgramPaths::programFolder() : programFolder;
    // Backslashes become slashes and a slash ends the base, so "C:\prog" with "data" gives
    // "C:/prog/data/placement.ini".
    base.replace(QChar('\\'), QChar('/'));
    if (!base.endsWith(QChar('/')))
        base += QChar('/');
    QString dir = folder;
    dir.replace(QChar('\\'), QChar('/'));
    if (!QDir::isAbsolutePath(dir))
        dir = base + dir;
    if (!dir.endsWith(QChar('/')))
        dir += QChar('/');
    m_file = dir + QStringLiteral("placement.ini");
}

QString WindowPlacementStore::filePath() const { return resolvePath(m_file); }

std::optional<QRect> WindowPlacementStore::load(const QString &windowName) const
{
    const QString section = sectionFor(windowName);
    if (section.isEmpty())
        return std::nullopt;
    const IniFile ini(m_file);
    // The int minimum marks a missing key, so a stored position of 0 or below still counts; width
    // and height must be positive instead.
    constexpr int kMissing = std::numeric_limits<int>::min();
    const int left = ini.readInteger(section, kLeft, kMissing);
    const int top = ini.readInteger(section, kTop, kMissing);
    const int width = ini.readInteger(section, kWidth, kMissing);
    const int height = ini.readInteger(section, kHeight, kMissing);
    if (left == kMissing || top == kMissing || width <= 0 || height <= 0)
        return std::nullopt;
    return QRect(left, top, width, height);
}

bool WindowPlacementStore::save(const QString &windowName, const QRect &placement) const
{
    const QString section = sectionFor(windowName);
    if (section.isEmpty() || placement.width() <= 0 || placement.height() <= 0)
        return false;
    IniFile ini(m_file);
    // All four keys go in one writeStrings call, and its result is the result of save.
    return ini.writeStrings(section, {{kLeft, QString::number(placement.left())},
                                      {kTop, QString::number(placement.top())},
                                      {kWidth, QString::number(placement.width())},
                                      {kHeight, QString::number(placement.height())}});
}

} // namespace merkant
