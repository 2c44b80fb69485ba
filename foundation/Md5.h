// MD5 digests (RFC 1321) and their lowercase hexadecimal text forms.
#pragma once

#include "platform/base/WinTypes.h"

// Incremental MD5 state; lives on the caller's stack and owns no heap memory.
class CMD5Context {
public:
  CMD5Context() { Init(); }
  void Init();
  void Update(const void* data, uint32_t length);
  // Pads and writes the digest, then clears the chaining state (the digest stays readable).
  void Final();
  const BYTE* GetDigest() const { return m_digest; }

private:
  void Transform(const BYTE* block);

  uint32_t m_state[4];
  uint32_t m_count[2];  // message length in bits, low word first
  BYTE m_buffer[64];
  BYTE m_digest[16];
};

// New[] 32-character text of the 16 digest bytes; lowercase when the flag is set.
char* MD5DigestToHex(const BYTE* digest, int lowercase);
// Digest text of the bytes up to the NUL, taken as they are; NULL only without memory.
char* MD5String(const char* text, int lowercase);
// Lowercase digest text of the file's contents; NULL when the file cannot be opened.
char* MD5File(const char* path);
// Lowercase digest of an open file from its first byte; NULL when it cannot be rewound.
char* MD5FileHandle(HANDLE file);
