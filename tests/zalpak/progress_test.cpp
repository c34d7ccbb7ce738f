// The gauge: 0..100 for every file, 0 when the call ends, and the last gauge
// given is remembered for later calls that pass none.
#include "support.h"

namespace zalpak_test {
namespace {

// Splits the recorded positions into one run per file; the final 0 that ends
// the call is returned separately.
struct Runs {
    std::vector<std::vector<int>> perFile;
    int last = -1;
};

Runs splitRuns(const std::vector<int> &positions)
{
    Runs runs;
    if (positions.empty())
        return runs;
    runs.last = positions.back();
    for (size_t i = 0; i + 1 < positions.size(); ++i) {
        if (positions[i] == 0 && (runs.perFile.empty() || runs.perFile.back().back() == 100))
            runs.perFile.emplace_back();
        if (runs.perFile.empty())
            runs.perFile.emplace_back();
        runs.perFile.back().push_back(positions[i]);
    }
    return runs;
}

// Packing moves the gauge piece by piece of the file being written; unpacking
// shows what a worker thread has written whenever the caller's thread looks,
// so a fast disk may show a file only at 0 and 100.
void expectRunPerFile(const std::vector<int> &positions, size_t files, bool stepsInside)
{
    const Runs runs = splitRuns(positions);
    EXPECT_EQ(runs.last, 0);
    ASSERT_EQ(runs.perFile.size(), files);
    bool sawIntermediate = false;
    for (const std::vector<int> &run : runs.perFile) {
        EXPECT_EQ(run.front(), 0);
        EXPECT_EQ(run.back(), 100);
        EXPECT_TRUE(std::is_sorted(run.begin(), run.end()));
        sawIntermediate = sawIntermediate || run.size() > 2;
    }
    if (stepsInside) {
        EXPECT_TRUE(sawIntermediate) << "the large file should move the gauge between 0 and 100";
    }
}

class ProgressTest : public ZalpakTest {
protected:
    void SetUp() override
    {
        ZalpakTest::SetUp();
        m_data = m_dir / "data";
        writeFile(m_data / "empty.db", "");
        writeFile(m_data / "small.ini", "x=1");
        std::string large(6 * 1024 * 1024, '\0');
        for (size_t i = 0; i < large.size(); ++i)
            large[i] = static_cast<char>((i * 2654435761u) >> 13);
        writeFile(m_data / "sub" / "large.db", large);
    }
    fs::path m_data;
};

TEST_F(ProgressTest, GaugeRunsFromZeroToHundredPerFile)
{
    GaugeRecorder packing;
    const fs::path archive = m_dir / "a.zip";
    ASSERT_EQ(pack(0, archive, m_data.string(), "", nullptr, packing.gauge()), kOk);
    {
        SCOPED_TRACE("packing");
        expectRunPerFile(packing.positions, 3, true);
    }

    GaugeRecorder unpacking;
    ASSERT_EQ(unpack(archive, m_dir / "out", "", unpacking.gauge()), kOk);
    {
        SCOPED_TRACE("unpacking");
        expectRunPerFile(unpacking.positions, 3, false);
    }
}

TEST_F(ProgressTest, FailureStillEndsAtZero)
{
    GaugeRecorder gauge;
    EXPECT_EQ(unpack(m_dir / "missing.zip", m_dir / "out", "", gauge.gauge()), kFailed);
    EXPECT_EQ(gauge.positions, std::vector<int>{0});
}

TEST_F(ProgressTest, LaterCallsWithoutGaugeUseTheRememberedOne)
{
    const fs::path archive = m_dir / "a.zip";
    GaugeRecorder gauge;
    {
        // The caller's struct may go away; the library keeps its own copy.
        ZalpakGauge shortLived = *gauge.gauge();
        ASSERT_EQ(pack(0, archive, m_data.string(), "", nullptr, &shortLived), kOk);
    }
    gauge.positions.clear();
    ASSERT_EQ(unpack(archive, m_dir / "out"), kOk);
    expectRunPerFile(gauge.positions, 3, false);
}

} // namespace
} // namespace zalpak_test
