#include "foundation/Base64.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr BYTE kNotBase64 = 254;
constexpr BYTE kPadding = 255;

// Every byte maps to its six-bit value; the alphabet with its top bit set decodes like the
// alphabet, '=' and 0xBD are padding, all else is 254. Built at compile time, so it exists
// before any thread reads it.
constexpr std::array<BYTE, 256> MakeDecodeTable() {
  std::array<BYTE, 256> t{};
  for (auto& v : t) v = kNotBase64;
  for (int i = 0; i < 64; ++i) {
    BYTE c = BYTE(kAlphabet[i]);
    t[c] = BYTE(i);
    t[c + 0x80] = BYTE(i);
  }
  t['='] = kPadding;
  t['=' + 0x80] = kPadding;
  return t;
}

constexpr std::array<BYTE, 256> kDecode = MakeDecodeTable();

// Two output characters for every 12-bit value: halves the table look-ups of the main loop.
struct PairTable {
  char pairs[4096][2];
  PairTable() {
    for (int i = 0; i < 4096; ++i) {
      pairs[i][0] = kAlphabet[i >> 6];
      pairs[i][1] = kAlphabet[i & 0x3F];
    }
  }
};

const PairTable& Pairs() {
  static const PairTable table;
  return table;
}

}  // namespace

CBase64::~CBase64() {
  free(m_decodedBuf.data);
  free(m_encodedBuf.data);
}

void CBase64::Reserve(Buffer& buffer, unsigned size, bool clear) {
  if (buffer.capacity < size) {
    free(buffer.data);
    size_t bytes = (size_t(size) / 4096 + 1) * 4096;
    // Fresh memory from calloc is zero already (large blocks come straight from the system
    // untouched), so only reused memory ever needs clearing.
    buffer.data = static_cast<BYTE*>(calloc(bytes, 1));
    if (!buffer.data) throw std::bad_alloc();
    buffer.capacity = unsigned(bytes);
    buffer.dirty = 0;
  } else if (clear && buffer.dirty) {
    memset(buffer.data, 0, buffer.dirty);
    buffer.dirty = 0;
  }
}

void CBase64::Settle(Buffer& buffer, size_t length) {
  if (buffer.dirty > length) memset(buffer.data + length, 0, buffer.dirty - length);
  buffer.dirty = length;
}

void CBase64::ReserveEncoded(unsigned size) {
  Reserve(m_encodedBuf, size, true);
  m_encodedLength = 0;
}

void CBase64::ReserveDecoded(unsigned size) {
  Reserve(m_decodedBuf, size, true);
  m_decodedLength = 0;
}

void CBase64::SetEncodedInput(const char* data, unsigned length) {
  Reserve(m_encodedBuf, length, false);
  BYTE* out = m_encodedBuf.data;
  unsigned n = 0;
  for (unsigned i = 0; i < length; ++i) {
    BYTE c = BYTE(data[i]);
    if (!IsSkippedChar(c)) out[n++] = c;
  }
  if (out) Settle(m_encodedBuf, n);
  m_encodedLength = n;
}

void CBase64::SetDecodedInput(const BYTE* data, unsigned length) {
  Reserve(m_decodedBuf, length, false);
  if (length) memcpy(m_decodedBuf.data, data, length);
  if (m_decodedBuf.data) Settle(m_decodedBuf, length);
  m_decodedLength = length;
}

void CBase64::SplitGroup(BYTE out[4], const BYTE in[3]) {
  out[0] = BYTE(in[0] >> 2);
  out[1] = BYTE(((in[0] << 4) | (in[1] >> 4)) & 0x3F);
  out[2] = BYTE(((in[1] << 2) | (in[2] >> 6)) & 0x3F);
  out[3] = BYTE(in[2] & 0x3F);
}

void CBase64::JoinGroup(BYTE out[3], const BYTE in[4]) {
  out[0] = BYTE((in[0] << 2) | ((in[1] >> 4) & 3));
  out[1] = BYTE((in[1] << 4) | ((in[2] >> 2) & 0x0F));
  out[2] = BYTE((in[2] << 6) | (in[3] & 0x3F));
}

void CBase64::EncodeGroup(const Base64Group& group, char* out) {
  BYTE six[4];
  SplitGroup(six, group.data);
  for (int i = 0; i < 4; ++i) out[i] = kAlphabet[six[i]];
  if (group.count == 1) out[2] = out[3] = '=';
  if (group.count == 2) out[3] = '=';
}

void CBase64::DecodeGroup(const Base64Group& group, BYTE* out) { JoinGroup(out, group.data); }

void CBase64::Encode(const char* text) {
  if (text) Encode(reinterpret_cast<const BYTE*>(text), unsigned(strlen(text)));
}

void CBase64::Encode(const BYTE* data, unsigned length) {
  SetDecodedInput(data, length);
  Reserve(m_encodedBuf, 2 * length, false);
  m_encodedLength = 0;
  if (!m_encodedBuf.data) return;
  const BYTE* in = m_decodedBuf.data;
  char* out = reinterpret_cast<char*>(m_encodedBuf.data);
  const auto& pairs = Pairs().pairs;
  unsigned i = 0;
  for (; i + 3 <= length; i += 3) {
    uint32_t v = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
    memcpy(out, pairs[v >> 12], 2);
    memcpy(out + 2, pairs[v & 0xFFF], 2);
    out += 4;
  }
  if (i < length) {
    Base64Group group = {{0, 0, 0, 0}, BYTE(length - i)};
    memcpy(group.data, in + i, length - i);
    EncodeGroup(group, out);
    out += 4;
  }
  m_encodedLength = unsigned(out - reinterpret_cast<char*>(m_encodedBuf.data));
  Settle(m_encodedBuf, m_encodedLength);
}

void CBase64::Decode(const char* text) {
  if (text) Decode(text, int(strlen(text)));
}

void CBase64::Decode(const char* text, int length) {
  if (length < 0) length = 0;
  SetEncodedInput(text, unsigned(length));
  const unsigned n = m_encodedLength;
  Reserve(m_decodedBuf, unsigned(length), false);
  m_decodedLength = 0;
  if (!m_decodedBuf.data) return;
  const BYTE* in = m_encodedBuf.data;
  BYTE* out = m_decodedBuf.data;
  unsigned i = 0;
  size_t written = 0;
  for (; i + 4 <= n; i += 4) {
    Base64Group group;
    for (int k = 0; k < 4; ++k) group.data[k] = kDecode[in[i + k]];
    unsigned produced = 3;
    if (group.data[3] == kPadding) produced = (group.data[2] == kPadding) ? 1 : 2;
    else if (group.data[2] == kPadding) produced = 1;
    // Padding anywhere in a group counts as zero bits; decoding goes on after it.
    for (int k = 0; k < 4; ++k)
      if (group.data[k] == kPadding) group.data[k] = 0;
    group.count = 4;
    DecodeGroup(group, out + m_decodedLength);
    written = m_decodedLength + 3;
    m_decodedLength += produced;
  }
  if (i < n) {
    Base64Group group = {{0, 0, 0, 0}, BYTE(n - i)};
    for (unsigned k = 0; i + k < n; ++k) {
      BYTE v = kDecode[in[i + k]];
      group.data[k] = (v == kPadding) ? 0 : v;
    }
    DecodeGroup(group, out + m_decodedLength);
    written = m_decodedLength + 3;
    m_decodedLength += group.count - 1;
  }
  // DecodeGroup always writes three bytes; what lies past the count must read as zero.
  if (written > m_decodedBuf.dirty) m_decodedBuf.dirty = written;
  Settle(m_decodedBuf, m_decodedLength);
}
