/*
 * Presents a global memory block as a seekable, reference-counted stream. Reads and writes share
 * one position, which Seek moves, and the block is never resized, so its size bounds both. The
 * creator holds the first reference; the last Release destroys the stream and, if asked at
 * creation, frees the block.
 */
#include "platform/shell/Stream.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/shell/GlobalMemory.h"

namespace {

class CGlobalStream : public IStream {
 public:
  CGlobalStream(HGLOBAL block, BOOL deleteOnRelease) : m_block(block), m_delete(deleteOnRelease) {}
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    // Kept in a local because the members are gone after delete this.
    ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }
  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    if (!pv) return STG_E_INVALIDPOINTER;
    ULONGLONG size = Size();
    // Seek may leave the position past the end, so that is tested before the unsigned subtraction
    // could wrap. With 10 bytes and position 8, a read of 4 copies 2 and returns S_FALSE.
    ULONG n = m_position >= size ? 0 : static_cast<ULONG>(std::min<ULONGLONG>(cb, size - m_position));
    if (n) std::memcpy(pv, static_cast<char*>(GlobalLock(m_block)) + m_position, n);
    m_position += n;
    if (pcbRead) *pcbRead = n;
    return n == cb ? S_OK : S_FALSE;
  }
  HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (!pv) return STG_E_INVALIDPOINTER;
    if (pcbWritten) *pcbWritten = 0;
    // All or nothing: at position 8 of 10, a write of 4 copies nothing, leaves the position and
    // reports 0 bytes.
    if (m_position + cb > Size()) return STG_E_MEDIUMFULL;
    if (cb) std::memcpy(static_cast<char*>(GlobalLock(m_block)) + m_position, pv, cb);
    m_position += cb;
    if (pcbWritten) *pcbWritten = cb;
    return S_OK;
  }
  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
    LONGLONG base = origin == STREAM_SEEK_SET ? 0 : origin == STREAM_SEEK_CUR ? static_cast<LONGLONG>(m_position)
                                                                              : static_cast<LONGLONG>(Size());
    // An unknown origin or a target before the start is refused with the position unchanged.
    if (origin > STREAM_SEEK_END || base + move.QuadPart < 0) return E_INVALIDARG;
    m_position = static_cast<ULONGLONG>(base + move.QuadPart);
    if (newPosition) newPosition->QuadPart = m_position;
    return S_OK;
  }
  ULONGLONG Size() const override { return GlobalSize(m_block); }
  HGLOBAL Block() const override { return m_block; }

 private:
  ~CGlobalStream() override {
    if (m_delete) GlobalFree(m_block);
  }
  std::atomic<ULONG> m_refs{1};
  HGLOBAL m_block;
  BOOL m_delete;
  ULONGLONG m_position = 0;
};

}  // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, IStream** ppstm) {
  if (!ppstm) return E_INVALIDARG;
  *ppstm = nullptr;
  if (!hGlobal) {
    hGlobal = GlobalAlloc(GMEM_MOVEABLE, 0);
    if (!hGlobal) return E_OUTOFMEMORY;
  } else if (!GlobalLock(hGlobal)) {
    return E_INVALIDARG;
  }
  *ppstm = new CGlobalStream(hGlobal, fDeleteOnRelease);
  return S_OK;
}

// The caller gets the stream's own block, not a copy; with delete-on-release set it is valid only
// while the stream lives.
HRESULT GetHGlobalFromStream(IStream* pstm, HGLOBAL* phglobal) {
  if (!pstm || !phglobal) return E_INVALIDARG;
  *phglobal = pstm->Block();
  return S_OK;
}
