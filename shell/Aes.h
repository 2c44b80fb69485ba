// The AES routine of the credential key file (FIPS-197): key schedules for 128-, 192- and
// 256-bit keys, single blocks, an ECB walk with the key file's tail rule, and whole buffers
// under a 256-bit key taken from a key text. The block cipher itself is OpenSSL's.
//
// Tail rule: the ECB walk enciphers every whole 16-byte block; the 1 to 15 bytes after the
// last whole block are only XORed with a one-byte mask (MERCHORA_AES_TAIL_MASK, a build
// setting), the same in both directions. The output always has as many bytes as the input, so
// the key file's encrypted data is exactly as long as its plain text.
#pragma once

#include <cstddef>

#include "platform/base/WinTypes.h"

struct evp_cipher_ctx_st;

struct AesKeySchedule {
  int blockWords;  // always 4
  int keyWords;    // 4, 6 or 8
  int rounds;      // 10, 12 or 14
  BYTE key[32];    // the raw key bytes (keyWords x 4 of them)
  // The expanded key, held by the cipher library for each direction.
  evp_cipher_ctx_st* encrypt;
  evp_cipher_ctx_st* decrypt;
};

// mode 0, 1, 2: a 128-, 192-, 256-bit key of 16, 24, 32 bytes. NULL for another mode, no key
// or when the cipher cannot be set up. Freed with AesFreeKeySchedule (which wipes the key).
AesKeySchedule* AesExpandKey(int mode, const BYTE* key);
void AesFreeKeySchedule(AesKeySchedule* schedule);

// One 16-byte block; input and output may be the same buffer.
void AesEncryptBlock(AesKeySchedule* schedule, const BYTE* in, BYTE* out);
void AesDecryptBlock(AesKeySchedule* schedule, const BYTE* in, BYTE* out);

// count bytes, by the tail rule above; input and output may be the same buffer.
void AesEncryptEcb(AesKeySchedule* schedule, const BYTE* in, BYTE* out, size_t count);
void AesDecryptEcb(AesKeySchedule* schedule, const BYTE* in, BYTE* out, size_t count);

// AES-256 with the first 32 bytes of keyText: schedule made, used and freed within the call.
// A key text shorter than 32 bytes is refused: FALSE and the output is left untouched.
BOOL AesEncryptBuffer(const char* keyText, const BYTE* in, BYTE* out, size_t count);
BOOL AesDecryptBuffer(const char* keyText, const BYTE* in, BYTE* out, size_t count);
