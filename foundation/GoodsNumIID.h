// One item number: a signed 64-bit value, written in decimal wherever it is stored or sent.
#pragma once

#include <cstdlib>

#include "platform/base/String.h"

class CGoodsNumIID {
public:
  CGoodsNumIID() = default;
  CGoodsNumIID(LONGLONG value) : m_value(value) {}  // NOLINT: numbers convert freely

  // Reads signed decimal text: leading white space and a sign allowed, reading stops at the
  // first other character, no digit (or a null text) gives 0, values past the 64-bit range
  // clamp to its ends. The low 32 bits of the new value are returned.
  int SetFromString(const char* text) {
    m_value = text ? strtoll(text, nullptr, 10) : 0;
    return static_cast<int>(static_cast<uint32_t>(uint64_t(m_value) & 0xFFFFFFFFu));
  }
  // Takes a 32-bit number as the low half of the item number; the upper half is 0, so a
  // negative value reads as its unsigned 32-bit pattern.
  void FromInt32(int32_t value) { m_value = static_cast<LONGLONG>(static_cast<uint32_t>(value)); }
  CString& ToString(CString& out) const {
    out.Format("%lld", static_cast<long long>(m_value));
    return out;
  }
  CString ToString() const {
    CString out;
    return ToString(out);
  }
  bool IsValid() const { return m_value != 0; }
  LONGLONG GetValue() const { return m_value; }
  operator LONGLONG() const { return m_value; }  // NOLINT

private:
  LONGLONG m_value = 0;
};
