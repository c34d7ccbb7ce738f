/*
 * Extracts a ZIP archive in two phases. readEntries walks the central directory through minizip
 * and refuses the whole archive on any unsafe or unsupported entry; unpack then checks and creates
 * every needed folder and hands the files to an OrderedPool. Each worker reads its entry's bytes
 * with pread at the offset minizip found, decrypts and inflates them with its own Workspace,
 * verifies size and CRC, and leaves a temporary file. The caller takes results in archive order,
 * reports progress, and commits them in batches before syncing the folders.
 */
#include "unpack.h"

#include "deflate.h"
#include "names.h"
#include "target.h"
#include "workpool.h"
#include "zipcrypto.h"

#include <minizip/unzip.h>

#include <isa-l/igzip_lib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <fstream>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

namespace zalpak {

namespace {

// Unpacked files wait under temporary names until this many are written.
constexpr size_t kBatchFiles = 2000;
// A batch is also committed once the files taken since the last commit total 256 MiB of original
// size, whichever limit comes first.
constexpr std::uint64_t kBatchBytes = 256ull * 1024 * 1024;

struct Entry {
    std::string path;   // relative to the target folder
    bool folder = false;
    bool deflated = false;
    bool encrypted = false;
    unsigned char check = 0;   // the decrypted header's last byte must match it
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t dataOffset = 0;
    mode_t mode = 0644;
    time_t modified = 0;
};

std::string parentOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string baseOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// DOS packs the year since 1980 in the top 7 bits, then month, day, hours, minutes, and seconds
// halved, so a seconds field of 29 means 58. tm_isdst = -1 lets mktime decide daylight saving from
// the date itself.
time_t fromDos(std::uint32_t dos)
{
    std::tm t{};
    t.tm_year = static_cast<int>((dos >> 25) & 0x7F) + 80;
    t.tm_mon = static_cast<int>((dos >> 21) & 0x0F) - 1;
    t.tm_mday = static_cast<int>((dos >> 16) & 0x1F);
    t.tm_hour = static_cast<int>((dos >> 11) & 0x1F);
    t.tm_min = static_cast<int>((dos >> 5) & 0x3F);
    t.tm_sec = static_cast<int>((dos & 0x1F) * 2);
    t.tm_isdst = -1;
    return mktime(&t);
}

// The extra field of one id, or null.
const unsigned char *extraField(const unsigned char *extra, size_t length, unsigned wanted, size_t *size)
{
    // Each record is a little-endian 2-byte id and 2-byte length followed by that many bytes; a
    // record overrunning the buffer ends the search with null.
    size_t at = 0;
    while (at + 4 <= length) {
        const unsigned id = extra[at] | extra[at + 1] << 8;
        const size_t n = extra[at + 2] | extra[at + 3] << 8;
        if (at + 4 + n > length)
            return nullptr;
        if (id == wanted) {
            *size = n;
            return extra + at + 4;
        }
        at += 4 + n;
    }
    return nullptr;
}

// The modification time of the extended timestamp field, when there is one.
bool timestampOf(const unsigned char *extra, size_t length, time_t &modified)
{
    size_t size = 0;
    const unsigned char *data = extraField(extra, length, 0x5455, &size);
    // Bit 0 of the flags byte says a modification time follows, as four little-endian bytes of
    // Unix seconds.
    if (!data || size < 5 || !(data[0] & 1))
        return false;
    const std::uint32_t t = data[1] | data[2] << 8 | data[3] << 16 | static_cast<std::uint32_t>(data[4]) << 24;
    // Read as signed 32 bits, so values with the top bit set become times before 1970.
    modified = static_cast<std::int32_t>(t);
    return true;
}

// Sizes of 4 GB and more stand in the ZIP64 field of the central directory,
// the original size first. minizip leaves an entry's original size at
// 0xFFFFFFFF, which would cut the file short: it is read here.
void zip64Sizes(const unsigned char *extra, size_t length, std::uint64_t &size, std::uint64_t &compressed)
{
    constexpr std::uint64_t kMarker = 0xFFFFFFFFu;
    if (size != kMarker && compressed != kMarker)
        return;
    size_t n = 0;
    const unsigned char *field = extraField(extra, length, 0x0001, &n);
    if (!field)
        return;
    auto value = [&](size_t at) {
        std::uint64_t v = 0;
        for (int i = 7; i >= 0; --i)
            v = v << 8 | field[at + static_cast<size_t>(i)];
        return v;
    };
    // The field holds only the marked sizes, in order, so the compressed size sits at offset 0
    // when the original size was not marked.
    size_t at = 0;
    if (size == kMarker && at + 8 <= n) {
        size = value(at);
        at += 8;
    }
    if (compressed == kMarker && at + 8 <= n)
        compressed = value(at);
}

struct Reader {
    unzFile zip = nullptr;
    ~Reader()
    {
        if (zip)
            unzClose(zip);
    }
};

// True for a ZIP archive of no entries: only its end record, whose comment
// runs to the end of the file. minizip refuses to open such an archive,
// though an empty file list packs one.
bool isEmptyZip(const std::string &path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    // 22 bytes is the end record alone and 65535 the largest comment, so any other length cannot
    // be a lone end record.
    if (size < 22 || size > 22 + 65535)
        return false;
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char *>(bytes.data()), size))
        return false;
    const auto u16 = [&](size_t at) { return static_cast<unsigned>(bytes[at] | bytes[at + 1] << 8); };
    const auto u32 = [&](size_t at) { return static_cast<std::uint32_t>(u16(at) | u16(at + 2) << 16); };
    // Zero entries on this disk and in total, a zero directory size and offset, and a comment
    // length reaching exactly to the end of the file.
    return u32(0) == 0x06054b50 && u16(8) == 0 && u16(10) == 0 && u32(12) == 0 && u32(16) == 0
        && 22 + u16(20) == static_cast<unsigned>(size);
}

