/*
 * Runs AES in ECB mode through OpenSSL for single blocks, for buffers of arbitrary length and for
 * whole buffers keyed by a text. AesExpandKey builds a schedule holding one cipher context per
 * direction, the block and ECB calls borrow it, and AesFreeKeySchedule ends it. The buffer calls
 * go through BufferWalk, which does all three steps itself. Calls on a schedule work through its
 * contexts, so one schedule must not be used by two threads at once.
 */
#include "shell/Aes.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstring>

#ifndef MERCHORA_AES_TAIL_MASK
#define MERCHORA_AES_TAIL_MASK 0x5A
#endif

namespace {

constexpr size_t kBlock = 16;
constexpr BYTE kTailMask = static_cast<BYTE>(MERCHORA_AES_TAIL_MASK);

const EVP_CIPHER* EcbCipher(int keyWords) {
  switch (keyWords) {
    case 4: return EVP_aes_128_ecb();
    case 6: return EVP_aes_192_ecb();
    default: return EVP_aes_256_ecb();
  }
}

// Padding is switched off because the output must be as long as the input; with it on, encryption
// would need an extra block and decryption would hold the last one back. The caller owns the
// context, and a failed setup frees it and gives NULL.
EVP_CIPHER_CTX* NewContext(int keyWords, const BYTE* key, bool encrypt) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  if (!ctx) return nullptr;
  if (EVP_CipherInit_ex(ctx, EcbCipher(keyWords), nullptr, key, nullptr, encrypt ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx, 0) != 1) {
    EVP_CIPHER_CTX_free(ctx);
    return nullptr;
  }
  return ctx;
}

// Whole blocks through the cipher: ECB without padding enciphers each block on its own, so one
// call covers them all.
void CipherBlocks(EVP_CIPHER_CTX* ctx, const BYTE* in, BYTE* out, size_t count) {
  // 2^30 fits in an int and is a multiple of 16, so no block is split between two calls.
  constexpr size_t kStep = size_t(1) << 30;  // the library counts in int
  for (size_t done = 0; ctx && done < count; done += kStep) {
    size_t n = count - done < kStep ? count - done : kStep;
    int written = 0;
    EVP_CipherUpdate(ctx, out + done, &written, in + done, static_cast<int>(n));
  }
}

void EcbWalk(EVP_CIPHER_CTX* ctx, const BYTE* in, BYTE* out, size_t count) {
  if (!in || !out) return;
  size_t whole = count - count % kBlock;
  CipherBlocks(ctx, in, out, whole);
  // With count 37, bytes 0 to 31 went through the cipher and 32 to 36 are masked here. XOR undoes
  // itself, so decryption restores the tail only under the mask it was written with.
  for (size_t i = whole; i < count; ++i) out[i] = static_cast<BYTE>(in[i] ^ kTailMask);
}

BOOL BufferWalk(const char* keyText, const BYTE* in, BYTE* out, size_t count, bool encrypt) {
  // strnlen stops at 32, so a longer text is accepted and its remaining characters are ignored.
  // The characters themselves are the key bytes, with no hashing or hex decoding.
  if (!keyText || strnlen(keyText, 32) < 32) return FALSE;
  AesKeySchedule* schedule = AesExpandKey(2, reinterpret_cast<const BYTE*>(keyText));
  if (!schedule) return FALSE;
  EcbWalk(encrypt ? schedule->encrypt : schedule->decrypt, in, out, count);
  AesFreeKeySchedule(schedule);
  return TRUE;
}

}  // namespace

AesKeySchedule* AesExpandKey(int mode, const BYTE* key) {
  if (mode < 0 || mode > 2 || !key) return nullptr;
  // The braces zero both context pointers, and the free function accepts a NULL context, so a
  // half-built schedule can be released through it below.
  auto* schedule = new AesKeySchedule{};
  schedule->blockWords = 4;
  schedule->keyWords = 4 + 2 * mode;
  // Mode 1, for example, gives 6 key words, 12 rounds and a 24-byte key copy.
  schedule->rounds = schedule->keyWords + 6;
  memcpy(schedule->key, key, static_cast<size_t>(schedule->keyWords) * 4);
  schedule->encrypt = NewContext(schedule->keyWords, schedule->key, true);
  schedule->decrypt = NewContext(schedule->keyWords, schedule->key, false);
  if (!schedule->encrypt || !schedule->decrypt) {
    AesFreeKeySchedule(schedule);
    return nullptr;
  }
  return schedule;
}

void AesFreeKeySchedule(AesKeySchedule* schedule) {
  if (!schedule) return;
  EVP_CIPHER_CTX_free(schedule->encrypt);
  EVP_CIPHER_CTX_free(schedule->decrypt);
  // The wipe must come before the delete; OPENSSL_cleanse is used because a plain memset on memory
  // about to be freed may be optimized away.
  OPENSSL_cleanse(schedule->key, sizeof(schedule->key));
  delete schedule;
}

void AesEncryptBlock(AesKeySchedule* schedule, const BYTE* in, BYTE* out) {
  if (schedule && in && out) CipherBlocks(schedule->encrypt, in, out, kBlock);
}

void AesDecryptBlock(AesKeySchedule* schedule, const BYTE* in, BYTE* out) {
  if (schedule && in && out) CipherBlocks(schedule->decrypt, in, out, kBlock);
}

void AesEncryptEcb(AesKeySchedule* schedule, const BYTE* in, BYTE* out, size_t count) {
  if (schedule) EcbWalk(schedule->encrypt, in, out, count);
}

void AesDecryptEcb(AesKeySchedule* schedule, const BYTE* in, BYTE* out, size_t count) {
  if (schedule) EcbWalk(schedule->decrypt, in, out, count);
}

BOOL AesEncryptBuffer(const char* keyText, const BYTE* in, BYTE* out, size_t count) {
  return BufferWalk(keyText, in, out, count, true);
}

BOOL AesDecryptBuffer(const char* keyText, const BYTE* in, BYTE* out, size_t count) {
  return BufferWalk(keyText, in, out, count, false);
}
