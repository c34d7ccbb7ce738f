// Internal pieces shared by packing and unpacking. Nothing here is exported.
#pragma once

#include "zalpak/zalpak.h"

#include <sys/types.h>

#include <cstdint>
#include <locale.h>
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

// libarchive converts entry names between the archive's code page and the
// locale's charset, which must be UTF-8 for our names to come through. This
// switches only the calling thread to a UTF-8 locale for the duration of a call.
class Utf8LocaleScope {
public:
    Utf8LocaleScope();
    ~Utf8LocaleScope();
    Utf8LocaleScope(const Utf8LocaleScope &) = delete;
    Utf8LocaleScope &operator=(const Utf8LocaleScope &) = delete;

private:
    locale_t m_previous = nullptr;
};

// The process umask, read without changing it.
mode_t currentUmask();

std::string joinPath(const std::string &folder, const std::string &name);

// The charset of entry names that carry no UTF-8 flag.
inline constexpr const char *kNameCharset = "CP852";

} // namespace zalpak