// Reads the central directory and checks every entry before anything is written.
std::vector<Entry> readEntries(const UnpackRequest &request)
{
    std::vector<Entry> entries;
    if (isEmptyZip(request.archive))
        return entries;
    Reader r;
    r.zip = unzOpen64(request.archive.c_str());
    if (!r.zip)
        throw Failure("cannot open " + request.archive + " as a ZIP archive");
    std::vector<char> name(65536);
    std::vector<unsigned char> extra(65536);
    int rc = unzGoToFirstFile(r.zip);
    for (; rc == UNZ_OK; rc = unzGoToNextFile(r.zip)) {
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(r.zip, &info, name.data(), name.size(), extra.data(), extra.size(), nullptr, 0)
            != UNZ_OK)
            throw Failure("damaged central directory");
        const std::string text = readName(std::string_view(name.data(), info.size_filename), info.flag & kUtf8NameFlag);

        // Unix and macOS tools keep the file type and mode in the high half.
        const unsigned madeBy = static_cast<unsigned>(info.version >> 8);
        // Attributes from other systems are not Unix modes, so their type and mode count as 0: a
        // plain file or folder with default permissions.
        const mode_t unixMode = (madeBy == 3 || madeBy == 19) ? static_cast<mode_t>(info.external_fa >> 16) : 0;
        const mode_t type = unixMode & S_IFMT;
        if (type == S_IFLNK)
            throw Failure("links are not extracted: " + text);
        if (type != 0 && type != S_IFREG && type != S_IFDIR)
            throw Failure("not a file or folder: " + text);
        Entry e;
        // A folder is recognised by its Unix type, the DOS folder attribute bit 0x10, or a name
        // ending in a slash or backslash.
        e.folder = type == S_IFDIR || (info.external_fa & 0x10) || (!text.empty() && (text.back() == '/' || text.back() == '\\'));
        const std::optional<std::string> path = safeRelativePath(text);
        if (!path)
            throw Failure("entry outside the target folder: " + text);
        if (path->empty() && !e.folder)
            throw Failure("file without a name: " + text);
        e.path = *path;
        if (!e.folder) {
            if (info.compression_method != 0 && info.compression_method != Z_DEFLATED)
                throw Failure("unsupported compression in " + text);
            if (info.flag & 0x40)
                throw Failure("unsupported encryption in " + text);
            e.deflated = info.compression_method == Z_DEFLATED;
            e.encrypted = info.flag & 1;
            if (e.encrypted && request.password.empty())
                throw Failure("no password for " + text);
            // With sizes after the data the header checks the time, else the CRC.
            e.check = static_cast<unsigned char>(info.flag & 8 ? (info.dosDate >> 8) & 0xFF : info.crc >> 24);
            e.crc = static_cast<std::uint32_t>(info.crc);
            e.compressedSize = info.compressed_size;
            e.size = info.uncompressed_size;
            zip64Sizes(extra.data(), info.size_file_extra, e.size, e.compressedSize);
            int method = 0;
            int level = 0;
            // Opening raw (last argument 1) positions minizip after the local header without
            // decompressing, so the stream position is where the stored bytes begin, as the local
            // header's own lengths place them.
            if (unzOpenCurrentFile2(r.zip, &method, &level, 1) != UNZ_OK)
                throw Failure("damaged entry " + text);
            e.dataOffset = unzGetCurrentFileZStreamPos64(r.zip);
            unzCloseCurrentFile(r.zip);
            // Only the nine permission bits are kept, so set-id and sticky bits are dropped; with
            // none set the file gets 0644.
            e.mode = unixMode & 0777 ? unixMode & 0777 : 0644;
            if (!timestampOf(extra.data(), info.size_file_extra, e.modified))
                e.modified = fromDos(static_cast<std::uint32_t>(info.dosDate));
        }
        entries.push_back(std::move(e));
    }
    if (rc != UNZ_END_OF_LIST_OF_FILE)
        throw Failure("damaged central directory");
    return entries;
}

