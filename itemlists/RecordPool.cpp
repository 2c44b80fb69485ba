#include "itemlists/RecordPool.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {

size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

}  // namespace

CRecordPool::CRecordPool(size_t slotSize)
    : m_slotSize(RoundUp(slotSize < sizeof(Slot) ? sizeof(Slot) : slotSize, 16)),
      m_perSlab((kSlabBytes - kHeaderBytes) / m_slotSize) {
  if (m_slotSize > kSlabBytes / 4) throw std::bad_alloc();
}

// Slots still out would point into freed slabs: a pool lives as long as what it handed out.
CRecordPool::~CRecordPool() {
  while (m_open) {
    Slab* slab = m_open;
    Unlink(slab);
    if (slab->live == 0) std::free(slab);
  }
}

CRecordPool::Slab* CRecordPool::SlabOf(void* slot) const {
  return reinterpret_cast<Slab*>(reinterpret_cast<uintptr_t>(slot) & ~static_cast<uintptr_t>(kSlabBytes - 1));
}

void CRecordPool::Link(Slab* slab) {
  slab->prev = nullptr;
  slab->next = m_open;
  if (m_open) m_open->prev = slab;
  m_open = slab;
  slab->open = true;
}

void CRecordPool::Unlink(Slab* slab) {
  if (slab->prev) slab->prev->next = slab->next;
  else m_open = slab->next;
  if (slab->next) slab->next->prev = slab->prev;
  slab->prev = slab->next = nullptr;
  slab->open = false;
}

void* CRecordPool::Allocate() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_open) {
    void* memory = std::aligned_alloc(kSlabBytes, kSlabBytes);
    if (!memory) throw std::bad_alloc();
    // The slab's pages are made at once: one call instead of a fault per page, which costs
    // most where the system runs in a virtual machine. Older systems fault them in as used.
    madvise(memory, kSlabBytes, MADV_POPULATE_WRITE);
    Slab* slab = new (memory) Slab{nullptr, nullptr, nullptr, 0, 0, false};
    Link(slab);
    ++m_slabs;
  }
  Slab* slab = m_open;
  void* slot;
  if (slab->free) {
    slot = slab->free;
    slab->free = slab->free->next;
  } else {
    slot = reinterpret_cast<char*>(slab) + kHeaderBytes + slab->fresh * m_slotSize;
    ++slab->fresh;
  }
  ++slab->live;
  if (!slab->free && slab->fresh == m_perSlab) Unlink(slab);
  return slot;
}

void CRecordPool::Free(void* slot) {
  if (!slot) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  Slab* slab = SlabOf(slot);
  auto* s = static_cast<Slot*>(slot);
  s->next = slab->free;
  slab->free = s;
  if (!slab->open) Link(slab);
  if (--slab->live > 0) return;
  Unlink(slab);
  --m_slabs;
  std::free(slab);
}

size_t CRecordPool::SlabCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_slabs;
}
