#include "foundation/Rijndael.h"

#include <array>
#include <cstring>

namespace {

constexpr BYTE XTime(BYTE x) { return BYTE((x << 1) ^ ((x & 0x80) ? 0x1B : 0)); }

constexpr BYTE GfMul(BYTE a, BYTE b) {
  BYTE r = 0;
  while (b) {
    if (b & 1) r ^= a;
    a = XTime(a);
    b >>= 1;
  }
  return r;
}

constexpr BYTE GfInverse(BYTE x) {
  if (x == 0) return 0;
  for (int y = 1; y < 256; ++y)
    if (GfMul(x, BYTE(y)) == 1) return BYTE(y);
  return 0;
}

constexpr std::array<BYTE, 256> MakeSBox() {
  std::array<BYTE, 256> s{};
  for (int i = 0; i < 256; ++i) {
    BYTE b = GfInverse(BYTE(i));
    BYTE r = b;
    for (int k = 1; k <= 4; ++k) r ^= BYTE((b << k) | (b >> (8 - k)));
    s[i] = BYTE(r ^ 0x63);
  }
  return s;
}

constexpr std::array<BYTE, 256> kSBox = MakeSBox();

constexpr std::array<BYTE, 256> MakeInvSBox() {
  std::array<BYTE, 256> inv{};
  for (int i = 0; i < 256; ++i) inv[kSBox[i]] = BYTE(i);
  return inv;
}

constexpr std::array<BYTE, 256> kInvSBox = MakeInvSBox();

constexpr uint32_t Rotr8(uint32_t x, int n) { return n ? (x >> n) | (x << (32 - n)) : x; }

// Inverse round tables: Td[k][x] is the InvMixColumns column of InvSBox[x], rotated by k bytes.
constexpr std::array<std::array<uint32_t, 256>, 4> MakeTd() {
  std::array<std::array<uint32_t, 256>, 4> td{};
  for (int i = 0; i < 256; ++i) {
    BYTE s = kInvSBox[i];
    uint32_t w = (uint32_t(GfMul(s, 0x0E)) << 24) | (uint32_t(GfMul(s, 0x09)) << 16) |
                 (uint32_t(GfMul(s, 0x0D)) << 8) | uint32_t(GfMul(s, 0x0B));
    for (int k = 0; k < 4; ++k) td[k][i] = Rotr8(w, 8 * k);
  }
  return td;
}

constexpr auto kTd = MakeTd();

inline uint32_t LoadBe32(const BYTE* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

inline void StoreBe32(BYTE* p, uint32_t v) {
  p[0] = BYTE(v >> 24);
  p[1] = BYTE(v >> 16);
  p[2] = BYTE(v >> 8);
  p[3] = BYTE(v);
}

inline uint32_t SubWord(uint32_t w) {
  return (uint32_t(kSBox[w >> 24]) << 24) | (uint32_t(kSBox[(w >> 16) & 0xFF]) << 16) |
         (uint32_t(kSBox[(w >> 8) & 0xFF]) << 8) | kSBox[w & 0xFF];
}

// InvMixColumns of one round-key word: Td[k][S[b]] is the column of b itself.
inline uint32_t InvMixWord(uint32_t w) {
  return kTd[0][kSBox[w >> 24]] ^ kTd[1][kSBox[(w >> 16) & 0xFF]] ^
         kTd[2][kSBox[(w >> 8) & 0xFF]] ^ kTd[3][kSBox[w & 0xFF]];
}

}  // namespace

CRijndael::CRijndael()
    : m_keyed(false), m_decKeys{}, m_keyLength(0), m_blockLength(0), m_rounds(0), m_chain0{},
      m_chain{} {}

CRijndael::~CRijndael() { memset(m_decKeys, 0, sizeof(m_decKeys)); }

void CRijndael::MakeKey(const char* key, const char* chain, int keyLength, int blockLength) {
  m_keyed = false;
  if (!key || (keyLength != 16 && keyLength != 24 && keyLength != 32) || blockLength != 16) return;
  m_keyLength = keyLength;
  m_blockLength = blockLength;
  memset(m_chain0, 0, sizeof(m_chain0));
  if (chain) memcpy(m_chain0, chain, size_t(blockLength));
  memcpy(m_chain, m_chain0, sizeof(m_chain));

  const int nk = keyLength / 4;
  m_rounds = nk + 6;
  const int total = (m_rounds + 1) * 4;
  uint32_t ek[15 * 4];
  for (int i = 0; i < nk; ++i) ek[i] = LoadBe32(reinterpret_cast<const BYTE*>(key) + 4 * i);
  BYTE rcon = 1;
  for (int i = nk; i < total; ++i) {
    uint32_t t = ek[i - 1];
    if (i % nk == 0) {
      t = SubWord((t << 8) | (t >> 24)) ^ (uint32_t(rcon) << 24);
      rcon = XTime(rcon);
    } else if (nk > 6 && i % nk == 4) {
      t = SubWord(t);
    }
    ek[i] = ek[i - nk] ^ t;
  }
  // Equivalent inverse cipher: round keys in reverse order, InvMixColumns on the inner ones.
  for (int r = 0; r <= m_rounds; ++r)
    for (int j = 0; j < 4; ++j) {
      uint32_t w = ek[(m_rounds - r) * 4 + j];
      m_decKeys[r * 4 + j] = (r == 0 || r == m_rounds) ? w : InvMixWord(w);
    }
  memset(ek, 0, sizeof(ek));
  m_keyed = true;
}

void CRijndael::DecryptBlock(const char* in, char* result) {
  if (!m_keyed) return;
  const BYTE* src = reinterpret_cast<const BYTE*>(in);
  const uint32_t* rk = m_decKeys;
  uint32_t s0 = LoadBe32(src) ^ rk[0], s1 = LoadBe32(src + 4) ^ rk[1];
  uint32_t s2 = LoadBe32(src + 8) ^ rk[2], s3 = LoadBe32(src + 12) ^ rk[3];
  for (int r = 1; r < m_rounds; ++r) {
    rk += 4;
    uint32_t t0 = kTd[0][s0 >> 24] ^ kTd[1][(s3 >> 16) & 0xFF] ^ kTd[2][(s2 >> 8) & 0xFF] ^
                  kTd[3][s1 & 0xFF] ^ rk[0];
    uint32_t t1 = kTd[0][s1 >> 24] ^ kTd[1][(s0 >> 16) & 0xFF] ^ kTd[2][(s3 >> 8) & 0xFF] ^
                  kTd[3][s2 & 0xFF] ^ rk[1];
    uint32_t t2 = kTd[0][s2 >> 24] ^ kTd[1][(s1 >> 16) & 0xFF] ^ kTd[2][(s0 >> 8) & 0xFF] ^
                  kTd[3][s3 & 0xFF] ^ rk[2];
    uint32_t t3 = kTd[0][s3 >> 24] ^ kTd[1][(s2 >> 16) & 0xFF] ^ kTd[2][(s1 >> 8) & 0xFF] ^
                  kTd[3][s0 & 0xFF] ^ rk[3];
    s0 = t0, s1 = t1, s2 = t2, s3 = t3;
  }
  rk += 4;
  auto last = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return (uint32_t(kInvSBox[a >> 24]) << 24) | (uint32_t(kInvSBox[(b >> 16) & 0xFF]) << 16) |
           (uint32_t(kInvSBox[(c >> 8) & 0xFF]) << 8) | kInvSBox[d & 0xFF];
  };
  BYTE* dst = reinterpret_cast<BYTE*>(result);
  StoreBe32(dst, last(s0, s3, s2, s1) ^ rk[0]);
  StoreBe32(dst + 4, last(s1, s0, s3, s2) ^ rk[1]);
  StoreBe32(dst + 8, last(s2, s1, s0, s3) ^ rk[2]);
  StoreBe32(dst + 12, last(s3, s2, s1, s0) ^ rk[3]);
}

void CRijndael::Decrypt(const char* in, char* result, size_t count, int mode) {
  if (!m_keyed || (mode != ECB && mode != CBC)) return;
  const size_t bl = size_t(m_blockLength);
  BYTE plain[32];
  for (size_t off = 0; off + bl <= count; off += bl) {
    DecryptBlock(in + off, reinterpret_cast<char*>(plain));
    if (mode == CBC) {
      for (size_t i = 0; i < bl; ++i) plain[i] ^= m_chain[i];
      // The input may be the output buffer: keep the ciphertext before it is overwritten.
      memcpy(m_chain, in + off, bl);
    }
    memcpy(result + off, plain, bl);
  }
}
