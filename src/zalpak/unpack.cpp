#include "unpack.h"

#include <archive.h>
#include <archive_entry.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <unordered_set>
#include <vector>

namespace zalpak {

std::optional<std::string> safeRelativePath(std::string_view name)
{
    std::string path(name);
    // Archives from old DOS and Windows tools may separate folders with backslashes.
    for (char &c : path)
        if (c == '\\')
            c = '/';
    if (path.empty() || path.front() == '/')
        return std::nullopt;
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
        return std::nullopt;
    std::string clean;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string_view segment(path.data() + start, end - start);
        if (segment == "..")
            return std::nullopt;
        if (!segment.empty() && segment != ".") {
            if (!clean.empty())
                clean += '/';
            clean += segment;
        }
        start = end + 1;
    }
    return clean;
}

bool isUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t more = 0;
        unsigned int code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        if (i + more >= text.size())
            return false;
        for (size_t k = 1; k <= more; ++k) {
            const unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((more == 2 && code < 0x800) || (more == 3 && (code < 0x10000 || code > 0x10FFFF))
            || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += more + 1;
    }
    return true;
}

namespace {

// Converts names that are not UTF-8 from the OEM code page our archives use.
class OemNames {
public:
    OemNames() : m_cd(iconv_open("UTF-8", kNameCharset))
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            failErrno(std::string("no conversion from ") + kNameCharset);
    }
    ~OemNames() { iconv_close(m_cd); }
    OemNames(const OemNames &) = delete;
    OemNames &operator=(const OemNames &) = delete;

    // Names flagged UTF-8 arrive as UTF-8; so do unflagged names written as
    // UTF-8 by tools on UTF-8 systems. Anything else is read as the OEM code page.
    std::string entryName(std::string_view raw)
    {
        if (isUtf8(raw))
            return std::string(raw);
        std::string in(raw);
        std::string out(in.size() * 4, '\0');
        char *src = in.data();
        size_t srcLeft = in.size();
        char *dst = out.data();
        size_t dstLeft = out.size();
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(m_cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1))
            failErrno("cannot convert an entry name");
        out.resize(out.size() - dstLeft);
        return out;
    }

private:
    iconv_t m_cd;
};

struct ArchiveReader {
    archive *a = archive_read_new();
    ~ArchiveReader() { archive_read_free(a); }
    [[noreturn]] void fail(const std::string &what) const
    {
        const char *detail = archive_error_string(a);
        throw Failure(what + (detail ? std::string(": ") + detail : std::string()));
    }
    void check(int rc, const std::string &what) const
    {
        if (rc != ARCHIVE_OK)
            fail(what);
    }
};

void openReader(ArchiveReader &r, const UnpackRequest &request)
{
    // No name charset is set: libarchive then hands unflagged names over as raw
    // bytes and entryName() decides how to read them.
    r.check(archive_read_support_format_zip_seekable(r.a), "zip format");
    if (!request.password.empty())
        r.check(archive_read_add_passphrase(r.a, request.password.c_str()), "password");
    r.check(archive_read_open_filename(r.a, request.archive.c_str(), 256 * 1024), "cannot open " + request.archive);
}

struct Entry {
    std::string path;   // relative to the target folder; empty for the folder itself
    bool folder = false;
};

// Reads the next header and checks that it may be extracted. False at the end.
bool nextEntry(ArchiveReader &r, OemNames &names, archive_entry *&e, Entry &out)
{
    const int rc = archive_read_next_header(r.a, &e);
    if (rc == ARCHIVE_EOF)
        return false;
    // A warning here is mostly a name that could not be converted: it would be
    // extracted under a wrong name, so it fails like an error.
    r.check(rc, "cannot read the archive");
    const char *raw = archive_entry_pathname(e);
    if (!raw)
        throw Failure("entry without a name");
    const std::string converted = names.entryName(raw);
    const char *name = converted.c_str();
    if (archive_entry_hardlink(e) || archive_entry_symlink(e))
        throw Failure(std::string("links are not extracted: ") + name);
    const mode_t type = archive_entry_filetype(e);
    if (type != AE_IFREG && type != AE_IFDIR)
        throw Failure(std::string("not a file or folder: ") + name);
    const std::optional<std::string> path = safeRelativePath(name);
    if (!path)
        throw Failure(std::string("entry outside the target folder: ") + name);
    if (path->empty() && type != AE_IFDIR)
        throw Failure(std::string("file without a name: ") + name);
    out = {*path, type == AE_IFDIR};
    return true;
}

