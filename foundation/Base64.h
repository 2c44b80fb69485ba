// Base64 coder (RFC 4648 alphabet, '=' padding, no line breaks). An object keeps the input
// and the output of its last operation in two buffers that only grow (in 4096-byte steps)
// and are always zero beyond their valid length, so both texts end in a NUL byte.
#pragma once

#include <cstddef>

#include "platform/base/WinTypes.h"

// Unit of the group operations: up to 3 raw bytes (encoding) or 4 six-bit values
// (decoding), and how many of them are meaningful.
struct Base64Group {
  BYTE data[4];
  BYTE count;
};

class CBase64 {
public:
  CBase64() = default;
  CBase64(const CBase64&) = delete;
  CBase64& operator=(const CBase64&) = delete;
  virtual ~CBase64();

  void Encode(const char* text);  // up to the NUL; NULL does nothing
  void Encode(const BYTE* data, unsigned length);
  void Decode(const char* text);  // up to the NUL; NULL does nothing
  void Decode(const char* text, int length);

  BYTE* GetDecoded() const { return m_decodedBuf.data; }
  char* GetEncoded() const { return reinterpret_cast<char*>(m_encodedBuf.data); }
  unsigned GetDecodedLength() const { return m_decodedLength; }
  unsigned GetEncodedLength() const { return m_encodedLength; }

  void ReserveEncoded(unsigned size);
  void ReserveDecoded(unsigned size);
  // Copies the text leaving out white space (see IsSkippedChar).
  void SetEncodedInput(const char* data, unsigned length);
  void SetDecodedInput(const BYTE* data, unsigned length);

  static void EncodeGroup(const Base64Group& group, char* out);
  static void DecodeGroup(const Base64Group& group, BYTE* out);
  static void SplitGroup(BYTE out[4], const BYTE in[3]);
  static void JoinGroup(BYTE out[3], const BYTE in[4]);
  static bool IsSkippedChar(BYTE c) { return (c >= 7 && c <= 13) || c == 32; }

private:
  struct Buffer {
    BYTE* data = nullptr;
    unsigned capacity = 0;
    size_t dirty = 0;  // bytes from here on are known to be zero
  };
  // Makes the buffer at least `size` bytes; when `clear` is set zeroes all of it, else leaves
  // the old content for the caller to overwrite and tidy with Settle.
  static void Reserve(Buffer& buffer, unsigned size, bool clear);
  // Zeroes what an earlier, longer content left behind the new valid length.
  static void Settle(Buffer& buffer, size_t length);

  Buffer m_decodedBuf;
  Buffer m_encodedBuf;
  unsigned m_decodedLength = 0;
  unsigned m_encodedLength = 0;
};
