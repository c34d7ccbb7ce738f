#pragma once

#include "common.h"

#include <optional>
#include <string>
#include <string_view>

namespace zalpak {

struct UnpackRequest {
    std::string archive;
    std::string targetFolder;
    std::string password;
};

// Refuses the whole archive when any entry would land outside the target
// folder or is not a plain file or folder; then extracts every entry,
// each through a temporary file so a damaged entry never replaces a good file.
// Throws Failure.
void unpack(const UnpackRequest &request, FileProgress &progress);

// The entry name as a clean relative path ('/'-separated, no "." or empty
// segments), or nullopt when it is absolute or climbs out with "..".
std::optional<std::string> safeRelativePath(std::string_view name);

// Strict UTF-8: no overlong forms, surrogates or values past U+10FFFF.
bool isUtf8(std::string_view text);

} // namespace zalpak
