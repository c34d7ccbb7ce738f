#include "zipwriter.h"

#include "common.h"

#include <minizip/zip.h>

#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <vector>

namespace zalpak {

namespace {

// Version made by: Unix (3), so the mode in the external attributes counts; ZIP format version 2.0.
constexpr unsigned kMadeBy = (3u << 8) | 20u;
// Entries whose size comes near 4 GB get ZIP64 headers (deflate may grow a little).
constexpr std::uint64_t kZip64From = 0xFFFF0000ull;

// The extended timestamp field: the modification time in whole seconds (UTC).
void timestampField(time_t modified, unsigned char field[9])
{
    const std::uint32_t t = static_cast<std::uint32_t>(modified);
    const unsigned char bytes[9] = {0x55, 0x54, 5, 0, 1, static_cast<unsigned char>(t), static_cast<unsigned char>(t >> 8),
                                    static_cast<unsigned char>(t >> 16), static_cast<unsigned char>(t >> 24)};
    std::copy(bytes, bytes + 9, field);
}

} // namespace

std::uint32_t dosDateTime(time_t when)
{
    std::tm t{};
    localtime_r(&when, &t);
    if (t.tm_year < 80)
        return (1u << 5 | 1u) << 16;   // 1.1.1980, the earliest date the field holds
    const std::uint32_t date = static_cast<std::uint32_t>(((t.tm_year - 80) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
    const std::uint32_t time = static_cast<std::uint32_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
    return date << 16 | time;
}

ZipWriter::ZipWriter(std::string path) : m_path(std::move(path))
{
    m_zip = zipOpen64(m_path.c_str(), APPEND_STATUS_CREATE);
    if (!m_zip)
        failErrno("cannot open the archive " + m_path);
}

ZipWriter::~ZipWriter()
{
    if (m_zip)
        zipClose(m_zip, nullptr);
}

void ZipWriter::begin(const EntryHeader &header)
{
    zip_fileinfo info{};
    info.dosDate = dosDateTime(header.modified.tv_sec);
    info.external_fa = static_cast<uLong>(S_IFREG | (header.mode & 07777)) << 16;
    unsigned char extra[9];
    timestampField(header.modified.tv_sec, extra);
    const uLong flags = (header.name.utf8 ? kUtf8NameFlag : 0u) | (header.encrypted ? 1u : 0u);
    const int rc = zipOpenNewFileInZip4_64(m_zip, header.name.bytes.c_str(), &info, extra, sizeof extra, extra,
                                           sizeof extra, nullptr, header.deflated ? Z_DEFLATED : 0,
                                           header.deflated ? header.level : 0, 1, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY,
                                           nullptr, 0, kMadeBy, flags, header.size >= kZip64From ? 1 : 0);
    if (rc != ZIP_OK)
        throw Failure("cannot add " + header.name.bytes);
    ++m_entries;
}

void ZipWriter::write(const unsigned char *data, size_t length)
{
    while (length > 0) {
        const unsigned n = static_cast<unsigned>(std::min<size_t>(length, 1u << 30));
        if (zipWriteInFileInZip(m_zip, data, n) != ZIP_OK)
            failErrno("cannot write the archive");
        data += n;
        length -= n;
    }
}

void ZipWriter::end(std::uint64_t size, std::uint32_t crc)
{
    if (zipCloseFileInZipRaw64(m_zip, size, crc) != ZIP_OK)
        failErrno("cannot write the archive");
}

void ZipWriter::close()
{
    void *zip = m_zip;
    m_zip = nullptr;
    if (zipClose(zip, nullptr) != ZIP_OK)
        failErrno("cannot write the archive");
    if (m_entries >= 0xFFFF)
        addZip64End();
}

// minizip counts entries in the classic end record only, 16 bits wide; past
// 65,534 entries the archive needs the ZIP64 end record and its locator,
// which go where the classic record was, before a new classic record.
void ZipWriter::addZip64End() const
{
    struct Fd {
        int fd;
        ~Fd() { ::close(fd); }
    } f{open(m_path.c_str(), O_RDWR | O_CLOEXEC)};
    if (f.fd < 0)
        failErrno("cannot reopen the archive");
    const off_t end = lseek(f.fd, 0, SEEK_END);
    unsigned char classic[22];
    if (end < 22 || pread(f.fd, classic, sizeof classic, end - 22) != 22)
        throw Failure("cannot read the end of the archive");
    auto get = [](const unsigned char *p, int n) {
        std::uint64_t v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = v << 8 | p[i];
        return v;
    };
    if (get(classic, 4) != 0x06054b50)
        throw Failure("unexpected end of the archive");
    if (end >= 42) {
        unsigned char locator[4];
        if (pread(f.fd, locator, 4, end - 42) == 4 && get(locator, 4) == 0x07064b50)
            return;   // minizip wrote ZIP64 records itself (a large archive)
    }
    const std::uint64_t directorySize = get(classic + 12, 4);
    const std::uint64_t directoryOffset = get(classic + 16, 4);
    const std::uint64_t recordOffset = static_cast<std::uint64_t>(end) - 22;

    std::vector<unsigned char> tail;
    auto put = [&tail](std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i)
            tail.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    put(0x06064b50, 4);   // ZIP64 end of central directory
    put(44, 8);
    put(kMadeBy & 0xFF00 ? (kMadeBy & 0xFF00) | 45 : 45, 2);
    put(45, 2);
    put(0, 4);
    put(0, 4);
    put(m_entries, 8);
    put(m_entries, 8);
    put(directorySize, 8);
    put(directoryOffset, 8);
    put(0x07064b50, 4);   // its locator
    put(0, 4);
    put(recordOffset, 8);
    put(1, 4);
    put(0x06054b50, 4);   // classic end record, pointing on to ZIP64
    put(0, 2);
    put(0, 2);
    put(0xFFFF, 2);
    put(0xFFFF, 2);
    put(directorySize, 4);
    put(directoryOffset, 4);
    put(0, 2);
    if (pwrite(f.fd, tail.data(), tail.size(), static_cast<off_t>(recordOffset)) != static_cast<ssize_t>(tail.size()))
        failErrno("cannot write the archive");
}

} // namespace zalpak
