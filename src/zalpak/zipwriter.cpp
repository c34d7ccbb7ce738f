/*
 * Writes a ZIP archive in one pass. begin emits a local header whose checksum and sizes are
 * placeholders, write appends the data that is already processed, and end patches the real values
 * back into that header through writeAt. All output goes through put, which keeps m_offset as the
 * archive position and gathers bytes in a 4 MiB buffer, so a patch can land either in the buffer
 * or in the file. close builds the central directory and the end records from the collected
 * entries, then flushes and closes the file. begin and end must alternate, and close must come
 * after the last end.
 */
#include "zipwriter.h"

#include "common.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace zalpak {

namespace {

// Version made by: Unix (3), so the mode in the external attributes counts; ZIP format version 2.0.
constexpr std::uint16_t kMadeBy = (3u << 8) | 20u;
// Version needed to extract: 2.0 for plain entries, 4.5 when ZIP64 fields are present.
constexpr std::uint16_t kNeeded = 20;
constexpr std::uint16_t kNeededZip64 = 45;
// Entries whose size comes near 4 GB get ZIP64 headers (deflate may grow a little).
constexpr std::uint64_t kZip64From = 0xFFFF0000ull;
constexpr std::uint32_t kMax32 = 0xFFFFFFFFu;
constexpr size_t kBufferSize = 4u << 20;

// Little-endian fields, appended to a record.
class Record {
public:
    Record &u8(std::uint64_t v) { return bytes(v, 1); }
    Record &u16(std::uint64_t v) { return bytes(v, 2); }
    Record &u32(std::uint64_t v) { return bytes(v, 4); }
    Record &u64(std::uint64_t v) { return bytes(v, 8); }
    Record &text(const std::string &s)
    {
        m_data.insert(m_data.end(), s.begin(), s.end());
        return *this;
    }
    Record &raw(const std::vector<unsigned char> &v)
    {
        m_data.insert(m_data.end(), v.begin(), v.end());
        return *this;
    }
    const std::vector<unsigned char> &data() const { return m_data; }

private:
    Record &bytes(std::uint64_t v, int n)
    {
        // Little-endian order, low byte first: u16(0x5455) appends 0x55 and then 0x54.
        for (int i = 0; i < n; ++i)
            m_data.push_back(static_cast<unsigned char>(v >> (8 * i)));
        return *this;
    }
    std::vector<unsigned char> m_data;
};

// The extended timestamp field: the modification time in whole seconds (UTC).
std::vector<unsigned char> timestampField(time_t modified)
{
    Record r;
    // The field is always 9 bytes (2 for the id, 2 for the length 5, 1 for the flag, 4 for the
    // time); end relies on this size when it locates the data.
    r.u16(0x5455).u16(5).u8(1).u32(static_cast<std::uint32_t>(modified));   // flag 1: the modification time
    return r.data();
}

// The deflate options a reader may show: bits 1 and 2 of the flags.
std::uint16_t levelFlags(int level)
{
    // Levels 8 and 9 set bit 1 (maximum), level 2 sets bit 2 (fast), and level 1 sets both (super
    // fast); any other level leaves both clear (normal).
    if (level == 8 || level == 9)
        return 2;
    if (level == 2)
        return 4;
    if (level == 1)
        return 6;
    return 0;
}

} // namespace

