#include "pack.h"

#include <archive.h>
#include <archive_entry.h>

#include <dirent.h>
#include <fcntl.h>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace zalpak {

namespace {

struct Item {
    std::string path;   // on disk
    std::string name;   // inside the archive, '/'-separated
};

// The archive being replaced must not be packed into itself.
struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool valid = false;
    bool matches(const struct stat &st) const { return valid && st.st_dev == dev && st.st_ino == ino; }
};

class Collector {
public:
    explicit Collector(FileId skip) : m_skip(skip) {}

    void addFolder(const std::string &folder, const std::string &prefix)
    {
        std::vector<std::string> names;
        {
            DIR *dir = opendir(folder.c_str());
            if (!dir)
                failErrno("cannot open folder " + folder);
            std::unique_ptr<DIR, int (*)(DIR *)> guard(dir, closedir);
            errno = 0;
            while (dirent *e = readdir(dir)) {
                const std::string n = e->d_name;
                if (n != "." && n != "..")
                    names.push_back(n);
            }
            if (errno)
                failErrno("cannot read folder " + folder);
        }
        std::sort(names.begin(), names.end());
        for (const std::string &n : names) {
            const std::string path = joinPath(folder, n);
            const std::string name = prefix.empty() ? n : prefix + '/' + n;
            struct stat st;
            if (lstat(path.c_str(), &st) != 0)
                failErrno("cannot read " + path);
            if (S_ISDIR(st.st_mode)) {
                addFolder(path, name);
                continue;
            }
            // A link is packed as the file it points to; links to folders are not
            // followed (they could loop) and dangling links hold no data.
            if (S_ISLNK(st.st_mode) && stat(path.c_str(), &st) != 0)
                continue;
            if (S_ISREG(st.st_mode) && !m_skip.matches(st))
                m_items.push_back({path, name});
        }
    }

    void addListed(const std::string &mask)
    {
        if (mask.find_first_of("*?[") != std::string::npos) {
            glob_t found{};
            const int rc = glob(mask.c_str(), 0, nullptr, &found);
            std::vector<std::string> paths(found.gl_pathv, found.gl_pathv + found.gl_pathc);
            globfree(&found);
            if (rc != 0 || paths.empty())
                throw Failure("nothing matches " + mask);
            for (const std::string &p : paths)
                addListedPath(p);
        } else {
            addListedPath(mask);
        }
    }

    std::vector<Item> take() { return std::move(m_items); }

private:
    void addListedPath(const std::string &path)
    {
        struct stat st;
        if (stat(path.c_str(), &st) != 0)
            failErrno("cannot read " + path);
        const std::string name = nameFromWorkingFolder(path);
        if (name.empty())
            throw Failure("nothing to name the entry for " + path);
        if (S_ISDIR(st.st_mode))
            addFolder(path, name);
        else if (S_ISREG(st.st_mode))
            m_items.push_back({path, name});
        else
            throw Failure("not a file: " + path);
    }

    // Listed files are named relative to the working folder. Files outside it
    // keep their absolute path without the leading slash, so no name ever
    // climbs out of the folder it is unpacked into.
    static std::string nameFromWorkingFolder(const std::string &path)
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path cwd = fs::current_path(ec);
        const fs::path absolute = (fs::path(path).is_absolute() ? fs::path(path) : cwd / path).lexically_normal();
        fs::path relative;
        if (!ec) {
            const fs::path r = absolute.lexically_relative(cwd);
            if (!r.empty() && *r.begin() != "..")
                relative = r;
        }
        if (relative.empty())
            relative = absolute.relative_path();
        std::string name = relative.generic_string();
        while (!name.empty() && name.back() == '/')
            name.pop_back();
        return name == "." ? std::string() : name;
    }

    FileId m_skip;
    std::vector<Item> m_items;
};

