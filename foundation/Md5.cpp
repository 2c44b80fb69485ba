/*
 * Computes MD5 digests incrementally and offers one-call forms for a string, a path and an open
 * handle. Update gathers input into 64-byte blocks and Transform folds each block into the
 * chaining state; Final pads, stores the digest and wipes the state. The one-call forms each run a
 * context of their own through that sequence and return hexadecimal text the caller must free with
 * delete[]. After Final a context needs Init before it can take another message.
 */
#include "foundation/Md5.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "platform/base/FileApi.h"

namespace {

// n must lie in 1..31, since a shift by 32 is undefined; the steps below use 4 to 23.
inline uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Assembled byte by byte, so the result depends neither on the machine's byte order nor on the
// alignment of p. Each byte is widened before its shift, which keeps the top byte out of a signed
// int's sign bit.
inline uint32_t LoadLe32(const BYTE* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline void StoreLe32(BYTE* p, uint32_t v) {
  p[0] = BYTE(v);
  p[1] = BYTE(v >> 8);
  p[2] = BYTE(v >> 16);
  p[3] = BYTE(v >> 24);
}

// The four auxiliary functions of RFC 1321 in the forms that need the fewest operations.
#define MD5_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define MD5_G(x, y, z) ((y) ^ ((z) & ((x) ^ (y))))
#define MD5_H(x, y, z) ((x) ^ (y) ^ (z))
#define MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))
// Expands to two statements that end in their own semicolon: calls are written without one, and
// cannot be the body of an if or loop without braces. The first argument is evaluated several
// times, so it must be a plain variable.
#define MD5_STEP(f, a, b, c, d, x, t, s) \
  (a) += f((b), (c), (d)) + (x) + (t);   \
  (a) = Rotl((a), (s)) + (b);

const uint32_t kInitialState[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};

}  // namespace

void CMD5Context::Init() {
  memcpy(m_state, kInitialState, sizeof(m_state));
  m_count[0] = m_count[1] = 0;
  memset(m_buffer, 0, sizeof(m_buffer));
  memset(m_digest, 0, sizeof(m_digest));
}

void CMD5Context::Transform(const BYTE* block) {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i) x[i] = LoadLe32(block + 4 * i);
  // Work goes on in copies because the old state is still needed: it is added to the result after
  // the last step.
  uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];

  // Each step changes only its first argument. The four names rotate from call to call (a, d, c,
  // b) instead of the values being moved, so the argument order is part of the algorithm.
  MD5_STEP(MD5_F, a, b, c, d, x[0], 0xd76aa478, 7)
  MD5_STEP(MD5_F, d, a, b, c, x[1], 0xe8c7b756, 12)
  MD5_STEP(MD5_F, c, d, a, b, x[2], 0x242070db, 17)
  MD5_STEP(MD5_F, b, c, d, a, x[3], 0xc1bdceee, 22)
  MD5_STEP(MD5_F, a, b, c, d, x[4], 0xf57c0faf, 7)
  MD5_STEP(MD5_F, d, a, b, c, x[5], 0x4787c62a, 12)
  MD5_STEP(MD5_F, c, d, a, b, x[6], 0xa8304613, 17)
  MD5_STEP(MD5_F, b, c, d, a, x[7], 0xfd469501, 22)
  MD5_STEP(MD5_F, a, b, c, d, x[8], 0x698098d8, 7)
  MD5_STEP(MD5_F, d, a, b, c, x[9], 0x8b44f7af, 12)
  MD5_STEP(MD5_F, c, d, a, b, x[10], 0xffff5bb1, 17)
  MD5_STEP(MD5_F, b, c, d, a, x[11], 0x895cd7be, 22)
  MD5_STEP(MD5_F, a, b, c, d, x[12], 0x6b901122, 7)
  MD5_STEP(MD5_F, d, a, b, c, x[13], 0xfd987193, 12)
  MD5_STEP(MD5_F, c, d, a, b, x[14], 0xa679438e, 17)
  MD5_STEP(MD5_F, b, c, d, a, x[15], 0x49b40821, 22)

  MD5_STEP(MD5_G, a, b, c, d, x[1], 0xf61e2562, 5)
  MD5_STEP(MD5_G, d, a, b, c, x[6], 0xc040b340, 9)
  MD5_STEP(MD5_G, c, d, a, b, x[11], 0x265e5a51, 14)
  MD5_STEP(MD5_G, b, c, d, a, x[0], 0xe9b6c7aa, 20)
  MD5_STEP(MD5_G, a, b, c, d, x[5], 0xd62f105d, 5)
  MD5_STEP(MD5_G, d, a, b, c, x[10], 0x02441453, 9)
  MD5_STEP(MD5_G, c, d, a, b, x[15], 0xd8a1e681, 14)
  MD5_STEP(MD5_G, b, c, d, a, x[4], 0xe7d3fbc8, 20)
  MD5_STEP(MD5_G, a, b, c, d, x[9], 0x21e1cde6, 5)
  MD5_STEP(MD5_G, d, a, b, c, x[14], 0xc33707d6, 9)
  MD5_STEP(MD5_G, c, d, a, b, x[3], 0xf4d50d87, 14)
  MD5_STEP(MD5_G, b, c, d, a, x[8], 0x455a14ed, 20)
  MD5_STEP(MD5_G, a, b, c, d, x[13], 0xa9e3e905, 5)
  MD5_STEP(MD5_G, d, a, b, c, x[2], 0xfcefa3f8, 9)
  MD5_STEP(MD5_G, c, d, a, b, x[7], 0x676f02d9, 14)
  MD5_STEP(MD5_G, b, c, d, a, x[12], 0x8d2a4c8a, 20)

  MD5_STEP(MD5_H, a, b, c, d, x[5], 0xfffa3942, 4)
  MD5_STEP(MD5_H, d, a, b, c, x[8], 0x8771f681, 11)
  MD5_STEP(MD5_H, c, d, a, b, x[11], 0x6d9d6122, 16)
  MD5_STEP(MD5_H, b, c, d, a, x[14], 0xfde5380c, 23)
  MD5_STEP(MD5_H, a, b, c, d, x[1], 0xa4beea44, 4)
  MD5_STEP(MD5_H, d, a, b, c, x[4], 0x4bdecfa9, 11)
  MD5_STEP(MD5_H, c, d, a, b, x[7], 0xf6bb4b60, 16)
  MD5_STEP(MD5_H, b, c, d, a, x[10], 0xbebfbc70, 23)
  MD5_STEP(MD5_H, a, b, c, d, x[13], 0x289b7ec6, 4)
  MD5_STEP(MD5_H, d, a, b, c, x[0], 0xeaa127fa, 11)
  MD5_STEP(MD5_H, c, d, a, b, x[3], 0xd4ef3085, 16)
  MD5_STEP(MD5_H, b, c, d, a, x[6], 0x04881d05, 23)
  MD5_STEP(MD5_H, a, b, c, d, x[9], 0xd9d4d039, 4)
  MD5_STEP(MD5_H, d, a, b, c, x[12], 0xe6db99e5, 11)
  MD5_STEP(MD5_H, c, d, a, b, x[15], 0x1fa27cf8, 16)
  MD5_STEP(MD5_H, b, c, d, a, x[2], 0xc4ac5665, 23)

  MD5_STEP(MD5_I, a, b, c, d, x[0], 0xf4292244, 6)
  MD5_STEP(MD5_I, d, a, b, c, x[7], 0x432aff97, 10)
  MD5_STEP(MD5_I, c, d, a, b, x[14], 0xab9423a7, 15)
  MD5_STEP(MD5_I, b, c, d, a, x[5], 0xfc93a039, 21)
  MD5_STEP(MD5_I, a, b, c, d, x[12], 0x655b59c3, 6)
  MD5_STEP(MD5_I, d, a, b, c, x[3], 0x8f0ccc92, 10)
  MD5_STEP(MD5_I, c, d, a, b, x[10], 0xffeff47d, 15)
  MD5_STEP(MD5_I, b, c, d, a, x[1], 0x85845dd1, 21)
  MD5_STEP(MD5_I, a, b, c, d, x[8], 0x6fa87e4f, 6)
  MD5_STEP(MD5_I, d, a, b, c, x[15], 0xfe2ce6e0, 10)
  MD5_STEP(MD5_I, c, d, a, b, x[6], 0xa3014314, 15)
  MD5_STEP(MD5_I, b, c, d, a, x[13], 0x4e0811a1, 21)
  MD5_STEP(MD5_I, a, b, c, d, x[4], 0xf7537e82, 6)
  MD5_STEP(MD5_I, d, a, b, c, x[11], 0xbd3af235, 10)
  MD5_STEP(MD5_I, c, d, a, b, x[2], 0x2ad7d2bb, 15)
  MD5_STEP(MD5_I, b, c, d, a, x[9], 0xeb86d391, 21)

  m_state[0] += a;
  m_state[1] += b;
  m_state[2] += c;
  m_state[3] += d;
}

