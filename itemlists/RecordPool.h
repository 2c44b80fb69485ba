#pragma once
// CRecordPool: storage for many objects of one size, the rows of a large item report. The rows
// are allocated tens of thousands at a time and each is several kilobytes, a size the general
// heap serves slowly once it is fragmented. The pool hands out slots of slabs (1 MB each,
// aligned to their size, so a slot finds its slab by its address); a slab is given back to the
// system as soon as its last slot is free. Any thread may call it.

#include <cstddef>
#include <mutex>

class CRecordPool {
 public:
  static constexpr size_t kSlabBytes = size_t(1) << 20;

  // Slots of at least slotSize bytes (at most a quarter of a slab).
  explicit CRecordPool(size_t slotSize);
  ~CRecordPool();
  CRecordPool(const CRecordPool&) = delete;
  CRecordPool& operator=(const CRecordPool&) = delete;

  // A slot; std::bad_alloc when the system has no memory.
  void* Allocate();
  // A slot of this pool (null is ignored).
  void Free(void* slot);
  size_t SlotSize() const { return m_slotSize; }
  size_t SlotsPerSlab() const { return m_perSlab; }
  // Slabs held now.
  size_t SlabCount() const;

 private:
  struct Slot {
    Slot* next;
  };
  struct Slab {
    Slab* prev;
    Slab* next;
    Slot* free;     // slots given back
    size_t fresh;   // slots never handed out start here
    size_t live;
    bool open;      // in the list of slabs with room
  };
  static constexpr size_t kHeaderBytes = 64;
  static_assert(sizeof(Slab) <= kHeaderBytes, "the slab header fits its space");

  Slab* SlabOf(void* slot) const;
  void Link(Slab* slab);
  void Unlink(Slab* slab);

  mutable std::mutex m_mutex;
  size_t m_slotSize;
  size_t m_perSlab;
  Slab* m_open = nullptr;
  size_t m_slabs = 0;
};
