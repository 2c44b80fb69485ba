#pragma once
// Page cipher of the encrypted login database: AES-128-CBC per page, in the file format of
// the wxSQLite3 codec family's AES-128 cipher, so login databases already written in that
// format stay readable. The passphrase is padded and hashed (MD5 and RC4 rounds) into a 16-byte
// file key; every page gets its own key and IV derived from the page number. No reserved
// bytes: a page keeps its size. Page 1 keeps bytes 16-23 of the database header readable
// (page size, format bytes); a wrong key shows when they do not come out of decryption.

#include <cstdint>
#include <cstddef>

namespace codec {

constexpr int kKeyLength = 16;

class CPageCodec {
public:
    // Derives the file key from a passphrase; an empty passphrase means "no encryption".
    void SetPassphrase(const void* pass, int len);
    void ClearKey() { m_hasKey = false; }
    bool HasKey() const { return m_hasKey; }
    const unsigned char* FileKey() const { return m_key; }

    // In place; len is the page size (a multiple of 16). Page numbers start at 1.
    void EncryptPage(uint32_t page, unsigned char* data, int len) const;
    // Returns false when page 1 did not decrypt to a valid header (wrong key); the data
    // is then left as garbage, which SQLite reports as "file is not a database".
    bool DecryptPage(uint32_t page, unsigned char* data, int len) const;
    // Whether page 1 as it is stored reads as a database header under this codec (without a
    // key: whether it is plain); the page itself is left as it is.
    bool OpensPageOne(const unsigned char* stored, int len) const;

    static void DeriveFileKey(const void* pass, int len, unsigned char key[kKeyLength]);

private:
    void Aes(uint32_t page, bool encrypt, unsigned char* data, int len) const;

    unsigned char m_key[kKeyLength] = {};
    bool m_hasKey = false;
};

}  // namespace codec
