/*
 * Gives the unpacker a place to write files that a link cannot redirect. The target root is opened
 * once, and every folder below it is reached by opening one path segment at a time from that
 * descriptor with O_NOFOLLOW. checkWay only inspects an existing path and creates nothing, while
 * openFolder creates missing folders as it walks. PendingFile writes each file under a random
 * hidden name, which travels on as a Written record until commit() syncs and renames the batch; a
 * Written dropped before commit removes its temporary file through its owner.
 */
#include "target.h"

#include "common.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <set>

namespace zalpak {

namespace {

// Opens the next folder of a path below an open folder, never through a link.
int openStep(int parent, const std::string &name, bool create, const std::string &where)
{
    // EEXIST is accepted so an existing folder passes; the openat below still rejects that name if
    // it is a link or a file.
    if (create && mkdirat(parent, name.c_str(), 0777) != 0 && errno != EEXIST)
        failErrno("cannot create folder " + where);
    const int fd = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // O_NOFOLLOW makes a link fail with ELOOP and O_DIRECTORY makes a file fail with ENOTDIR,
        // so both get the clearer message.
        if (errno == ELOOP || errno == ENOTDIR)
            throw Failure("not a real folder (a link or a file): " + where);
        failErrno("cannot open folder " + where);
    }
    return fd;
}

// Calls step(segment, pathSoFar) for each segment of a '/'-separated path.
template<class Step>
void forEachSegment(const std::string &relative, Step step)
{
    // For "a/b" this calls step("a", "a") then step("b", "a/b"); an empty path calls step zero
    // times, so callers then act on the root itself.
    size_t start = 0;
    while (start < relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        step(relative.substr(start, end - start), relative.substr(0, end));
        start = end + 1;
    }
}

} // namespace

TargetFolder::TargetFolder(const std::string &root)
{
    struct stat st;
    if (stat(root.c_str(), &st) != 0) {
        // Missing: create it and every missing folder above it.
        std::string path;
        size_t start = 0;
        // Each prefix is created in turn: "x/y" tries mkdir "x" then "x/y". A leading '/' gives an
        // empty prefix, which is skipped; existing prefixes give EEXIST.
        while (start <= root.size()) {
            size_t end = root.find('/', start);
            if (end == std::string::npos)
                end = root.size();
            path = root.substr(0, end);
            if (!path.empty() && mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
                failErrno("cannot create folder " + path);
            start = end + 1;
        }
        m_createdRoot = true;
    }
    m_root = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_root < 0)
        failErrno("cannot open folder " + root);
}

TargetFolder::~TargetFolder()
{
    if (m_root >= 0)
        close(m_root);
}

void TargetFolder::checkWay(const std::string &root, const std::string &relative)
{
    int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;   // the target does not exist yet, nor anything below it
    try {
        forEachSegment(relative, [&](const std::string &name, const std::string &soFar) {
            // Once a segment is missing, everything below it is missing too, so the remaining
            // segments are skipped.
            if (fd < 0)
                return;
            struct stat st;
            // AT_SYMLINK_NOFOLLOW reports a link as a link, so S_ISDIR is false for it even when
            // it points at a folder.
            if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno != ENOENT)
                    failErrno("cannot read " + soFar);
                close(fd);
                fd = -1;
                return;
            }
            if (!S_ISDIR(st.st_mode))
                throw Failure("not a real folder (a link or a file): " + soFar);
            const int next = openStep(fd, name, false, soFar);
            close(fd);
            fd = next;
        });
    } catch (...) {
        if (fd >= 0)
            close(fd);
        throw;
    }
    if (fd >= 0)
        close(fd);
}

int TargetFolder::openFolder(const std::string &relative) const
{
    // A duplicate, so closing descriptors along the walk never closes m_root; an empty relative
    // returns this duplicate of the root.
    int fd = dup(m_root);
    if (fd < 0)
        failErrno("cannot open the target folder");
    try {
        forEachSegment(relative, [&](const std::string &name, const std::string &soFar) {
            const int next = openStep(fd, name, true, soFar);
            close(fd);
            fd = next;
        });
    } catch (...) {
        close(fd);
        throw;
    }
    return fd;
}