void CMD5Context::Update(const void* data, uint32_t length) {
  const BYTE* input = static_cast<const BYTE*>(data);
  // Bytes already waiting in m_buffer: the bit count divided by 8, modulo 64. After 70 bytes the
  // count is 560 bits and the index 6.
  uint32_t index = (m_count[0] >> 3) & 0x3F;
  uint32_t addedBits = length << 3;
  m_count[0] += addedBits;
  // A sum smaller than what was added means the low word wrapped, so one is carried. The next line
  // adds the three top bits of length that the shift by 3 pushed out.
  if (m_count[0] < addedBits) ++m_count[1];
  m_count[1] += length >> 29;

  // With 60 bytes waiting and 10 arriving, partLen is 4: four bytes complete the block, i becomes
  // 4, and the last six go to the start of the buffer.
  uint32_t partLen = 64 - index;
  uint32_t i = 0;
  if (length >= partLen) {
    memcpy(m_buffer + index, input, partLen);
    Transform(m_buffer);
    // Whole blocks are compressed straight from the caller's bytes.
    for (i = partLen; i + 63 < length; i += 64) Transform(input + i);
    index = 0;
  }
  if (length > i) memcpy(m_buffer + index, input + i, length - i);
}

void CMD5Context::Final() {
  BYTE bits[8];
  // The length is saved before padding, because the Update calls below also advance m_count.
  StoreLe32(bits, m_count[0]);
  StoreLe32(bits + 4, m_count[1]);
  uint32_t r = (m_count[0] >> 3) & 0x3F;
  // Pads to 56 bytes modulo 64, leaving 8 for the length. A 3-byte message gets 53; with r = 56
  // the length no longer fits, so 64 are added and another block follows. The result is 1 to 64,
  // never more than kPadding holds.
  uint32_t padLen = (r < 56) ? (56 - r) : (120 - r);
  static const BYTE kPadding[64] = {0x80};
  Update(kPadding, padLen);
  Update(bits, 8);
  for (int i = 0; i < 4; ++i) StoreLe32(m_digest + 4 * i, m_state[i]);
  memset(m_state, 0, sizeof(m_state));
  memset(m_count, 0, sizeof(m_count));
  memset(m_buffer, 0, sizeof(m_buffer));
}

