// Entry names: the OEM code page our archives use, UTF-8 for names it cannot
// hold, and the checks that keep unpacked names inside the target folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zalpak {

// The charset of entry names that carry no UTF-8 flag.
inline constexpr const char *kNameCharset = "CP852";

// Bit 11 of the general purpose flags: the name is UTF-8.
inline constexpr unsigned kUtf8NameFlag = 0x800;

// How an entry name is written: in the OEM code page when it can hold every
// character, otherwise as UTF-8 with the language-encoding flag.
struct StoredName {
    std::string bytes;
    bool utf8 = false;
};
StoredName storedName(const std::string &utf8Name);

// The name of an entry read from an archive, as UTF-8. Flagged names must be
// UTF-8; unflagged names that are valid UTF-8 came from tools on UTF-8 systems;
// anything else is read as the OEM code page. Throws Failure.
std::string readName(std::string_view raw, bool utf8Flag);

// The entry name as a clean relative path ('/'-separated, no "." or empty
// segments), or nullopt when it is absolute or climbs out with "..".
std::optional<std::string> safeRelativePath(std::string_view name);

// Strict UTF-8: no overlong forms, surrogates or values past U+10FFFF.
bool isUtf8(std::string_view text);

} // namespace zalpak
