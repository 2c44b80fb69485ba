#include "platform/shell/GlobalMemory.h"

#include <vector>

#include "platform/base/HandleTable.h"
#include "platform/base/LastError.h"

namespace {

class CGlobalMemoryObject : public KernelObjectBase {
 public:
  explicit CGlobalMemoryObject(SIZE_T bytes) : m_bytes(bytes + 1, 0) {}  // +1: never a null data()
  KernelObjectKind Kind() const override { return KernelObjectKind::Other; }
  char* Data() { return m_bytes.data(); }
  SIZE_T Size() const { return m_bytes.size() - 1; }

 private:
  std::vector<char> m_bytes;
};

std::shared_ptr<CGlobalMemoryObject> Lookup(HGLOBAL hMem) {
  auto block = HandleTable::Instance().LookupAs<CGlobalMemoryObject>(hMem);
  if (!block) SetLastError(ERROR_INVALID_HANDLE);
  return block;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, SIZE_T dwBytes) {
  return HandleTable::Instance().Insert(std::make_shared<CGlobalMemoryObject>(dwBytes));
}

LPVOID GlobalLock(HGLOBAL hMem) {
  auto block = Lookup(hMem);
  // The table keeps the block alive until GlobalFree, so the pointer stays valid until then.
  return block ? block->Data() : nullptr;
}

BOOL GlobalUnlock(HGLOBAL hMem) {
  if (!Lookup(hMem)) return FALSE;
  SetLastError(NO_ERROR);
  return FALSE;  // no lock count is kept: the block is always unlocked afterwards
}

SIZE_T GlobalSize(HGLOBAL hMem) {
  auto block = Lookup(hMem);
  return block ? block->Size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
  if (!Lookup(hMem)) return hMem;
  HandleTable::Instance().Close(hMem);
  return nullptr;
}
