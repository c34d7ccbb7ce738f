// Internal pieces shared by packing and unpacking. Nothing here is exported.
#pragma once

#include "zalpak/zalpak.h"

#include <sys/types.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace zalpak {

// Any step that cannot go on throws this; the exported functions turn it into failure.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Copies a short string (length byte + bytes). A null pointer reads as empty.
std::string fromShortString(const unsigned char *text);

// Failure carrying strerror(errno) after the given context.
[[noreturn]] void failErrno(const std::string &what);

// The gauge the library last received. Kept by value, so the caller's struct
// need not outlive the call; its context must.
class GaugeMemory {
public:
    static void remember(const ZalpakGauge *gauge);
    static const ZalpakGauge *current();
};

// Per-file progress in whole percent, sent only when the shown value changes.
class FileProgress {
public:
    explicit FileProgress(const ZalpakGauge *gauge) : m_gauge(gauge) {}
    void start(std::uint64_t total);
    void advance(std::uint64_t done);
    void finish();
    void set(int position);

private:
    const ZalpakGauge *m_gauge;
    std::uint64_t m_total = 0;
    int m_shown = -1;
};

// The process umask, read without changing it.
mode_t currentUmask();

std::string joinPath(const std::string &folder, const std::string &name);

// Makes the entries of a folder durable (fsync of the folder). Throws Failure.
void syncFolder(const std::string &folder);

// The folder part of a path: "." for a bare name, "/" for a name at the root.
std::string folderOf(const std::string &path);

// Threads worth running: one per core the process may use, at most 16.
unsigned coreCount();

} // namespace zalpak
