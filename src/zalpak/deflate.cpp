/*
 * Turns file data into deflate output in pieces that join into one raw deflate stream, and
 * provides CRC-32 helpers. A PieceDeflater owns an Engine, which drives ISA-L for the fastest
 * strength and a reusable zlib stream otherwise. piece runs the engine and swaps in stored blocks
 * when deflating would enlarge the input. worthDeflating compresses a sample into a scratch buffer
 * to judge the ratio. Pieces of one file can go through different PieceDeflaters, because each
 * piece is given the input before it as its dictionary.
 */
#include "deflate.h"

#include "common.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <algorithm>

namespace zalpak {

std::uint32_t crc32Update(std::uint32_t crc, const unsigned char *data, size_t length)
{
    // The reflected CRC-32 used by gzip and ZIP; passing the previous result continues it over the
    // next bytes.
    return crc32_gzip_refl(crc, data, length);
}

std::uint32_t crc32Join(std::uint32_t crcA, std::uint32_t crcB, std::uint64_t lengthB)
{
    // zlib combines two CRCs arithmetically. Pieces checksummed on different threads thus join in
    // order without rereading their data.
    return static_cast<std::uint32_t>(crc32_combine64(crcA, crcB, static_cast<z_off64_t>(lengthB)));
}

int zipLevel(Strength strength)
{
    switch (strength) {
    case Strength::Fastest:
        return 1;
    case Strength::Maximum:
        return 9;
    case Strength::Normal:
        break;
    }
    // Normal, and any value outside the enum, advertise level 6.
    return 6;
}

void appendStoredBlocks(const unsigned char *data, size_t length, bool last, std::vector<unsigned char> &out)
{
    // The do-while emits one empty block for empty input, so an empty last piece still closes the
    // stream.
    do {
        // A stored block holds at most 65535 bytes, since its length field is 16 bits. 100000
        // bytes become blocks of 65535 and 34465, and only the second is final when last is set.
        const size_t n = std::min<size_t>(length, 65535);
        const bool final = last && n == length;
        // The header byte carries BFINAL in bit 0 and stored type 00. The previous piece ended
        // byte-aligned, so it starts on a byte boundary, followed by LEN and its complement NLEN,
        // low byte first.
        out.push_back(final ? 1 : 0);
        out.push_back(static_cast<unsigned char>(n & 0xFF));
        out.push_back(static_cast<unsigned char>(n >> 8));
        out.push_back(static_cast<unsigned char>(~n & 0xFF));
        out.push_back(static_cast<unsigned char>((~n >> 8) & 0xFF));
        out.insert(out.end(), data, data + n);
        data += n;
        length -= n;
    } while (length > 0);
}

// The fastest strength uses ISA-L's level 1, several times faster than zlib's
// level 1 at the same ratio on our data; the others use zlib.
struct PieceDeflater::Engine {
    explicit Engine(Strength s) : strength(s)
    {
        if (strength == Strength::Fastest) {
            // ISA-L level 1 needs a work buffer of this size; it is allocated once and reused for
            // every piece.
            levelBuffer.resize(ISAL_DEF_LVL1_DEFAULT);
        } else {
            // Negative window bits give raw deflate with no zlib header or trailer, the form a ZIP
            // entry holds; 8 is zlib's default memory level.
            if (deflateInit2(&z, zipLevel(strength), Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
                throw Failure("cannot start deflate");
            zReady = true;
        }
    }
    ~Engine()
    {
        if (zReady)
            deflateEnd(&z);
    }

    // Appends the deflated piece to out.
    void run(const unsigned char *dictionary, size_t dictionaryLength, const unsigned char *data, size_t length,
             bool last, std::vector<unsigned char> &out)
    {
        const size_t start = out.size();
        // The first guess leaves room beyond the input; the loops grow the buffer when it runs
        // out.
        out.resize(start + length + length / 8 + 1024);
        if (strength == Strength::Fastest)
            runIsal(dictionary, dictionaryLength, data, length, last, out, start);
        else
            runZlib(dictionary, dictionaryLength, data, length, last, out, start);
    }

    void runIsal(const unsigned char *dictionary, size_t dictionaryLength, const unsigned char *data, size_t length,
                 bool last, std::vector<unsigned char> &out, size_t start)
    {
        isal_zstream s;
        // Each piece starts a fresh ISA-L stream, so nothing carries over from the previous piece
        // except what the dictionary supplies.
        isal_deflate_init(&s);
        s.level = 1;
        s.level_buf = levelBuffer.data();
        s.level_buf_size = static_cast<uint32_t>(levelBuffer.size());
        if (dictionaryLength
            && isal_deflate_set_dict(&s, const_cast<unsigned char *>(dictionary), static_cast<uint32_t>(dictionaryLength))
                   != COMP_OK)
            throw Failure("deflate dictionary refused");
        s.next_in = const_cast<unsigned char *>(data);
        s.avail_in = static_cast<uint32_t>(length);
        // The sync flush ends a piece that is not last on a byte boundary, so the next piece's
        // bytes can follow directly.
        s.flush = SYNC_FLUSH;
        s.end_of_stream = last ? 1 : 0;
        size_t written = start;
        for (;;) {
            s.next_out = out.data() + written;
            s.avail_out = static_cast<uint32_t>(out.size() - written);
            if (isal_deflate(&s) != COMP_OK)
                throw Failure("deflate failed");
            written = out.size() - s.avail_out;
            // A piece that is not last is done once all input is consumed and output space
            // remained, so the flush completed. A last piece is done only when the stream reached
            // its end state.
            const bool done = s.avail_in == 0 && (last ? s.internal_state.state == ZSTATE_END : s.avail_out > 0);
            if (done)
                break;
            // written keeps the offset because the resize may move the buffer; the next round
            // continues where output stopped.
            out.resize(out.size() + out.size() / 2 + 1024);
        }
        out.resize(written);
    }

    void runZlib(const unsigned char *dictionary, size_t dictionaryLength, const unsigned char *data, size_t length,
                 bool last, std::vector<unsigned char> &out, size_t start)
    {
        // Reset drops the previous piece's stream but keeps zlib's allocated state.
        if (deflateReset(&z) != Z_OK)
            throw Failure("deflate failed");
        if (dictionaryLength && deflateSetDictionary(&z, dictionary, static_cast<uInt>(dictionaryLength)) != Z_OK)
            throw Failure("deflate dictionary refused");
        z.next_in = const_cast<unsigned char *>(data);
        z.avail_in = static_cast<uInt>(length);
        size_t written = start;
        for (;;) {
            z.next_out = out.data() + written;
            z.avail_out = static_cast<uInt>(out.size() - written);
            // Z_FINISH writes the final block and Z_SYNC_FLUSH aligns to a byte. Other codes such
            // as Z_BUF_ERROR only mean no progress, and the buffer grows.
            const int rc = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
            if (rc == Z_STREAM_ERROR)
                throw Failure("deflate failed");
            written = out.size() - z.avail_out;
            if (last ? rc == Z_STREAM_END : (z.avail_in == 0 && z.avail_out > 0))
                break;
            out.resize(out.size() + out.size() / 2 + 1024);
        }
        out.resize(written);
    }

    Strength strength;
    std::vector<unsigned char> levelBuffer;
    z_stream z{};
    bool zReady = false;
};

PieceDeflater::PieceDeflater(Strength strength) : m_engine(std::make_unique<Engine>(strength)) {}

PieceDeflater::~PieceDeflater() = default;

void PieceDeflater::piece(const unsigned char *dictionary, size_t dictionaryLength, const unsigned char *data,
                          size_t length, bool last, std::vector<unsigned char> &out)
{
    const size_t start = out.size();
    m_engine->run(dictionary, dictionaryLength, data, length, last, out);
    // Data plus 5 header bytes per stored block. For 1048576 bytes that is 17 blocks, so 1048661;
    // a larger deflated result is replaced.
    const size_t storedSize = length + 5 * (length / 65535 + 1);
    if (out.size() - start > storedSize) {
        out.resize(start);
        appendStoredBlocks(data, length, last, out);
    }
}

bool PieceDeflater::worthDeflating(const unsigned char *sample, size_t length)
{
    m_scratch.clear();
    // The sample is finished as a whole stream with no dictionary, into m_scratch reused across
    // calls. A 65536-byte sample must deflate to at most 63569 bytes, since 63570 × 100 is not
    // below 65536 × 97.
    m_engine->run(nullptr, 0, sample, length, true, m_scratch);
    // Already compressed data comes out a little larger than it went in;
    // anything that saves less than 3 % is not worth the time.
    return m_scratch.size() * 100 < length * 97;
}

} // namespace zalpak
