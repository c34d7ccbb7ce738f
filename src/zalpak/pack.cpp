/*
 * Packs files into a ZIP archive. pack checks the target, gathers Items with a Collector, writes a
 * temporary archive beside the target and renames it over the old one. writeArchive has Packer
 * split each item into 1 MiB pieces and lets an OrderedPool process them on several threads. It
 * takes results back in job order, so each entry's header, optional encryption header, data and
 * trailer reach ZipWriter in sequence. Per-piece CRCs are joined into the file CRC as pieces
 * arrive, and each worker index owns one PieceDeflater.
 */
#include "pack.h"

#include "collect.h"
#include "deflate.h"
#include "workpool.h"
#include "zipcrypto.h"
#include "zipwriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

namespace zalpak {

namespace {

// Files are deflated in pieces of this size, each on whichever core is free.
constexpr size_t kPieceSize = 1024 * 1024;

struct FdGuard {
    // -1 means no descriptor; setting it to -1 hands the closing to someone else.
    int fd = -1;
    ~FdGuard()
    {
        if (fd >= 0)
            close(fd);
    }
};

// The temporary archive disappears unless it was renamed into place.
struct TempFile {
    std::string path;
    bool kept = false;
    ~TempFile()
    {
        if (!path.empty() && !kept)
            unlink(path.c_str());
    }
};

struct Piece {
    size_t item;
    std::uint64_t offset;
    size_t length;
    bool first;
    bool last;
};

struct PieceResult {
    std::vector<unsigned char> data;
    // A stored piece reuses the read buffer, which begins with the dictionary bytes; skip is where
    // the payload starts.
    size_t skip = 0;            // bytes before the payload in data
    std::uint32_t crc = 0;      // of this piece's input
    bool stored = false;        // the entry is stored, not deflated
    std::uint32_t fileCrc = 0;  // of the whole file, on an encrypted entry's first piece
};

void readAt(int fd, unsigned char *into, size_t length, std::uint64_t offset, const std::string &path)
{
    while (length > 0) {
        // Each read names its offset; interrupted reads are retried and short reads loop until
        // length bytes arrive.
        const ssize_t got = pread(fd, into, length, static_cast<off_t>(offset));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            failErrno("cannot read " + path);
        }
        // Reaching the end early means the file is now shorter than the size recorded when it was
        // collected.
        if (got == 0)
            throw Failure("file shrank while packing: " + path);
        into += got;
        length -= static_cast<size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
}

std::optional<Strength> strengthOf(std::int32_t level)
{
    // Level 0 is fastest, 1 maximum, 2 stores without deflating, and any other value is normal.
    switch (level) {
    case 0:
        return Strength::Fastest;
    case 1:
        return Strength::Maximum;
    case 2:
        return std::nullopt;   // stored
    default:
        return Strength::Normal;
    }
}

class Packer {
public:
    Packer(const std::vector<Item> &items, const PackRequest &request)
        : m_items(items), m_strength(strengthOf(request.level)), m_encrypted(!request.password.empty()),
          m_states(items.size())
    {
        // The do-while gives an empty file one empty piece that is both first and last. A 2.5 MiB
        // file gets pieces at 0, 1 MiB and 2 MiB, of 1 MiB, 1 MiB and 0.5 MiB.
        for (size_t i = 0; i < items.size(); ++i) {
            const std::uint64_t size = items[i].size;
            std::uint64_t offset = 0;
            do {
                const size_t length = static_cast<size_t>(std::min<std::uint64_t>(kPieceSize, size - offset));
                m_pieces.push_back({i, offset, length, offset == 0, offset + length == size});
                offset += length;
            } while (offset < size);
        }
    }

    size_t pieceCount() const { return m_pieces.size(); }
    const Piece &piece(size_t job) const { return m_pieces[job]; }

