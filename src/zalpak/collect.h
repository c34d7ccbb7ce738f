// Gathers the files to pack: a whole folder, or a list of files and masks.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zalpak {

struct Item {
    std::string path;   // on disk
    std::string name;   // inside the archive, '/'-separated, UTF-8
    std::uint64_t size = 0;
    mode_t mode = 0644;
    timespec modified{};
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

    // Every file below folder, sorted by name, named with prefix + relative path.
    void addFolder(const std::string &folder, const std::string &prefix);
    // One line of a file list: a path or a mask, named from the working folder.
    void addListed(const std::string &mask);

    std::vector<Item> take() { return std::move(m_items); }

private:
    void addListedPath(const std::string &path);
    void add(const std::string &path, const std::string &name, const struct stat &st);

    FileId m_skip;
    std::vector<Item> m_items;
};

} // namespace zalpak
