/*
 * Implements the shared test helpers. ShortString builds the length-prefixed byte strings that the
 * library's C entry points take. run and python call real tools through the shell and collect
 * their merged output and exit code, and listEntries and entryNames read an archive through
 * Python's zipfile. ZalpakTest gives each test a scratch folder and a recording message handler;
 * its pack and unpack wrappers turn their arguments into ShortStrings for KompreseZip and
 * DekompreseZip, and TearDown clears the state those calls leave in the library.
 */
#include "support.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zalpak_test {

ShortString::ShortString(const std::string &text)
{
    // A single length byte limits the text to 255 bytes. For example, "abc" becomes the four bytes
    // 3, 'a', 'b', 'c', with no terminating zero.
    if (text.size() > 255)
        throw std::length_error("short string longer than 255 bytes");
    m_bytes.resize(1 + text.size());
    m_bytes[0] = static_cast<unsigned char>(text.size());
    std::copy(text.begin(), text.end(), m_bytes.begin() + 1);
}

std::string quoted(const std::string &text)
{
    std::string out = "'";
    for (char c : text) {
        // This is POSIX shell quoting: each single quote closes the quoted text, adds an escaped
        // quote and reopens, so it's becomes 'it'\''s'.
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

CommandResult run(const std::string &command)
{
    CommandResult result;
    // LC_ALL=C.UTF-8 makes the tools print names as UTF-8 whatever the caller's environment is,
    // and 2>&1 puts their error text into the captured output.
    const std::string full = "LC_ALL=C.UTF-8 PYTHONIOENCODING=utf-8 " + command + " 2>&1";
    FILE *pipe = popen(full.c_str(), "r");
    // If the shell cannot be started, the result keeps exitCode -1 and empty output.
    if (!pipe)
        return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, n);
    const int status = pclose(pipe);
    // A command ended by a signal also reports -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

CommandResult python(const std::string &script, const std::vector<std::string> &args)
{
    std::string command = "python3 -c " + quoted(script);
    for (const std::string &a : args)
        command += " " + quoted(a);
    return run(command);
}

void writeFile(const fs::path &path, const std::string &content)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::string readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<EntryInfo> listEntries(const fs::path &archive)
{
    // zipfile decodes unflagged names as CP437, so encoding them back to CP437 recovers the raw
    // bytes, which are then read as CP852. Each entry prints as method, UTF-8 flag, encrypted flag
    // and name, separated by tabs.
    static const char *script = R"(
import sys, zipfile
for i in zipfile.ZipFile(sys.argv[1]).infolist():
    utf8 = bool(i.flag_bits & 0x800)
    name = i.filename if utf8 else i.filename.encode('cp437').decode('cp852')
    print(i.compress_type, int(utf8), int(bool(i.flag_bits & 1)), name, sep='\t')
)";
    const CommandResult r = python(script, {archive.string()});
    if (r.exitCode != 0)
        throw std::runtime_error("zipfile cannot read " + archive.string() + ": " + r.output);
    std::vector<EntryInfo> entries;
    std::istringstream lines(r.output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        EntryInfo e;
        int utf8 = 0, encrypted = 0;
        fields >> e.method >> utf8 >> encrypted;
        // get() drops the tab after the third number, and getline keeps the rest of the line, so
        // names containing spaces survive intact.
        fields.get();
        std::getline(fields, e.name);
        e.utf8Flag = utf8;
        e.encrypted = encrypted;
        entries.push_back(e);
    }
    return entries;
}

std::vector<std::string> entryNames(const fs::path &archive)
{
    std::vector<std::string> names;
    for (const EntryInfo &e : listEntries(archive))
        names.push_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> filesBelow(const fs::path &root)
{
    std::vector<std::string> files;
    // A missing root gives an empty list instead of an iterator error, so tests can check folders
    // that a failed call never created.
    if (!fs::exists(root))
        return files;
    for (const auto &e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            files.push_back(fs::relative(e.path(), root).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

GaugeRecorder::GaugeRecorder()
{
    // context carries the recorder into the captureless lambda, which converts to a plain function
    // pointer for the C callback. The recorder must therefore stay alive while the library may
    // still call it.
    m_gauge.context = this;
    m_gauge.setPosition = [](void *context, int32_t position) {
        static_cast<GaugeRecorder *>(context)->positions.push_back(position);
    };
}

void ZalpakTest::SetUp()
{
    std::string pattern = (fs::temp_directory_path() / "zalpak-test-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so the string's own buffer is passed and then becomes
    // m_dir. A failure here ends SetUp.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
    ZalpakSetMessageHandler(
        [](void *context, const char *text) { static_cast<ZalpakTest *>(context)->m_messages.push_back(text); },
        this);
}

void ZalpakTest::TearDown()
{
    // The library remembers the last gauge it was given; a test's recorder
    // dies with the test, so leave an inert gauge behind (a call on a missing
    // archive fails silently and only stores the gauge).
    ZalpakGauge inert{nullptr, nullptr};
    const ShortString missing((m_dir / "no-such-archive.zip").string());
    const ShortString target(m_dir.string());
    DekompreseZip(missing.data(), target.data(), &inert, nullptr);
    // The handler is cleared so that the library keeps no pointer to this fixture after it is
    // gone.
    ZalpakSetMessageHandler(nullptr, nullptr);
    std::error_code ec;
    // The error_code overload stops a cleanup failure from throwing out of TearDown.
    fs::remove_all(m_dir, ec);
}

int16_t ZalpakTest::pack(int32_t level, const fs::path &archive, const std::string &baseFolder,
                         const std::string &password, const std::vector<std::string> *files, ZalpakGauge *gauge)
{
    std::vector<ShortString> items;
    std::vector<const unsigned char *> pointers;
    if (files) {
        for (const std::string &f : *files)
            items.emplace_back(f);
        // Pointers are collected only after every ShortString is in items, so none points into an
        // element that a later emplace_back could have moved.
        for (const ShortString &s : items)
            pointers.push_back(s.data());
    }
    const ZalpakFileList list{static_cast<int32_t>(pointers.size()), pointers.data()};
    // When files is null, a null list is passed, which differs from a list of zero names. The
    // temporary ShortStrings live until the end of this full expression, so their bytes stay valid
    // for the whole call.
    return KompreseZip(level, ShortString(archive.string()).data(), files ? &list : nullptr,
                       ShortString(baseFolder).data(), ShortString(password).data(), gauge);
}

int16_t ZalpakTest::unpack(const fs::path &archive, const fs::path &target, const std::string &password,
                           ZalpakGauge *gauge)
{
    // DekompreseZip takes the gauge before the password, the reverse of this wrapper's order.
    return DekompreseZip(ShortString(archive.string()).data(), ShortString(target.string()).data(), gauge,
                         ShortString(password).data());
}

} // namespace zalpak_test