    PieceResult run(size_t job, PieceDeflater *deflater)
    {
        const Piece &p = m_pieces[job];
        const Item &item = m_items[p.item];
        PieceResult r;
        // An empty file needs no reading; it is stored with no data and CRC 0.
        if (item.size == 0) {
            r.stored = true;
            return r;
        }
        FdGuard in;
        in.fd = open(item.path.c_str(), O_RDONLY | O_CLOEXEC);
        if (in.fd < 0)
            failErrno("cannot open " + item.path);
        // The up to 32 KB before the piece are read along with it as the dictionary, and only when
        // deflating at all. The piece at 1 MiB reads from 1 MiB − 32768, and a first piece has
        // none.
        const size_t dictionary =
            m_strength ? static_cast<size_t>(std::min<std::uint64_t>(p.offset, PieceDeflater::kDictionarySize)) : 0;
        std::vector<unsigned char> input(dictionary + p.length);
        readAt(in.fd, input.data(), input.size(), p.offset - dictionary, item.path);
        const unsigned char *data = input.data() + dictionary;
        r.crc = crc32Update(0, data, p.length);

        bool deflate = false;
        if (!m_strength) {
            deflate = false;
        } else if (item.size <= PieceDeflater::kSampleSize) {
            // The whole file is its own sample: keep the deflated form only if it is smaller.
            deflater->piece(nullptr, 0, data, p.length, true, r.data);
            // piece falls back to stored blocks, which are never smaller than the data, so those
            // files end up stored.
            deflate = r.data.size() < p.length;
        } else {
            ItemState &state = m_states[p.item];
            // One piece per file decides, whichever reaches this first. Others of the same file
            // wait in call_once, so every piece of an entry agrees on stored or deflated.
            std::call_once(state.decided, [&] {
                if (p.first) {
                    state.deflate = deflater->worthDeflating(data, PieceDeflater::kSampleSize);
                } else {
                    // The decision always samples the file's first 64 KB, so the outcome does not
                    // depend on which piece ran first.
                    std::vector<unsigned char> sample(PieceDeflater::kSampleSize);
                    readAt(in.fd, sample.data(), sample.size(), 0, item.path);
                    state.deflate = deflater->worthDeflating(sample.data(), sample.size());
                }
            });
            deflate = state.deflate;
            if (deflate)
                deflater->piece(input.data(), dictionary, data, p.length, p.last, r.data);
        }
        if (!deflate) {
            // The read buffer is handed over rather than copied; skip hides its dictionary prefix.
            r.data = std::move(input);
            r.skip = dictionary;
        }
        r.stored = !deflate;

        // Encrypted entries need the whole file's CRC before their first byte.
        if (m_encrypted && p.first) {
            if (p.last) {
                // A single-piece file already has its whole CRC.
                r.fileCrc = r.crc;
            } else {
                // Otherwise the first piece rereads the whole file for its CRC. The writer later
                // compares it with the CRCs of the pieces actually packed.
                std::vector<unsigned char> block(kPieceSize);
                std::uint32_t crc = 0;
                for (std::uint64_t at = 0; at < item.size; at += block.size()) {
                    const size_t n = static_cast<size_t>(std::min<std::uint64_t>(block.size(), item.size - at));
                    readAt(in.fd, block.data(), n, at, item.path);
                    crc = crc32Update(crc, block.data(), n);
                }
                r.fileCrc = crc;
            }
        }
        return r;
    }

    std::optional<Strength> strength() const { return m_strength; }

private:
    struct ItemState {
        std::once_flag decided;
        bool deflate = true;
    };