struct ArchiveFd {
    int fd = -1;
    ~ArchiveFd()
    {
        if (fd >= 0)
            close(fd);
    }
};

void readAt(int fd, unsigned char *into, size_t length, std::uint64_t offset)
{
    while (length > 0) {
        const ssize_t got = pread(fd, into, length, static_cast<off_t>(offset));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            failErrno("cannot read the archive");
        }
        if (got == 0)
            throw Failure("the archive ends too early");
        into += got;
        length -= static_cast<size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
}

// Buffers and inflate state of one worker.
struct Workspace {
    std::vector<unsigned char> in = std::vector<unsigned char>(1024 * 1024);
    std::vector<unsigned char> out = std::vector<unsigned char>(1024 * 1024);
    std::unique_ptr<inflate_state> inflater = std::make_unique<inflate_state>();
};

class Extractor {
public:
    Extractor(int archive, const TargetFolder &target, const std::string &password, mode_t umask)
        : m_archive(archive), m_target(target), m_password(password), m_umask(umask)
    {
    }

    TargetFolder::Written extract(const Entry &e, Workspace &w, std::atomic<std::uint64_t> &written) const
    {
        const int folder = m_target.openFolder(parentOf(e.path));
        // Declared before file, Closer is destroyed after it, so PendingFile can still unlink its
        // temporary name through the open folder when extraction throws.
        struct Closer {
            int fd;
            ~Closer() { close(fd); }
        } closer{folder};
        PendingFile file(folder, baseOf(e.path));

        std::uint64_t offset = e.dataOffset;
        std::uint64_t remaining = e.compressedSize;
        std::optional<ZipCrypto> crypto;
        if (e.encrypted) {
            // The encryption header precedes the data and counts in the compressed size; checking
            // it against e.check catches a wrong password before any data is written.
            if (remaining < ZipCrypto::kHeaderSize)
                throw Failure("damaged entry " + e.path);
            unsigned char header[ZipCrypto::kHeaderSize];
            readAt(m_archive, header, sizeof header, offset);
            crypto.emplace(m_password);
            if (!crypto->acceptHeader(header, e.check))
                throw Failure("wrong password for " + e.path);
            offset += sizeof header;
            remaining -= sizeof header;
        }
        auto readInput = [&]() -> size_t {
            // Reads at most one buffer and never past the entry's compressed size; decryption runs
            // in place chunk by chunk, the cipher state carrying over between chunks.
            const size_t n = static_cast<size_t>(std::min<std::uint64_t>(w.in.size(), remaining));
            readAt(m_archive, w.in.data(), n, offset);
            if (crypto)
                crypto->decrypt(w.in.data(), n);
            offset += n;
            remaining -= n;
            return n;
        };

        std::uint32_t crc = 0;
        std::uint64_t total = 0;
        auto output = [&](const unsigned char *data, size_t n) {
            total += n;
            // Stopping once output exceeds the declared size keeps a damaged stream from writing
            // past what the directory promised.
            if (total > e.size)
                throw Failure("damaged entry " + e.path);
            crc = crc32Update(crc, data, n);
            file.write(data, n);
            written.store(total, std::memory_order_relaxed);
        };

        if (!e.deflated) {
            while (remaining > 0) {
                const size_t n = readInput();
                output(w.in.data(), n);
            }
        } else {
            inflate_state &s = *w.inflater;
            isal_inflate_init(&s);
            for (;;) {
                // Input is refilled only when the previous chunk is fully consumed, because
                // next_in may still point into w.in.
                if (s.avail_in == 0 && remaining > 0) {
                    s.avail_in = static_cast<uint32_t>(readInput());
                    s.next_in = w.in.data();
                }
                s.next_out = w.out.data();
                s.avail_out = static_cast<uint32_t>(w.out.size());
                if (isal_inflate(&s) < 0)
                    throw Failure("damaged entry " + e.path);
                const size_t produced = w.out.size() - s.avail_out;
                if (produced)
                    output(w.out.data(), produced);
                if (s.block_state == ISAL_BLOCK_FINISH)
                    break;
                // No output, no buffered input and nothing left to read means the stream ended
                // without its final block; without this check the loop would never end.
                if (produced == 0 && s.avail_in == 0 && remaining == 0)
                    throw Failure("damaged entry " + e.path);
            }
        }
        if (total != e.size || crc != e.crc)
            throw Failure("damaged entry " + e.path);
        // finish hands over the temporary name, so the returned Written now removes it if dropped
        // before commit; the umask is applied as for a newly created file.
        return TargetFolder::Written(&m_target, parentOf(e.path), file.finish(e.mode & ~m_umask, e.modified),
                                     baseOf(e.path));
    }

private:
    int m_archive;
    const TargetFolder &m_target;
    const std::string &m_password;
    mode_t m_umask;
};

} // namespace