class Extractor {
public:
    Extractor(std::string target, FileProgress &progress)
        : m_target(std::move(target)), m_progress(progress), m_umask(currentUmask())
    {
        makeFolders(m_target);
    }

    void folder(const Entry &entry)
    {
        if (!entry.path.empty())
            makeFolders(joinPath(m_target, entry.path));
    }

    void file(ArchiveReader &r, archive_entry *e, const Entry &entry)
    {
        const std::string path = joinPath(m_target, entry.path);
        const size_t slash = path.rfind('/');
        const std::string parent = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
        if (slash != std::string::npos)
            makeFolders(parent);

        std::string tempName = joinPath(parent, ".zalpak.XXXXXX");
        const int fd = mkostemp(tempName.data(), O_CLOEXEC);
        if (fd < 0)
            failErrno("cannot create a file in " + parent);
        Temp temp{tempName, fd};

        const std::uint64_t size = archive_entry_size_is_set(e) ? static_cast<std::uint64_t>(archive_entry_size(e)) : 0;
        m_progress.start(size);
        std::uint64_t written = 0;
        for (;;) {
            const void *block = nullptr;
            size_t length = 0;
            la_int64_t offset = 0;
            const int rc = archive_read_data_block(r.a, &block, &length, &offset);
            if (rc == ARCHIVE_EOF)
                break;
            // Wrong password, bad CRC and damaged data all end here.
            r.check(rc, "cannot extract " + entry.path);
            writeAll(temp.fd, static_cast<const char *>(block), length, static_cast<off_t>(offset), path);
            written = static_cast<std::uint64_t>(offset) + length;
            m_progress.advance(written);
        }
        if (static_cast<off_t>(written) < static_cast<off_t>(size) && ftruncate(temp.fd, static_cast<off_t>(size)) != 0)
            failErrno("cannot write " + path);
        m_progress.finish();

        mode_t mode = archive_entry_perm(e) & 0777;
        if (mode == 0)
            mode = 0644;
        if (fchmod(temp.fd, mode & ~m_umask) != 0)
            failErrno("cannot set permissions of " + path);
        if (archive_entry_mtime_is_set(e)) {
            const timespec times[2] = {{0, UTIME_OMIT}, {archive_entry_mtime(e), archive_entry_mtime_nsec(e)}};
            futimens(temp.fd, times);
        }
        const int closing = temp.fd;
        temp.fd = -1;
        if (close(closing) != 0)
            failErrno("cannot write " + path);
        // Renaming replaces an existing file even when it is read-only.
        if (rename(temp.path.c_str(), path.c_str()) != 0)
            failErrno("cannot replace " + path);
        temp.path.clear();
    }

private:
    struct Temp {
        std::string path;
        int fd;
        ~Temp()
        {
            if (fd >= 0)
                close(fd);
            if (!path.empty())
                unlink(path.c_str());
        }
    };

    static void writeAll(int fd, const char *data, size_t length, off_t offset, const std::string &path)
    {
        while (length > 0) {
            const ssize_t n = pwrite(fd, data, length, offset);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                failErrno("cannot write " + path);
            }
            data += n;
            length -= static_cast<size_t>(n);
            offset += n;
        }
    }

    void makeFolders(const std::string &path)
    {
        if (path.empty() || m_madeFolders.count(path))
            return;
        const size_t slash = path.rfind('/');
        if (slash != std::string::npos && slash > 0)
            makeFolders(path.substr(0, slash));
        if (mkdir(path.c_str(), 0777) != 0) {
            const int error = errno;
            struct stat st;
            if (error != EEXIST || stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
                errno = error;
                failErrno("cannot create folder " + path);
            }
        }
        m_madeFolders.insert(path);
    }

    std::string m_target;
    FileProgress &m_progress;
    mode_t m_umask;
    std::unordered_set<std::string> m_madeFolders;
};

} // namespace

void unpack(const UnpackRequest &request, FileProgress &progress)
{
    if (request.archive.empty())
        throw Failure("no archive name");
    if (request.targetFolder.empty())
        throw Failure("no target folder");

    OemNames names;
    // First pass over the headers only: one unsafe entry refuses the whole
    // archive before anything is written.
    {
        ArchiveReader r;
        openReader(r, request);
        archive_entry *e = nullptr;
        Entry entry;
        while (nextEntry(r, names, e, entry)) {
        }
    }

    ArchiveReader r;
    openReader(r, request);
    Extractor extractor(request.targetFolder, progress);
    archive_entry *e = nullptr;
    Entry entry;
    while (nextEntry(r, names, e, entry)) {
        if (entry.folder)
            extractor.folder(entry);
        else
            extractor.file(r, e, entry);
    }
}

} // namespace zalpak
