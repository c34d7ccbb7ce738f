#pragma once

#include <QString>

namespace merkant {

// Maps a path written the Windows way ("data\Setup.ini", "Data\suroviny_jidel.DB",
// "sklady\..\data\vydejky\") onto this file system: backslashes become slashes,
// "." and ".." segments are folded, and every segment that does not exist as
// spelled is matched against the folder's entries without regard to case. A
// segment that matches nothing is taken in lower case, so files the program
// creates get the lower-case names the rest of the program uses.
QString resolvePath(const QString &path);

// The program folder (the executable's folder) and the data folder under it,
// both with a trailing slash. Set once at start-up; tests point them at a
// temporary folder.
class ProgramPaths {
public:
    static QString programFolder();
    static QString dataFolder();         // programFolder() + "sklady/"
    static QString settingsFolder();     // programFolder() + "data/"
    static void setProgramFolder(const QString &folder);
    // The folder of the running executable (QCoreApplication must exist).
    static QString executableFolder();
};

} // namespace merkant
