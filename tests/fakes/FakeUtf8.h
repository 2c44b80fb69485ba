// Sources are compiled with a GBK execution character set, while the fakes speak UTF-8 as
// the marketplace does: their Chinese literals are written u8"..." and read through U8.
#pragma once

namespace fakes {

inline const char* U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

}  // namespace fakes
