// Traditional PKWARE encryption of entry data: a 12-byte header, then every
// byte of the (compressed) data run through the three-key stream cipher.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zalpak {

class ZipCrypto {
public:
    static constexpr size_t kHeaderSize = 12;

    explicit ZipCrypto(const std::string &password);

    // The encryption header for an entry whose CRC is known before its data
    // is written: eleven random bytes and the CRC's top byte, encrypted.
    void makeHeader(std::uint32_t crc, unsigned char header[kHeaderSize]);
    void encrypt(unsigned char *data, size_t length);

    // Decrypts the header in place; the last byte must equal check (the CRC's
    // top byte, or the time's when sizes follow the data) or the password is wrong.
    bool acceptHeader(unsigned char header[kHeaderSize], unsigned char check);
    void decrypt(unsigned char *data, size_t length);

private:
    void update(unsigned char plain);
    unsigned char keyByte() const;

    std::uint32_t m_keys[3];
};

} // namespace zalpak