void unpack(const UnpackRequest &request, FileProgress &progress)
{
    if (request.archive.empty())
        throw Failure("no archive name");
    if (request.targetFolder.empty())
        throw Failure("no target folder");

    // Everything is checked before anything is written: one unsafe entry
    // refuses the whole archive.
    std::vector<Entry> entries = readEntries(request);
    // Starts with the empty path, the root, so it is checked and synced too. Walking up stops at
    // the first folder already present: after "a/b/c.txt" adds "a/b" and "a", "a/b/d.txt" stops at
    // once.
    std::set<std::string> folders{std::string()};
    for (const Entry &e : entries) {
        for (std::string f = e.folder ? e.path : parentOf(e.path); !f.empty(); f = parentOf(f))
            if (!folders.insert(f).second)
                break;
    }
    // Runs before the target is created, so a link anywhere on the way refuses the archive with
    // nothing written.
    for (const std::string &f : folders)
        TargetFolder::checkWay(request.targetFolder, f);

    // A name that comes twice ends with the later entry's content.
    std::unordered_map<std::string, size_t> lastOf;
    // Only the last index of each path survives, and only that entry becomes a job, so two jobs
    // never write the same final name.
    for (size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].folder)
            lastOf[entries[i].path] = i;
    std::vector<const Entry *> files;
    for (size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].folder && lastOf[entries[i].path] == i)
            files.push_back(&entries[i]);

    ArchiveFd archive;
    archive.fd = open(request.archive.c_str(), O_RDONLY | O_CLOEXEC);
    if (archive.fd < 0)
        failErrno("cannot open " + request.archive);
    TargetFolder target(request.targetFolder);
    // Every folder is created here, before any worker runs; the set's sorted order puts each
    // parent before its children.
    for (const std::string &f : folders)
        close(target.openFolder(f));

    const Extractor extractor(archive.fd, target, request.password, currentUmask());
    const unsigned workers = coreCount();
    std::vector<Workspace> workspaces(workers);
    std::vector<std::atomic<std::uint64_t>> written(files.size());
    // Files are synced and renamed in batches; a failure removes the files of
    // the batch in progress, files of earlier batches stay in place.
    std::vector<TargetFolder::Written> batch;
    std::uint64_t batchBytes = 0;
    {
        // A window of 8 jobs per worker plus 8 lets workers run ahead while bounding how many
        // finished temporary files wait to be taken.
        OrderedPool<TargetFolder::Written> pool(files.size(), workers, 8 * workers + 8, [&](size_t job, unsigned worker) {
            return extractor.extract(*files[job], workspaces[worker], written[job]);
        });
        for (size_t i = 0; i < files.size(); ++i) {
            progress.start(files[i]->size);
            batch.push_back(pool.take(i, [&] { progress.advance(written[i].load(std::memory_order_relaxed)); }));
            batchBytes += files[i]->size;
            progress.finish();
            if (batch.size() >= kBatchFiles || batchBytes >= kBatchBytes) {
                target.commit(batch);
                batchBytes = 0;
            }
        }
    }
    // By here the pool's threads are joined. If an exception left the block instead, the pool and
    // then batch are destroyed, each removing its uncommitted temporary files.
    target.commit(batch);
    // The new names are durable only once their folders are synced too.
    for (const std::string &f : folders)
        target.syncFolder(f);
    // A root created by this run is itself a new entry, so the folder that folderOf gives for its
    // path is synced as well.
    if (target.createdRoot())
        syncFolder(folderOf(request.targetFolder));
}

} // namespace zalpak