void TargetFolder::syncFolder(const std::string &relative) const
{
    const int fd = openFolder(relative);
    const int rc = fsync(fd);
    const int error = errno;
    close(fd);
    if (rc != 0) {
        errno = error;
        failErrno("cannot write folder " + relative);
    }
}

void TargetFolder::commit(std::vector<Written> &files) const
{
    // Data first: once synced, no rename can expose an empty or partial file.
    std::set<dev_t> synced;
    for (const Written &w : files) {
        const int folder = openFolder(w.folder);
        struct stat st;
        // syncfs flushes a whole filesystem, so it runs once per device: 2000 files on one
        // filesystem cost a single sync, since insert(...).second is true only for a new device.
        if (fstat(folder, &st) == 0 && synced.insert(st.st_dev).second && syncfs(folder) != 0) {
            const int error = errno;
            close(folder);
            errno = error;
            failErrno("cannot write the unpacked files");
        }
        close(folder);
    }
    // Renaming replaces an existing file even when it is read-only, and
    // replaces a link of that name instead of writing through it.
    for (Written &w : files) {
        const int folder = openFolder(w.folder);
        // Both names sit in the same folder, so the rename stays on one filesystem and swaps the
        // final name in one step.
        const int rc = renameat(folder, w.temp.c_str(), folder, w.name.c_str());
        const int error = errno;
        close(folder);
        if (rc != 0) {
            errno = error;
            failErrno("cannot replace " + w.name);
        }
        // With owner cleared, the destructor will not try to unlink a temporary name that the
        // rename has already removed.
        w.owner = nullptr;
    }
    files.clear();
}

TargetFolder::Written::~Written()
{
    if (!owner)
        return;
    try {
        const int fd = owner->openFolder(folder);
        unlinkat(fd, temp.c_str(), 0);
        close(fd);
    } catch (const Failure &) {
    }
}

PendingFile::PendingFile(int folder, std::string name) : m_folder(folder), m_name(std::move(name))
{
    // O_EXCL turns a name collision into EEXIST, which retries with new random bytes; any other
    // error fails at once.
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        unsigned char random[6];
        if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
            failErrno("no random bytes for a temporary name");
        char temp[32];
        std::snprintf(temp, sizeof temp, ".zalpak.%02x%02x%02x%02x%02x%02x", random[0], random[1], random[2], random[3],
                      random[4], random[5]);
        m_fd = openat(m_folder, temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_fd >= 0)
            m_temp = temp;
        else if (errno != EEXIST)
            failErrno("cannot create a file for " + m_name);
    }
    if (m_fd < 0)
        throw Failure("cannot create a file for " + m_name);
}

PendingFile::~PendingFile()
{
    if (m_fd >= 0)
        close(m_fd);
    if (!m_temp.empty())
        unlinkat(m_folder, m_temp.c_str(), 0);
}

void PendingFile::write(const unsigned char *data, size_t length)
{
    while (length > 0) {
        const ssize_t n = ::write(m_fd, data, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failErrno("cannot write " + m_name);
        }
        data += n;
        length -= static_cast<size_t>(n);
    }
}

std::string PendingFile::finish(mode_t mode, time_t modified)
{
    if (fchmod(m_fd, mode) != 0)
        failErrno("cannot set permissions of " + m_name);
    const timespec times[2] = {{0, UTIME_OMIT}, {modified, 0}};
    futimens(m_fd, times);
    const int fd = m_fd;
    m_fd = -1;
    // m_fd is cleared first so the destructor never closes it twice; a failing close is reported
    // because it can carry a failed write.
    if (close(fd) != 0)
        failErrno("cannot write " + m_name);
    std::string temp;
    // Emptying m_temp stops the destructor from removing the file: the returned name now belongs
    // to the caller.
    temp.swap(m_temp);
    return temp;
}

} // namespace zalpak
