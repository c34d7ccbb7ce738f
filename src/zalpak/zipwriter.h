// The archive container: entries whose data arrive already deflated (and, with
// a password, already encrypted) are written as they come, through a buffer,
// with their headers, the central directory and, where sizes, offsets or the
// number of entries need it, the ZIP64 records. The writer only moves bytes:
// the checksums come from the workers that deflated the data.
#pragma once

#include "names.h"

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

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
    struct Entry {
        std::string name;
        std::uint16_t flags = 0;
        std::uint16_t method = 0;
        std::uint32_t dosTime = 0;
        std::uint32_t crc = 0;
        std::uint64_t compressed = 0;
        std::uint64_t size = 0;
        std::uint64_t offset = 0;      // of the local header
        std::uint32_t attributes = 0;  // external: the mode in the high half
        time_t modified = 0;
        bool zip64 = false;            // sizes in a ZIP64 field, from the local header on
    };

    void put(const void *data, size_t length);
    void writeAll(const unsigned char *data, size_t length);
    void flush();
    void writeAt(std::uint64_t offset, const std::vector<unsigned char> &bytes);
    void writeDirectory();

    std::string m_path;
    int m_fd = -1;
    std::vector<unsigned char> m_buffer;
    std::uint64_t m_offset = 0;   // where the next byte goes
    std::vector<Entry> m_entries;
    bool m_open = false;          // an entry has begun and not ended
};

// The MS-DOS date and time (date in the high half) of a moment, in local time.
std::uint32_t dosDateTime(time_t when);

} // namespace zalpak