struct ArchiveWriter {
    archive *a = archive_write_new();
    ~ArchiveWriter() { archive_write_free(a); }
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

struct EntryGuard {
    archive_entry *e = archive_entry_new();
    ~EntryGuard() { archive_entry_free(e); }
};

struct FdGuard {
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

void configure(ArchiveWriter &w, const PackRequest &request)
{
    w.check(archive_write_set_format_zip(w.a), "zip format");
    switch (request.level) {
    case 2:
        w.check(archive_write_set_format_option(w.a, "zip", "compression", "store"), "compression");
        break;
    default: {
        const char *strength = request.level == 0 ? "1" : request.level == 1 ? "9" : "6";
        w.check(archive_write_set_format_option(w.a, "zip", "compression", "deflate"), "compression");
        w.check(archive_write_set_format_option(w.a, "zip", "compression-level", strength), "compression level");
    }
    }
    w.check(archive_write_set_format_option(w.a, "zip", "hdrcharset", kNameCharset), "name charset");
    if (!request.password.empty()) {
        w.check(archive_write_set_format_option(w.a, "zip", "encryption", "zipcrypt"), "encryption");
        w.check(archive_write_set_passphrase(w.a, request.password.c_str()), "password");
    }
    w.check(archive_write_set_bytes_per_block(w.a, 256 * 1024), "block size");
    w.check(archive_write_set_bytes_in_last_block(w.a, 1), "block size");
}

void writeItem(ArchiveWriter &w, const Item &item, std::vector<char> &buffer, FileProgress &progress)
{
    FdGuard in;
    in.fd = open(item.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in.fd < 0)
        failErrno("cannot open " + item.path);
    struct stat st;
    if (fstat(in.fd, &st) != 0)
        failErrno("cannot read " + item.path);
    if (!S_ISREG(st.st_mode))
        throw Failure("not a file: " + item.path);
    posix_fadvise(in.fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    EntryGuard entry;
    archive_entry_set_pathname(entry.e, item.name.c_str());
    archive_entry_set_filetype(entry.e, AE_IFREG);
    archive_entry_set_perm(entry.e, st.st_mode & 0777);
    archive_entry_set_size(entry.e, st.st_size);
    archive_entry_set_mtime(entry.e, st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    // A warning here means the name could not be written in the archive's code
    // page; such an entry would unpack under a different name, so it fails.
    w.check(archive_write_header(w.a, entry.e), "cannot add " + item.name);

    const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    progress.start(size);
    std::uint64_t done = 0;
    while (done < size) {
        const size_t want = static_cast<size_t>(std::min<std::uint64_t>(buffer.size(), size - done));
        const ssize_t got = read(in.fd, buffer.data(), want);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            failErrno("cannot read " + item.path);
        }
        if (got == 0)
            throw Failure("file shrank while packing: " + item.path);
        if (archive_write_data(w.a, buffer.data(), static_cast<size_t>(got)) != got)
            w.fail("cannot write " + item.name);
        done += static_cast<std::uint64_t>(got);
        progress.advance(done);
    }
    progress.finish();
    w.check(archive_write_finish_entry(w.a), "cannot finish " + item.name);
}

} // namespace

void pack(const PackRequest &request, FileProgress &progress)
{
    namespace fs = std::filesystem;
    if (request.archive.empty())
        throw Failure("no archive name");

    FileId existing;
    mode_t mode = 0666 & ~currentUmask();
    struct stat st;
    if (stat(request.archive.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            throw Failure("not a file: " + request.archive);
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
    std::string folder = target.parent_path().string();
    if (folder.empty())
        folder = ".";
    TempFile temp;
    std::string pattern = joinPath(folder, "." + target.filename().string() + ".XXXXXX");
    FdGuard out;
    out.fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (out.fd < 0)
        failErrno("cannot create the archive in " + folder);
    temp.path = pattern;

    {
        ArchiveWriter w;
        configure(w, request);
        w.check(archive_write_open_fd(w.a, out.fd), "cannot open the archive");
        std::vector<char> buffer(1024 * 1024);
        for (const Item &item : items)
            writeItem(w, item, buffer, progress);
        w.check(archive_write_close(w.a), "cannot close the archive");
    }

    if (fchmod(out.fd, mode) != 0)
        failErrno("cannot set the archive's permissions");
    // The archive must be on disk before it replaces the previous one.
    if (fsync(out.fd) != 0)
        failErrno("cannot write the archive");
    const int fd = out.fd;
    out.fd = -1;
    if (close(fd) != 0)
        failErrno("cannot write the archive");
    if (rename(temp.path.c_str(), request.archive.c_str()) != 0)
        failErrno("cannot replace " + request.archive);
    temp.kept = true;
}

} // namespace zalpak
