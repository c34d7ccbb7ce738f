/*
 * Small helpers shared by packing and unpacking: failures carrying errno text, one process-wide
 * copy of the progress gauge, per-file percent progress, the umask, path joining and splitting,
 * folder fsync and a thread count. FileProgress expects start before advance and finish after the
 * last advance. Its m_shown starts at -1, so the first set always reaches the gauge.
 */
#include "common.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace zalpak {

std::string fromShortString(const unsigned char *text)
{
    if (!text)
        return {};
    // The first byte is the length, so at most 255 bytes follow it.
    return std::string(reinterpret_cast<const char *>(text + 1), text[0]);
}

void failErrno(const std::string &what)
{
    throw Failure(what + ": " + std::strerror(errno));
}

namespace {
std::optional<ZalpakGauge> g_gauge;
}

void GaugeMemory::remember(const ZalpakGauge *gauge)
{
    // A null gauge leaves the previously remembered one in place.
    if (gauge)
        g_gauge = *gauge;
}

const ZalpakGauge *GaugeMemory::current()
{
    return g_gauge ? &*g_gauge : nullptr;
}

void FileProgress::set(int position)
{
    if (position < 0)
        position = 0;
    if (position > 100)
        position = 100;
    m_shown = position;
    if (m_gauge && m_gauge->setPosition)
        m_gauge->setPosition(m_gauge->context, position);
}

void FileProgress::start(std::uint64_t total)
{
    m_total = total;
    set(0);
}

void FileProgress::advance(std::uint64_t done)
{
    // With a zero total nothing is shown until finish sets 100.
    if (m_total == 0)
        return;
    // Example: total 3000 and done 1500 gives 150000 / 3000 = 50. Multiplying before dividing
    // keeps the whole percent, rounded down.
    const int percent = done >= m_total ? 100 : static_cast<int>(done * 100 / m_total);
    if (percent != m_shown)
        set(percent);
}

void FileProgress::finish()
{
    if (m_shown != 100)
        set(100);
}

mode_t currentUmask()
{
    // Reading /proc leaves the umask alone, whereas umask() can only be read by setting it.
    // Without the file or a Umask line, 022 is assumed.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    return 022;
}

std::string joinPath(const std::string &folder, const std::string &name)
{
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + '/' + name;
}

void syncFolder(const std::string &folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        failErrno("cannot open folder " + folder);
    const int rc = fsync(fd);
    // close may overwrite errno, so fsync's error is saved and restored for the message.
    const int error = errno;
    close(fd);
    if (rc != 0) {
        errno = error;
        failErrno("cannot write folder " + folder);
    }
}

std::string folderOf(const std::string &path)
{
    std::string p = path;
    // Trailing slashes go first but a lone "/" stays. "a/b/" gives "a", "/x" gives "/" and "x"
    // gives ".".
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    const size_t slash = p.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : p.substr(0, slash);
}

unsigned coreCount()
{
    // Past a dozen or so threads the archive writer and the disk set the pace,
    // and every thread holds its pieces in memory.
    constexpr unsigned kMostThreads = 16;
    cpu_set_t set;
    // The affinity mask counts the cores this process may run on. Otherwise hardware_concurrency
    // is used, and its 0 for unknown is clamped up to 1.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return std::min(kMostThreads, static_cast<unsigned>(CPU_COUNT(&set)));
    return std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
}

} // namespace zalpak
