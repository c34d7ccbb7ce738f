// Helpers for the zalpak tests: a scratch folder, short strings, running the
// real ZIP tools, and recorders for messages and gauge positions.
#pragma once

#include "zalpak/zalpak.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zalpak_test {

namespace fs = std::filesystem;

class ShortString {
public:
    explicit ShortString(const std::string &text);
    const unsigned char *data() const { return m_bytes.data(); }

private:
    std::vector<unsigned char> m_bytes;
};

struct CommandResult {
    int exitCode = -1;
    std::string output;   // stdout and stderr together
};
CommandResult run(const std::string &command);
std::string quoted(const std::string &text);

// Runs a python3 script with the given arguments (all quoted).
CommandResult python(const std::string &script, const std::vector<std::string> &args = {});

void writeFile(const fs::path &path, const std::string &content);
std::string readFile(const fs::path &path);

struct EntryInfo {
    std::string name;     // decoded: UTF-8 when flagged, else read as CP852
    int method = -1;      // 0 stored, 8 deflate
    bool utf8Flag = false;
    bool encrypted = false;
};
std::vector<EntryInfo> listEntries(const fs::path &archive);
std::vector<std::string> entryNames(const fs::path &archive);

// Every regular file below root, as sorted '/'-separated relative paths.
std::vector<std::string> filesBelow(const fs::path &root);

class GaugeRecorder {
public:
    GaugeRecorder();
    ZalpakGauge *gauge() { return &m_gauge; }
    std::vector<int> positions;

private:
    ZalpakGauge m_gauge;
};

// A scratch folder per test and a message handler that records what the
// library would show. Calls go through the same C functions the program uses.
class ZalpakTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    int16_t pack(int32_t level, const fs::path &archive, const std::string &baseFolder,
                 const std::string &password = {}, const std::vector<std::string> *files = nullptr,
                 ZalpakGauge *gauge = nullptr);
    int16_t unpack(const fs::path &archive, const fs::path &target, const std::string &password = {},
                   ZalpakGauge *gauge = nullptr);

    fs::path m_dir;
    std::vector<std::string> m_messages;
};

inline constexpr int16_t kOk = -1;
inline constexpr int16_t kFailed = 0;

} // namespace zalpak_test
