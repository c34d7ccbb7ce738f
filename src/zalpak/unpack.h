#pragma once

#include "common.h"

#include <string>

namespace zalpak {

struct UnpackRequest {
    std::string archive;
    std::string targetFolder;
    std::string password;
};

// Refuses the whole archive when any entry would land outside the target
// folder, is not a plain file or folder, or would pass through a link already
// in the target; then extracts the files on every core, each through a
// temporary file that is synced and renamed into place, so a damaged entry
// never replaces a good file. Throws Failure.
void unpack(const UnpackRequest &request, FileProgress &progress);

} // namespace zalpak
