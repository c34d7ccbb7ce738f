// Deflating in independent pieces that join into one deflate stream, the
// check whether data is worth deflating at all, and CRC-32 helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zalpak {

std::uint32_t crc32Update(std::uint32_t crc, const unsigned char *data, size_t length);
// The CRC of A followed by B, from the CRCs of both and B's length.
std::uint32_t crc32Join(std::uint32_t crcA, std::uint32_t crcB, std::uint64_t lengthB);

enum class Strength { Fastest, Normal, Maximum };

// The level number the ZIP flags advertise for a strength.
int zipLevel(Strength strength);

// One per thread: deflate state is reused from piece to piece.
class PieceDeflater {
public:
    explicit PieceDeflater(Strength strength);
    ~PieceDeflater();
    PieceDeflater(const PieceDeflater &) = delete;
    PieceDeflater &operator=(const PieceDeflater &) = delete;

    // Deflates data as one piece of a longer stream and appends it to out.
    // The dictionary is the up to 32 KB of input just before the piece. A piece
    // that is not last ends byte-aligned after a sync flush, so the next piece,
    // deflated independently, continues the same stream. A piece that deflate
    // would enlarge goes in as stored blocks.
    void piece(const unsigned char *dictionary, size_t dictionaryLength, const unsigned char *data, size_t length,
               bool last, std::vector<unsigned char> &out);

    // True when a sample (normally the first 64 KB of a file) deflates to
    // noticeably less than itself.
    bool worthDeflating(const unsigned char *sample, size_t length);

    static constexpr size_t kSampleSize = 64 * 1024;
    static constexpr size_t kDictionarySize = 32 * 1024;

private:
    struct Engine;
    std::unique_ptr<Engine> m_engine;
    std::vector<unsigned char> m_scratch;
};

// Appends data as stored deflate blocks; the last block is final when last is set.
void appendStoredBlocks(const unsigned char *data, size_t length, bool last, std::vector<unsigned char> &out);

} // namespace zalpak
