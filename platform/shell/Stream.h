// Streams over global memory blocks (CreateStreamOnHGlobal), as OLE pictures read and save
// through them. Reference-counted; the block is freed with the stream when asked.
#pragma once

#include "platform/base/WinTypes.h"

#define STREAM_SEEK_SET 0
#define STREAM_SEEK_CUR 1
#define STREAM_SEEK_END 2
#define STG_E_MEDIUMFULL static_cast<HRESULT>(0x80030070u)
#define STG_E_INVALIDPOINTER static_cast<HRESULT>(0x80030009u)

class IStream {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
  // Writes within the block; a write past its end fails with STG_E_MEDIUMFULL.
  virtual HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;
  virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) = 0;
  // The block's size.
  virtual ULONGLONG Size() const = 0;
  virtual HGLOBAL Block() const = 0;

 protected:
  virtual ~IStream() = default;
};

HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, IStream** ppstm);
HRESULT GetHGlobalFromStream(IStream* pstm, HGLOBAL* phglobal);
