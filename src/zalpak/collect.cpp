/*
 * Builds the list of Items to pack, each pairing a disk path with its archive name, size,
 * permission bits and modification time. addFolder walks a folder recursively in sorted name
 * order. addListed expands a mask with glob and hands each match to addListedPath, which names it
 * from the working folder and descends into folders. Items reach m_items through add, and take
 * moves the whole list out. Files matching m_skip by device and inode are left out of folder
 * walks.
 */
#include "collect.h"

#include "common.h"

#include <dirent.h>
#include <glob.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace zalpak {

namespace {

// Listed files are named relative to the working folder. Files outside it
// keep their absolute path without the leading slash, so no name ever
// climbs out of the folder it is unpacked into.
std::string nameFromWorkingFolder(const std::string &path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    const fs::path absolute = (fs::path(path).is_absolute() ? fs::path(path) : cwd / path).lexically_normal();
    fs::path relative;
    if (!ec) {
        const fs::path r = absolute.lexically_relative(cwd);
        // A path outside the working folder relativizes to something starting with "..". With cwd
        // /home/u, "../x/f" normalizes to /home/x/f, so relative stays empty and the name falls
        // back to "home/x/f".
        if (!r.empty() && *r.begin() != "..")
            relative = r;
    }
    if (relative.empty())
        relative = absolute.relative_path();
    std::string name = relative.generic_string();
    while (!name.empty() && name.back() == '/')
        name.pop_back();
    // The working folder itself relativizes to ".", and "/" has an empty relative path; both give
    // an empty name, which addListedPath rejects.
    return name == "." ? std::string() : name;
}

} // namespace

void Collector::add(const std::string &path, const std::string &name, const struct stat &st)
{
    // Only the permission bits are kept; the file type bits are dropped.
    m_items.push_back({path, name, static_cast<std::uint64_t>(st.st_size), st.st_mode & 07777, st.st_mtim});
}

void Collector::addFolder(const std::string &folder, const std::string &prefix)
{
    std::vector<std::string> names;
    {
        DIR *dir = opendir(folder.c_str());
        if (!dir)
            failErrno("cannot open folder " + folder);
        // Names are gathered and the folder closed before recursing, so open folder handles do not
        // pile up with depth. The guard also closes it on the read-failure throw.
        std::unique_ptr<DIR, int (*)(DIR *)> guard(dir, closedir);
        // readdir returns null both at the end and on error; clearing errno first tells the two
        // apart.
        errno = 0;
        while (dirent *e = readdir(dir)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..")
                names.push_back(n);
        }
        if (errno)
            failErrno("cannot read folder " + folder);
    }
    // Sorting makes the entry order independent of the order the filesystem lists them in.
    std::sort(names.begin(), names.end());
    for (const std::string &n : names) {
        const std::string path = joinPath(folder, n);
        const std::string name = prefix.empty() ? n : prefix + '/' + n;
        struct stat st;
        // lstat sees a link as a link, so a link to a folder is not walked into.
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
        // After the stat that follows a link, st describes the target, so links to folders or
        // special files are dropped here.
        if (S_ISREG(st.st_mode) && !m_skip.matches(st))
            add(path, name, st);
    }
}

void Collector::addListed(const std::string &mask)
{
    // Only text containing glob characters goes through glob; a plain path is used literally, so a
    // missing file reports its errno.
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

void Collector::addListedPath(const std::string &path)
{
    struct stat st;
    // stat follows links, so a listed link is packed as its target.
    if (stat(path.c_str(), &st) != 0)
        failErrno("cannot read " + path);
    const std::string name = nameFromWorkingFolder(path);
    if (name.empty())
        throw Failure("nothing to name the entry for " + path);
    if (S_ISDIR(st.st_mode))
        addFolder(path, name);
    else if (S_ISREG(st.st_mode))
        add(path, name, st);
    else
        throw Failure("not a file: " + path);
}

} // namespace zalpak
