// The folder an archive is unpacked into. Every folder below it is opened
// one step at a time without following links, so a link already in the
// target never carries a file elsewhere; files are written beside their
// final name, synced, and renamed into place.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace zalpak {

class TargetFolder {
public:
    // Creates the target folder itself when missing (following links in its own path).
    explicit TargetFolder(const std::string &root);
    ~TargetFolder();
    TargetFolder(const TargetFolder &) = delete;
    TargetFolder &operator=(const TargetFolder &) = delete;

    // Throws Failure when a folder on the way to relative (a '/'-separated
    // path below the target) is a link or a file. Missing folders are fine.
    static void checkWay(const std::string &root, const std::string &relative);

    // An open descriptor of the folder at relative, created when missing. The caller closes it.
    int openFolder(const std::string &relative) const;

    // Makes the folder's entries durable.
    void syncFolder(const std::string &relative) const;

    // A file written under a temporary name, waiting to be synced and
    // renamed; removed if it goes away before commit().
    struct Written {
        Written(const TargetFolder *owner, std::string folder, std::string temp, std::string name)
            : owner(owner), folder(std::move(folder)), temp(std::move(temp)), name(std::move(name))
        {
        }
        Written(Written &&other) noexcept
            : owner(std::exchange(other.owner, nullptr)), folder(std::move(other.folder)),
              temp(std::move(other.temp)), name(std::move(other.name))
        {
        }
        Written &operator=(Written &&) = delete;
        ~Written();

        const TargetFolder *owner;
        std::string folder;   // relative to the target
        std::string temp;
        std::string name;
    };
    // Syncs the data of the written files, then gives each its final name.
    // One filesystem sync serves the whole batch: a sync per file costs a
    // journal commit per file, which on many small files dwarfs the unpacking.
    void commit(std::vector<Written> &files) const;

    bool createdRoot() const { return m_createdRoot; }

private:
    int m_root = -1;
    bool m_createdRoot = false;
};

// A file being written in a folder under a temporary name; unless finish()
// hands it over, it is removed.
class PendingFile {
public:
    PendingFile(int folder, std::string name);
    ~PendingFile();
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;

    void write(const unsigned char *data, size_t length);
    // Sets mode and time, closes the file and returns its temporary name.
    std::string finish(mode_t mode, time_t modified);

private:
    int m_folder;
    std::string m_name;
    std::string m_temp;
    int m_fd = -1;
};

} // namespace zalpak