std::uint32_t dosDateTime(time_t when)
{
    std::tm t{};
    localtime_r(&when, &t);
    // tm_year counts from 1900, so a value below 80 is a year before 1980; such times become the
    // first day of 1980 with time zero.
    if (t.tm_year < 80)
        return (1u << 5 | 1u) << 16;   // 1.1.1980, the earliest date the field holds
    // Years since 1980 go in bits 9-15, the month 1-12 in bits 5-8 and the day in bits 0-4; the
    // time keeps seconds halved, so 13:45:31 is stored as 13, 45 and 15.
    const std::uint32_t date = static_cast<std::uint32_t>(((t.tm_year - 80) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
    const std::uint32_t time = static_cast<std::uint32_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
    return date << 16 | time;
}

ZipWriter::ZipWriter(std::string path) : m_path(std::move(path))
{
    // O_TRUNC discards any archive already at the path, and the process umask filters the 0666
    // mode.
    m_fd = open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_fd < 0)
        failErrno("cannot open the archive " + m_path);
    m_buffer.reserve(kBufferSize);
}

ZipWriter::~ZipWriter()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void ZipWriter::writeAll(const unsigned char *data, size_t length)
{
    // write may store fewer bytes than asked, so the loop continues from where it stopped and
    // retries after a signal interruption.
    while (length > 0) {
        const ssize_t n = ::write(m_fd, data, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failErrno("cannot write the archive");
        }
        data += n;
        length -= static_cast<size_t>(n);
    }
}

void ZipWriter::flush()
{
    writeAll(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
}

void ZipWriter::put(const void *data, size_t length)
{
    const auto *p = static_cast<const unsigned char *>(data);
    // m_offset grows before the bytes are stored, so it counts every byte handed to put, whether
    // buffered or written.
    m_offset += length;
    if (m_buffer.size() + length <= kBufferSize) {
        m_buffer.insert(m_buffer.end(), p, p + length);
        return;
    }
    // A large block goes straight to the file, after what is buffered.
    flush();
    writeAll(p, length);
}

void ZipWriter::writeAt(std::uint64_t offset, const std::vector<unsigned char> &bytes)
{
    // Still in the buffer: changed there. Otherwise in the file.
    const std::uint64_t buffered = m_offset - m_buffer.size();
    // buffered is the archive offset of the buffer's first byte: with m_offset 5000 and 1000 bytes
    // buffered it is 4000, and a patch at 4014 goes to buffer index 14.
    if (offset >= buffered) {
        std::copy(bytes.begin(), bytes.end(), m_buffer.begin() + static_cast<std::ptrdiff_t>(offset - buffered));
        return;
    }
    // A field that starts before the buffer but reaches into it is flushed first, so that pwrite
    // covers the whole range in the file.
    if (offset + bytes.size() > buffered)
        flush();   // the field straddles the buffer's start
    // pwrite leaves the file position unchanged, so later writes still continue at the end of the
    // archive.
    if (pwrite(m_fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) != static_cast<ssize_t>(bytes.size()))
        failErrno("cannot write the archive");
}

void ZipWriter::begin(const EntryHeader &header)
{
    if (m_open)
        throw Failure("archive entry not ended: " + m_entries.back().name);
    Entry e;
    e.name = header.name.bytes;
    if (e.name.size() > 0xFFFF)
        throw Failure("name too long: " + e.name);
    // Bit 0 marks encryption, and the UTF-8 flag marks the name encoding; the level bits are set
    // only for deflated entries.
    e.flags = static_cast<std::uint16_t>((header.name.utf8 ? kUtf8NameFlag : 0u) | (header.encrypted ? 1u : 0u)
                                         | (header.deflated ? levelFlags(header.level) : 0u));
    e.method = header.deflated ? 8 : 0;
    e.dosTime = dosDateTime(header.modified.tv_sec);
    e.size = header.size;
    e.offset = m_offset;
    // Regular-file type plus the permission bits, placed in the high half where Unix readers look
    // for them, since kMadeBy declares Unix.
    e.attributes = static_cast<std::uint32_t>(S_IFREG | (header.mode & 07777)) << 16;
    e.modified = header.modified.tv_sec;
    // ZIP64 is decided from the declared uncompressed size alone, before any data is written; an
    // entry not marked here cannot switch to ZIP64 later, and end rejects it if it turns out too
    // large.
    e.zip64 = header.size >= kZip64From;

    Record local;
    const std::vector<unsigned char> stamp = timestampField(e.modified);
    local.u32(0x04034b50).u16(e.zip64 ? kNeededZip64 : kNeeded).u16(e.flags).u16(e.method).u32(e.dosTime);
    local.u32(0);   // the checksum and the sizes follow when the entry ends
    // Without ZIP64 both sizes are 0 until end patches them; with ZIP64 they are 0xFFFFFFFF,
    // telling readers to use the extra field.
    local.u32(e.zip64 ? kMax32 : 0).u32(e.zip64 ? kMax32 : 0);
    local.u16(e.name.size()).u16(stamp.size() + (e.zip64 ? 20 : 0)).text(e.name).raw(stamp);
    if (e.zip64)
        local.u16(1).u16(16).u64(0).u64(0);
    put(local.data().data(), local.data().size());
    m_entries.push_back(std::move(e));
    m_open = true;
}

void ZipWriter::write(const unsigned char *data, size_t length)
{
    put(data, length);
}

void ZipWriter::end(std::uint64_t size, std::uint32_t crc)
{
    if (!m_open)
        throw Failure("no archive entry to end");
    m_open = false;
    Entry &e = m_entries.back();
    // The local header is 30 fixed bytes, then the name, the 9-byte timestamp field and, with
    // ZIP64, the 20-byte extra field; a 10-byte name at offset 0 puts the data at 49.
    const std::uint64_t dataStart = e.offset + 30 + e.name.size() + 9 + (e.zip64 ? 20 : 0);
    // The compressed size counts every byte written since the header, including any encryption
    // header.
    e.compressed = m_offset - dataStart;
    e.size = size;
    e.crc = crc;
    if (!e.zip64 && (e.compressed >= kMax32 || e.size >= kMax32))
        throw Failure("entry too large for its header: " + e.name);
    Record fields;
    fields.u32(e.crc);
    if (!e.zip64)
        fields.u32(e.compressed).u32(e.size);
    // The CRC sits at offset 14 of the local header; the two 32-bit sizes that follow it are
    // patched only without ZIP64.
    writeAt(e.offset + 14, fields.data());
    if (e.zip64) {
        Record sizes;
        sizes.u64(e.size).u64(e.compressed);
        // The ZIP64 field's two 64-bit sizes are its last 16 bytes, right before the data.
        writeAt(dataStart - 16, sizes.data());
    }
}

void ZipWriter::writeDirectory()
{
    const std::uint64_t start = m_offset;
    for (const Entry &e : m_entries) {
        // An entry needs the ZIP64 size pair if it was marked at begin or its final sizes reach
        // 0xFFFFFFFF; the offset gets its own 8-byte slot when the local header starts at 4 GB or
        // later.
        const bool bigSize = e.zip64 || e.size >= kMax32 || e.compressed >= kMax32;
        const bool bigOffset = e.offset >= kMax32;
        Record extra;
        extra.raw(timestampField(e.modified));
        if (bigSize || bigOffset) {
            // The field length is 16 for the two sizes plus 8 for the offset, and the values
            // follow in that order.
            extra.u16(1).u16((bigSize ? 16 : 0) + (bigOffset ? 8 : 0));
            if (bigSize)
                extra.u64(e.size).u64(e.compressed);
            if (bigOffset)
                extra.u64(e.offset);
        }
        Record central;
        central.u32(0x02014b50).u16(kMadeBy).u16(bigSize || bigOffset ? kNeededZip64 : kNeeded).u16(e.flags).u16(e.method);
        central.u32(e.dosTime).u32(e.crc);
        central.u32(bigSize ? kMax32 : e.compressed).u32(bigSize ? kMax32 : e.size);
        // The comment length, the disk number and the internal attributes are all zero.
        central.u16(e.name.size()).u16(extra.data().size()).u16(0).u16(0).u16(0).u32(e.attributes);
        central.u32(bigOffset ? kMax32 : e.offset).text(e.name).raw(extra.data());
        put(central.data().data(), central.data().size());
    }
    const std::uint64_t size = m_offset - start;
    const std::uint64_t count = m_entries.size();
    // The ZIP64 end record and its locator are added when the entry count, the directory's start
    // or its size no longer fit the classic fields.
    if (count >= 0xFFFF || start >= kMax32 || size >= kMax32) {
        const std::uint64_t record = m_offset;
        Record end64;
        // The record size 44 counts the bytes after the size field itself; both disk numbers are
        // zero.
        end64.u32(0x06064b50).u64(44).u16(kMadeBy).u16(kNeededZip64).u32(0).u32(0);
        end64.u64(count).u64(count).u64(size).u64(start);
        // The locator names disk 0, the ZIP64 end record's offset, and a total of one disk.
        end64.u32(0x07064b50).u32(0).u64(record).u32(1);   // its locator
        put(end64.data().data(), end64.data().size());
    }
    Record end;
    end.u32(0x06054b50).u16(0).u16(0);
    // Each classic field saturates at 0xFFFF or 0xFFFFFFFF, which tells readers to take the ZIP64
    // value instead.
    end.u16(std::min<std::uint64_t>(count, 0xFFFF)).u16(std::min<std::uint64_t>(count, 0xFFFF));
    end.u32(std::min<std::uint64_t>(size, kMax32)).u32(std::min<std::uint64_t>(start, kMax32)).u16(0);
    put(end.data().data(), end.data().size());
}

void ZipWriter::close()
{
    if (m_open)
        throw Failure("archive entry not ended: " + m_entries.back().name);
    writeDirectory();
    flush();
    const int fd = m_fd;
    // m_fd is cleared before close, so the destructor does not close the descriptor again even
    // when close reports an error.
    m_fd = -1;
    if (::close(fd) != 0)
        failErrno("cannot write the archive");
}

} // namespace zalpak
