// More entries than the classic end record can count: the archive needs ZIP64.
#include "support.h"

#include <fcntl.h>
#include <unistd.h>

namespace zalpak_test {
namespace {

class Zip64Test : public ZalpakTest {};

TEST_F(Zip64Test, MoreThan65535EntriesAreWrittenAndRead)
{
    constexpr int kFolders = 66;
    // Sixty-six folders of 1000 files give 66,000 entries, past the 65,535 that the classic end
    // record's 16-bit count can hold.
    constexpr int kPerFolder = 1000;   // 66,000 entries
    const fs::path data = m_dir / "data";
    for (int f = 0; f < kFolders; ++f) {
        const fs::path folder = data / ("d" + std::to_string(f));
        fs::create_directories(folder);
        for (int i = 0; i < kPerFolder; ++i) {
            // Each file holds its global index f * kPerFolder + i, so d65/999.txt must contain
            // 65999 after the round trip.
            const std::string content = std::to_string(f * kPerFolder + i);
            const int fd = open((folder / (std::to_string(i) + ".txt")).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
            close(fd);
        }
    }

    const fs::path archive = m_dir / "many.zip";
    ASSERT_EQ(pack(0, archive, data.string()), kOk);

    // Python's zipfile counts the entries, and the script looks for the ZIP64 end-record signature
    // within the archive's last 200 bytes; the expected output is the count followed by 1.
    const CommandResult count = python(R"(
import sys, zipfile
data = open(sys.argv[1], 'rb').read()
print(len(zipfile.ZipFile(sys.argv[1]).infolist()), int(b'PK\x06\x06' in data[-200:]))
)",
                                       {archive.string()});
    ASSERT_EQ(count.exitCode, 0) << count.output;
    EXPECT_EQ(count.output, std::to_string(kFolders * kPerFolder) + " 1\n");
    // Two independent tools must also accept the archive as intact.
    EXPECT_EQ(run("unzip -qq -t " + quoted(archive.string())).exitCode, 0);
    EXPECT_EQ(run("7z t " + quoted(archive.string())).exitCode, 0);

    const fs::path target = m_dir / "restored";
    ASSERT_EQ(unpack(archive, target), kOk);
    const std::vector<std::string> restored = filesBelow(target);
    // Every entry should come back as a file.
    EXPECT_EQ(restored.size(), static_cast<size_t>(kFolders * kPerFolder));
    // The final file checks that contents survived the round trip.
    EXPECT_EQ(readFile(target / "d65" / "999.txt"), "65999");
}

} // namespace
} // namespace zalpak_test
