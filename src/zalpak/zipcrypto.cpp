/*
 * Implements the traditional PKWARE stream cipher. Three 32-bit keys are seeded from fixed values
 * and then from each password byte. Each data byte is XORed with a key byte derived from the third
 * key, and the plain byte is fed back into all three keys through a CRC-32 step. Encryption and
 * decryption differ only in which side of the XOR is the plain byte, so both sides must process
 * the same bytes in the same order, header first.
 */
#include "zipcrypto.h"

#include "common.h"

#include <sys/random.h>

#include <array>

namespace zalpak {

namespace {

const std::array<std::uint32_t, 256> &crcTable()
{
    // Built once on first use as the byte table of the reflected CRC-32 polynomial.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

inline std::uint32_t crcStep(std::uint32_t crc, unsigned char byte)
{
    // One byte of reflected CRC-32 with no initial or final inversion; the keys hold the running
    // value directly.
    return crcTable()[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}

} // namespace

ZipCrypto::ZipCrypto(const std::string &password) : m_keys{0x12345678u, 0x23456789u, 0x34567890u}
{
    for (char c : password)
        update(static_cast<unsigned char>(c));
}

void ZipCrypto::update(unsigned char plain)
{
    m_keys[0] = crcStep(m_keys[0], plain);
    // Adds the low byte of key 0, then takes a multiply-and-add step modulo 2^32 through unsigned
    // overflow.
    m_keys[1] = (m_keys[1] + (m_keys[0] & 0xFF)) * 134775813u + 1;
    m_keys[2] = crcStep(m_keys[2], static_cast<unsigned char>(m_keys[1] >> 24));
}

unsigned char ZipCrypto::keyByte() const
{
    const std::uint32_t temp = (m_keys[2] | 2) & 0xFFFF;
    return static_cast<unsigned char>((temp * (temp ^ 1)) >> 8);
}

void ZipCrypto::makeHeader(std::uint32_t crc, unsigned char header[kHeaderSize])
{
    size_t got = 0;
    // Only the first eleven bytes are random, and getrandom may return fewer than asked, so the
    // loop keeps filling from got until all eleven are in.
    while (got < kHeaderSize - 1) {
        const ssize_t n = getrandom(header + got, kHeaderSize - 1 - got, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failErrno("no random bytes for the encryption header");
        }
        got += static_cast<size_t>(n);
    }
    // The last plain byte is the CRC's top byte, which acceptHeader compares after decryption.
    header[kHeaderSize - 1] = static_cast<unsigned char>(crc >> 24);
    encrypt(header, kHeaderSize);
}

void ZipCrypto::encrypt(unsigned char *data, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        const unsigned char plain = data[i];
        // The key byte is taken before update, and update sees the plain byte, the same order
        // decrypt uses.
        data[i] = plain ^ keyByte();
        update(plain);
    }
}

void ZipCrypto::decrypt(unsigned char *data, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        const unsigned char plain = data[i] ^ keyByte();
        data[i] = plain;
        update(plain);
    }
}

bool ZipCrypto::acceptHeader(unsigned char header[kHeaderSize], unsigned char check)
{
    decrypt(header, kHeaderSize);
    // The whole header passes through decrypt first, so the keys have advanced past it before the
    // entry data is decrypted.
    return header[kHeaderSize - 1] == check;
}

} // namespace zalpak