char* MD5DigestToHex(const BYTE* digest, int lowercase) {
  const char* digits = lowercase ? "0123456789abcdef" : "0123456789ABCDEF";
  // 32 digits and the terminating NUL.
  char* text = new (std::nothrow) char[33];
  if (!text) return nullptr;
  for (int i = 0; i < 16; ++i) {
    // High half first: the byte 0xD4 becomes "d4".
    text[2 * i] = digits[digest[i] >> 4];
    text[2 * i + 1] = digits[digest[i] & 0x0F];
  }
  text[32] = 0;
  return text;
}

char* MD5String(const char* text, int lowercase) {
  CMD5Context ctx;
  // A null text is hashed as an empty message, not reported as an error.
  if (text) ctx.Update(text, uint32_t(strlen(text)));
  ctx.Final();
  return MD5DigestToHex(ctx.GetDigest(), lowercase);
}

char* MD5File(const char* path) {
  try {
    // Program paths are GBK; the file system takes UTF-8.
    FILE* f = path ? fopen(ToSystemPath(path).c_str(), "rb") : nullptr;
    if (!f) return nullptr;
    CMD5Context ctx;
    BYTE block[1024];
    size_t n;
    while ((n = fread(block, 1, sizeof(block), f)) > 0) ctx.Update(block, uint32_t(n));
    fclose(f);
    ctx.Final();
    return MD5DigestToHex(ctx.GetDigest(), 1);
  } catch (...) {
    return nullptr;
  }
}

char* MD5FileHandle(HANDLE file) {
  try {
    // Offset 0 is returned on success, so the failure value cannot be mistaken for a position. The
    // caller's file position is moved by this and by the reads, and the handle stays open.
    if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return nullptr;
    CMD5Context ctx;
    BYTE block[1024];
    DWORD n = 0;
    // A failed read ends the reading; the digest covers what was read so far.
    while (ReadFile(file, block, sizeof(block), &n, nullptr) && n > 0) ctx.Update(block, n);
    ctx.Final();
    return MD5DigestToHex(ctx.GetDigest(), 1);
  } catch (...) {
    return nullptr;
  }
}
