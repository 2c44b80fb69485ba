// Rijndael block cipher with 16-byte blocks (AES, FIPS-197): key set-up and decryption in
// ECB or CBC mode. The buyer-data client decrypts AES-128-CBC with it; padding, text and
// Base64 are its callers' business.
#pragma once

#include "platform/base/WinTypes.h"

class CRijndael {
public:
  enum { ECB = 0, CBC = 1 };

  CRijndael();
  virtual ~CRijndael();

  // keyLength 16, 24 or 32 and blockLength 16; other lengths leave the object unkeyed.
  // The chain (initialisation vector) resets the CBC feedback block.
  void MakeKey(const char* key, const char* chain, int keyLength = 16, int blockLength = 16);
  void DecryptBlock(const char* in, char* result);
  // Decrypts count / block length whole blocks; a trailing partial block is left untouched.
  // The CBC feedback carries over to the next call on the same object. An unkeyed object
  // or an unknown mode writes nothing.
  void Decrypt(const char* in, char* result, size_t count, int mode = ECB);

private:
  bool m_keyed;
  uint32_t m_decKeys[15 * 4];
  int m_keyLength;
  int m_blockLength;
  int m_rounds;
  BYTE m_chain0[32];
  BYTE m_chain[32];
};