    // A reference: the items must outlive the Packer.
    const std::vector<Item> &m_items;
    std::optional<Strength> m_strength;
    bool m_encrypted;
    std::vector<Piece> m_pieces;
    std::vector<ItemState> m_states;
};

void writeArchive(const std::string &path, const std::vector<Item> &items, const PackRequest &request,
                  FileProgress &progress)
{
    ZipWriter zip(path);
    Packer packer(items, request);
    const unsigned workers = coreCount();
    // With storing, no deflaters are made and run receives null, which it never uses in that case.
    std::vector<std::unique_ptr<PieceDeflater>> deflaters(workers);
    if (packer.strength())
        for (auto &d : deflaters)
            d = std::make_unique<PieceDeflater>(*packer.strength());
    OrderedPool<PieceResult> pool(packer.pieceCount(), workers, 4 * workers + 4,
                                  [&](size_t job, unsigned worker) { return packer.run(job, deflaters[worker].get()); });

    const bool encrypted = !request.password.empty();
    std::optional<ZipCrypto> crypto;
    std::uint32_t crc = 0;
    std::uint32_t expectedCrc = 0;
    std::uint64_t done = 0;
    for (size_t job = 0; job < packer.pieceCount(); ++job) {
        const Piece &p = packer.piece(job);
        const Item &item = items[p.item];
        // Jobs are taken in ascending order, so pieces reach the writer in file order whichever
        // thread finishes first.
        PieceResult r = pool.take(job);
        if (p.first) {
            EntryHeader header;
            header.name = storedName(item.name);
            // The first piece's result sets the method for the whole entry; the shared decision
            // keeps the later pieces consistent with it.
            header.deflated = !r.stored;
            header.level = packer.strength() ? zipLevel(*packer.strength()) : 0;
            header.encrypted = encrypted;
            header.size = item.size;
            header.mode = item.mode;
            header.modified = item.modified;
            zip.begin(header);
            if (encrypted) {
                // A fresh ZipCrypto per entry; its header is built from the whole-file CRC that
                // the first piece computed.
                crypto.emplace(request.password);
                unsigned char head[ZipCrypto::kHeaderSize];
                crypto->makeHeader(r.fileCrc, head);
                zip.write(head, sizeof head);
                expectedCrc = r.fileCrc;
            }
            progress.start(item.size);
            crc = 0;
            done = 0;
        }
        unsigned char *data = r.data.data() + r.skip;
        const size_t length = r.data.size() - r.skip;
        if (crypto)
            crypto->encrypt(data, length);
        zip.write(data, length);
        // Joining uses the input length of the piece, not its output size, because the CRC covers
        // uncompressed bytes.
        crc = crc32Join(crc, r.crc, p.length);
        done += p.length;
        progress.advance(done);
        if (p.last) {
            // The encryption header already committed to the CRC from the first pass, so a file
            // that changed in between must fail.
            if (encrypted && crc != expectedCrc)
                throw Failure("file changed while packing: " + item.path);
            zip.end(item.size, crc);
            progress.finish();
        }
    }
    zip.close();
}

} // namespace

void pack(const PackRequest &request, FileProgress &progress)
{
    namespace fs = std::filesystem;
    if (request.archive.empty())
        throw Failure("no archive name");

    FileId existing;
    // A new archive gets 0666 less the umask; a replaced one keeps its permission bits.
    mode_t mode = 0666 & ~currentUmask();
    struct stat st;
    if (stat(request.archive.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            throw Failure("not a file: " + request.archive);
        // The archive being replaced is skipped while collecting.
        existing = {st.st_dev, st.st_ino, true};
        mode = st.st_mode & 07777;
    }

    // Gather everything first: a missing file fails before anything is written.
    Collector collector(existing);
    if (!request.baseFolder.empty())
        collector.addFolder(request.baseFolder, {});
    else if (!request.files)
        throw Failure("no file list");
    else
        for (const std::string &mask : *request.files)
            collector.addListed(mask);
    const std::vector<Item> items = collector.take();

    const fs::path target(request.archive);
    const std::string folder = folderOf(request.archive);
    TempFile temp;
    // A hidden temporary beside the target keeps the rename within one folder: "out/a.zip" gives
    // "out/.a.zip.XXXXXX", and mkostemp fills in the X's.
    std::string pattern = joinPath(folder, "." + target.filename().string() + ".XXXXXX");
    {
        // The mkostemp descriptor only reserves the name and closes at the end of the block;
        // writeArchive receives the path.
        FdGuard reserved;
        reserved.fd = mkostemp(pattern.data(), O_CLOEXEC);
        if (reserved.fd < 0)
            failErrno("cannot create the archive in " + folder);
        temp.path = pattern;
    }

    writeArchive(temp.path, items, request, progress);

    FdGuard out;
    out.fd = open(temp.path.c_str(), O_RDWR | O_CLOEXEC);
    if (out.fd < 0)
        failErrno("cannot reopen the archive");
    // mkostemp creates the file with mode 0600, so the intended mode is applied explicitly.
    if (fchmod(out.fd, mode) != 0)
        failErrno("cannot set the archive's permissions");
    // The archive must be on disk before it replaces the previous one.
    if (fsync(out.fd) != 0)
        failErrno("cannot write the archive");
    // The descriptor is taken from the guard so the result of close can be checked.
    const int fd = out.fd;
    out.fd = -1;
    if (close(fd) != 0)
        failErrno("cannot write the archive");
    if (rename(temp.path.c_str(), request.archive.c_str()) != 0)
        failErrno("cannot replace " + request.archive);
    // Set only after the rename, so a failure before it still unlinks the temporary.
    temp.kept = true;
    // The folder's fsync makes the rename itself durable.
    syncFolder(folder);
}

} // namespace zalpak
