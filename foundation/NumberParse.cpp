/*
 * Converts decimal text to numbers with defined results for null, empty and oversized input. The
 * integer forms share one reader that yields sign and magnitude, and each then applies its own
 * range.
 */
#include "foundation/NumberParse.h"

#include <climits>
#include <cstdlib>

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Splits "  -123..." into its sign and the unsigned value of its digits (0 without digits),
// saturated at UINT64_MAX.
uint64_t ReadMagnitude(const char* text, bool* negative, bool* overflow) {
  while (IsSpace(*text)) ++text;
  *negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  *overflow = false;
  uint64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    unsigned digit = static_cast<unsigned>(*text - '0');
    // Tested before multiplying, so value cannot wrap: after 1844674407370955161 a digit 5 still
    // fits, a 6 saturates.
    if (value > (UINT64_MAX - digit) / 10) {
      *overflow = true;
      value = UINT64_MAX;
    } else {
      value = value * 10 + digit;
    }
  }
  return value;
}

}  // namespace

int32_t AtoiSafe(const char* text) {
  if (!text) return 0;
  bool negative, overflow;
  uint64_t magnitude = ReadMagnitude(text, &negative, &overflow);
  // Magnitude 2147483648 has no positive int32_t to negate, so it takes the INT32_MIN branch.
  if (negative) return magnitude >= 0x80000000ull ? INT32_MIN : -static_cast<int32_t>(magnitude);
  return magnitude > 0x7FFFFFFFull ? INT32_MAX : static_cast<int32_t>(magnitude);
}

double StrtodSafe(const char* text) { return text ? std::strtod(text, nullptr) : 0.0; }

uint32_t StrtoulSafe(const char* text) {
  if (!text) return 0;
  bool negative, overflow;
  uint64_t magnitude = ReadMagnitude(text, &negative, &overflow);
  if (magnitude > UINT32_MAX) return UINT32_MAX;
  uint32_t value = static_cast<uint32_t>(magnitude);
  // Negative input wraps modulo 2^32, so "-1" gives 4294967295.
  return negative ? 0u - value : value;
}

uint64_t Strtoui64Safe(const char* text) {
  if (!text) return 0;
  bool negative, overflow;
  uint64_t magnitude = ReadMagnitude(text, &negative, &overflow);
  // The flag is needed because UINT64_MAX is also a valid magnitude: "-18446744073709551615" gives
  // 1, one digit value more gives UINT64_MAX.
  if (overflow) return UINT64_MAX;
  return negative ? 0ull - magnitude : magnitude;
}

bool IsUtf8TrailByte(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }
