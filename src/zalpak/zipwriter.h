// The archive container: entries whose data arrive already deflated (and, with
// a password, already encrypted) are written through minizip's raw mode,
// which keeps the headers, the central directory and ZIP64 right.
#pragma once

#include "names.h"

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace zalpak {

struct EntryHeader {
    StoredName name;
    bool deflated = false;
    int level = 6;               // advertised in the flags of a deflated entry
    bool encrypted = false;
    std::uint64_t size = 0;      // uncompressed, known before the data
    mode_t mode = 0644;
    timespec modified{};
};

class ZipWriter {
public:
    explicit ZipWriter(std::string path);
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    void begin(const EntryHeader &header);
    void write(const unsigned char *data, size_t length);
    void end(std::uint64_t size, std::uint32_t crc);
    // Writes the central directory. Throws Failure.
    void close();

private:
    void addZip64End() const;

    std::string m_path;
    void *m_zip = nullptr;
    std::uint64_t m_entries = 0;
};

// The MS-DOS date and time (date in the high half) of a moment, in local time.
std::uint32_t dosDateTime(time_t when);

} // namespace zalpak
