/*
 * Converts entry names between UTF-8 and the code page named by kNameCharset, checks strict UTF-8,
 * and turns archive names into relative paths that stay inside the unpack folder. storedName
 * handles the writing direction and readName the reading one. Both use isUtf8 and the iconv
 * wrapper convert, and safeRelativePath works on readName's UTF-8 result.
 */
#include "names.h"

#include "common.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>

namespace zalpak {

namespace {

// One conversion; false when some character has no place in the target charset.
bool convert(const char *to, const char *from, std::string_view in, std::string &out)
{
    // A new iconv descriptor is opened per call and closed before returning, whatever the outcome.
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        failErrno(std::string("no conversion from ") + from + " to " + to);
    // Copied because iconv takes non-const input pointers.
    std::string source(in);
    // Room for every input byte to become up to four output bytes, so one iconv call converts the
    // whole name.
    out.assign(source.size() * 4 + 4, '\0');
    char *src = source.data();
    size_t srcLeft = source.size();
    char *dst = out.data();
    size_t dstLeft = out.size();
    const bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    // On failure out keeps only what converted so far; callers discard it when false comes back.
    out.resize(out.size() - dstLeft);
    return ok;
}

bool isAscii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

StoredName storedName(const std::string &utf8Name)
{
    // Pure ASCII is written unchanged and without the UTF-8 flag.
    if (isAscii(utf8Name))
        return {utf8Name, false};
    std::string oem;
    // Invalid UTF-8 is never converted. A name whose characters the code page cannot hold fails
    // the conversion and is stored as UTF-8 with the flag.
    if (isUtf8(utf8Name) && convert(kNameCharset, "UTF-8", utf8Name, oem))
        return {oem, false};
    if (!isUtf8(utf8Name))
        throw Failure("file name is not UTF-8: " + utf8Name);
    return {utf8Name, true};
}

std::string readName(std::string_view raw, bool utf8Flag)
{
    // Valid UTF-8, pure ASCII included, is taken as it is whether flagged or not.
    if (isUtf8(raw))
        return std::string(raw);
    if (utf8Flag)
        throw Failure("entry name flagged UTF-8 is not UTF-8");
    std::string out;
    if (!convert("UTF-8", kNameCharset, raw, out))
        failErrno("cannot convert an entry name");
    return out;
}

std::optional<std::string> safeRelativePath(std::string_view name)
{
    std::string path(name);
    // Archives from old DOS and Windows tools may separate folders with backslashes.
    for (char &c : path)
        if (c == '\\')
            c = '/';
    // Empty names and names starting with a slash are refused. After backslashes are turned into
    // slashes, "\x" also counts as absolute.
    if (path.empty() || path.front() == '/')
        return std::nullopt;
    // A drive prefix such as "C:" marks a DOS or Windows absolute path.
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
        return std::nullopt;
    std::string clean;
    size_t start = 0;
    // The loop runs while start <= size, so the last segment after the final slash is visited too.
    // "a/./b//c/" gives "a/b/c", while "a/../b" is refused even though it would stay inside. A
    // name made only of "." and slashes gives an empty string.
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
        // An ASCII byte is a whole character.
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            // C0 and C1 could only start overlong two-byte forms, and F5 or higher would pass
            // U+10FFFF, so those lead bytes fail.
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
        // The sequence needs more bytes after position i. A lone trailing C3 has i = 0 and more =
        // 1, and 1 >= 1 fails it as truncated.
        if (i + more >= text.size())
            return false;
        for (size_t k = 1; k <= more; ++k) {
            const unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            // Example: E2 82 AC builds 0x2, then 0x82, then 0x20AC.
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

} // namespace zalpak
