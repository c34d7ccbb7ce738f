#include "common.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>

namespace zalpak {

std::string fromShortString(const unsigned char *text)
{
    if (!text)
        return {};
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
    if (m_total == 0)
        return;
    const int percent = done >= m_total ? 100 : static_cast<int>(done * 100 / m_total);
    if (percent != m_shown)
        set(percent);
}

void FileProgress::finish()
{
    if (m_shown != 100)
        set(100);
}

namespace {
locale_t utf8Locale()
{
    static const locale_t locale = [] {
        for (const char *name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            if (locale_t l = newlocale(LC_ALL_MASK, name, nullptr))
                return l;
        }
        return locale_t(nullptr);
    }();
    return locale;
}
} // namespace

Utf8LocaleScope::Utf8LocaleScope()
{
    locale_t utf8 = utf8Locale();
    if (!utf8)
        throw Failure("no UTF-8 locale available");
    m_previous = uselocale(utf8);
}

Utf8LocaleScope::~Utf8LocaleScope()
{
    if (m_previous)
        uselocale(m_previous);
}

mode_t currentUmask()
{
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

} // namespace zalpak
