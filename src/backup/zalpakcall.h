#pragma once

// The program's side of the archive library: texts as short strings, the
// progress bar as the library's gauge, and the library's messages caught so
// the caller decides what the user sees.

#include <QString>
#include <QStringList>

class QProgressBar;

namespace merkant {

class Prompter;

namespace backup {

class ZalpakCall {
public:
    // While the object lives, the library's messages are kept, not shown.
    // Afterwards they go to `prompter` in an error box, as elsewhere in the program.
    explicit ZalpakCall(Prompter *prompter);
    ~ZalpakCall();
    ZalpakCall(const ZalpakCall &) = delete;
    ZalpakCall &operator=(const ZalpakCall &) = delete;

    // Level codes: 0 fastest, 1 maximum, 2 stored. Listed names are taken
    // relative to the process's working folder. False on failure.
    bool pack(int level, const QString &archive, const QStringList *files, const QString &baseFolder,
              const QString &password, QProgressBar *gauge);
    bool unpack(const QString &archive, const QString &targetFolder, QProgressBar *gauge, const QString &password);

    // The messages the library gave during the calls of this object.
    const QStringList &messages() const { return m_messages; }

    // A text fits the library's short strings (at most 255 bytes of UTF-8).
    static bool fitsShortString(const QString &text);

private:
    Prompter *m_prompter;
    QStringList m_messages;
};

} // namespace backup
} // namespace merkant
