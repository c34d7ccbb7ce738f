#pragma once

#include "common.h"

#include <optional>
#include <string>
#include <vector>

namespace zalpak {

struct PackRequest {
    std::int32_t level = 0;
    std::string archive;
    // Used only when baseFolder is empty; nullopt means the caller gave no list.
    std::optional<std::vector<std::string>> files;
    std::string baseFolder;
    std::string password;
};

// Writes the archive beside its final name and renames it into place only
// when everything has been written. Throws Failure.
void pack(const PackRequest &request, FileProgress &progress);

} // namespace zalpak
