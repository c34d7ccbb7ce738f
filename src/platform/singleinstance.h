#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace merkant {

// One running program per program folder. The first instance holds a lock
// named after the folder; a later one fails to take it and ends. The lock
// goes with its process, so a crashed program does not block the next start.
class SingleInstance {
public:
    explicit SingleInstance(const QString &programFolder);
    ~SingleInstance();

    // True when this process is the only instance for the folder.
    bool claim();
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace merkant
