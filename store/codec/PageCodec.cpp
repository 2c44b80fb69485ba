#include "store/codec/PageCodec.h"

#include <openssl/evp.h>

#include <cstring>
#include <utility>
#include <vector>

namespace codec {

namespace {

// The first 16 bytes of every database file, its terminating zero included.
const char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

// The fixed padding of the format (the PDF password padding).
const unsigned char kPadding[32] = {
    0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
    0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

void Md5(const void* data, size_t len, unsigned char out[16])
{
    unsigned int n = 0;
    EVP_Digest(data, len, out, &n, EVP_md5(), nullptr);
}

void PadPassword(const unsigned char* pass, int len, unsigned char out[32])
{
    int m = len > 32 ? 32 : len;
    int p = 0;
    for (int j = 0; j < m; ++j)
        out[p++] = pass[j];
    for (int j = 0; p < 32; ++j)
        out[p++] = kPadding[j];
}

void Rc4(const unsigned char* key, int keylen, const unsigned char* in, int len, unsigned char* out)
{
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % keylen]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    int a = 0, b = 0;
    for (int i = 0; i < len; ++i) {
        a = (a + 1) & 0xFF;
        b = (b + s[a]) & 0xFF;
        std::swap(s[a], s[b]);
        out[i] = in[i] ^ s[(s[a] + s[b]) & 0xFF];
    }
}

// Fifty rounds of MD5 over the digest, as the format strengthens both keys.
void Md5Rounds(unsigned char digest[16])
{
    for (int k = 0; k < 50; ++k)
        Md5(digest, 16, digest);
}

// The IV of a page: a Park-Miller style sequence seeded with page+1, hashed.
void PageIv(uint32_t page, unsigned char iv[16])
{
    unsigned char seed[16];
    int32_t z = static_cast<int32_t>(page) + 1;
    for (int j = 0; j < 4; ++j) {
        int32_t q = z / 52774;
        z = 40692 * (z - 52774 * q) - 3791 * q;
        if (z < 0)
            z += 2147483399;
        for (int b = 0; b < 4; ++b)
            seed[4 * j + b] = static_cast<unsigned char>(static_cast<uint32_t>(z) >> (8 * b));
    }
    Md5(seed, 16, iv);
}

struct CtxHolder {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CtxHolder() { EVP_CIPHER_CTX_free(ctx); }
};

}  // namespace

void CPageCodec::DeriveFileKey(const void* pass, int len, unsigned char key[kKeyLength])
{
    unsigned char userPad[32], ownerPad[32], ownerKey[32], digest[16], mkey[16];
    PadPassword(static_cast<const unsigned char*>(pass), len, userPad);
    PadPassword(nullptr, 0, ownerPad);

    // Owner key: the user pad run through RC4 twenty times under the hashed owner pad.
    Md5(ownerPad, 32, digest);
    Md5Rounds(digest);
    memcpy(ownerKey, userPad, 32);
    for (int i = 0; i < 20; ++i) {
        for (int j = 0; j < 16; ++j)
            mkey[j] = static_cast<unsigned char>(digest[j] ^ i);
        Rc4(mkey, 16, ownerKey, 32, ownerKey);
    }

    unsigned char both[64];
    memcpy(both, userPad, 32);
    memcpy(both + 32, ownerKey, 32);
    Md5(both, 64, digest);
    Md5Rounds(digest);
    memcpy(key, digest, kKeyLength);
}

void CPageCodec::SetPassphrase(const void* pass, int len)
{
    if (pass == nullptr || len <= 0) {
        m_hasKey = false;
        return;
    }
    DeriveFileKey(pass, len, m_key);
    m_hasKey = true;
}

void CPageCodec::Aes(uint32_t page, bool encrypt, unsigned char* data, int len) const
{
    // Page key: MD5 of file key, page number (little endian) and the salt "sAlT".
    unsigned char nkey[kKeyLength + 8];
    memcpy(nkey, m_key, kKeyLength);
    for (int b = 0; b < 4; ++b)
        nkey[kKeyLength + b] = static_cast<unsigned char>(page >> (8 * b));
    memcpy(nkey + kKeyLength + 4, "sAlT", 4);
    unsigned char pageKey[16], iv[16];
    Md5(nkey, sizeof nkey, pageKey);
    PageIv(page, iv);

    thread_local CtxHolder holder;
    EVP_CIPHER_CTX* ctx = holder.ctx;
    int outl = 0;
    EVP_CipherInit_ex(ctx, EVP_aes_128_cbc(), nullptr, pageKey, iv, encrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    int whole = len & ~15;  // only whole blocks are ciphered, as the format does
    EVP_CipherUpdate(ctx, data, &outl, data, whole);
}

void CPageCodec::EncryptPage(uint32_t page, unsigned char* data, int len) const
{
    if (page != 1) {
        Aes(page, true, data, len);
        return;
    }
    unsigned char header[8];
    memcpy(header, data + 16, 8);
    Aes(page, true, data, 16);
    Aes(page, true, data + 16, len - 16);
    // Bytes 8-15 carry the ciphertext of 16-23, which themselves stay readable.
    memcpy(data + 8, data + 16, 8);
    memcpy(data + 16, header, 8);
}

bool CPageCodec::DecryptPage(uint32_t page, unsigned char* data, int len) const
{
    if (page != 1) {
        Aes(page, false, data, len);
        return true;
    }
    unsigned char header[8];
    memcpy(header, data + 16, 8);
    int pageSize = (header[0] << 8) | (header[1] << 16);
    bool plainHeader = pageSize >= 512 && pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0 &&
                       header[5] == 0x40 && header[6] == 0x20 && header[7] == 0x20;
    if (!plainHeader) {
        // The older scheme of the format ciphered the whole first page, magic text included.
        Aes(page, false, data, len);
        return memcmp(data, kMagic, sizeof kMagic) == 0;
    }
    memcpy(data + 16, data + 8, 8);
    Aes(page, false, data + 16, len - 16);
    if (memcmp(header, data + 16, 8) != 0)
        return false;
    memcpy(data, kMagic, sizeof kMagic);
    return true;
}

bool CPageCodec::OpensPageOne(const unsigned char* stored, int len) const
{
    if (len < 100)
        return false;
    if (!m_hasKey)
        return memcmp(stored, kMagic, sizeof kMagic) == 0;
    std::vector<unsigned char> copy(stored, stored + len);
    return DecryptPage(1, copy.data(), len);
}

}  // namespace codec
