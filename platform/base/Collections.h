// MFC's collection classes as the program uses them: CArray and its typed forms
// (CStringArray, CDWordArray, CPtrArray, ...), CList and CMap (with CMapStringToString and
// friends), walked with POSITION values.
//
// Indexes are INT_PTR as in MFC. Where MFC asserts on a bad index, GetAt/operator[]/SetAt
// throw std::out_of_range and RemoveAt/InsertAt clamp, so a wrong index is never a silent
// memory error. A CMap walks its entries in the order they were first added (MFC walks
// them in hash order, which no caller may rely on); removing one entry during a walk keeps
// the walk valid as long as it is not the entry the POSITION points at.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

// Keeps elements in containers with MFC's calling style over standard C++ storage. CArray holds a
// vector, CList owns separately allocated linked nodes, and CMap owns such nodes too and adds a
// hash index that finds a node by its key. A POSITION is a node's address cast to an opaque
// pointer: a walk takes a start position, and each step hands out one element and moves the
// position on, until it is null. Every insertion and removal in the linked containers has to keep
// the links, the end pointers and the count or index in step.
struct __POSITION {};
typedef __POSITION* POSITION;
// An address no node has; CMap::GetNextAssoc takes it as a request for the first entry.
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(static_cast<intptr_t>(-1)))

// Element access goes through Index and vector::at, which together refuse negative indexes and
// those at or past the size.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray {
 public:
  CArray() = default;
  virtual ~CArray() = default;
  CArray(const CArray&) = default;
  CArray& operator=(const CArray&) = default;

  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  BOOL IsEmpty() const { return m_data.empty(); }
  // Gives -1 for an empty array, so a loop up to and including this bound does not run.
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  // A negative size counts as 0. Growing adds value-initialised elements (0 for numbers and
  // pointers), and shrinking destroys those at the end.
  void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1) {
    m_data.resize(static_cast<size_t>(std::max<INT_PTR>(nNewSize, 0)));
  }
  void FreeExtra() { m_data.shrink_to_fit(); }
  void RemoveAll() { m_data.clear(); }

  const TYPE& GetAt(INT_PTR nIndex) const { return m_data.at(Index(nIndex)); }
  TYPE& GetAt(INT_PTR nIndex) { return m_data.at(Index(nIndex)); }
  void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { m_data.at(Index(nIndex)) = newElement; }
  TYPE& ElementAt(INT_PTR nIndex) { return m_data.at(Index(nIndex)); }
  const TYPE& ElementAt(INT_PTR nIndex) const { return m_data.at(Index(nIndex)); }
  const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
  TYPE& operator[](INT_PTR nIndex) { return GetAt(nIndex); }
  // The pointer holds only until the array is next resized or reallocated.
  const TYPE* GetData() const { return m_data.data(); }
  TYPE* GetData() { return m_data.data(); }

  void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement) {
    if (nIndex < 0) throw std::out_of_range("CArray::SetAtGrow");
    // Setting index 5 in an array of 2 grows it to 6, with elements 2 to 4 holding default values.
    if (nIndex >= GetSize()) m_data.resize(static_cast<size_t>(nIndex) + 1);
    m_data[static_cast<size_t>(nIndex)] = newElement;
  }
  INT_PTR Add(ARG_TYPE newElement) {
    m_data.push_back(newElement);
    return GetSize() - 1;
  }
  // Returns the index at which the first appended element lands, which is the old size.
  INT_PTR Append(const CArray& src) {
    INT_PTR old = GetSize();
    m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
    return old;
  }
  void Copy(const CArray& src) {
    if (&src != this) m_data = src.m_data;
  }
  // Inserts nCount copies at nIndex; an index past the end grows the array first (MFC).
  void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1) {
    if (nIndex < 0 || nCount <= 0) return;
    // With 2 elements and index 4, the array first grows to 4 and the new element then becomes the
    // fifth. Without this step the iterator below would lie past the end.
    if (nIndex > GetSize()) m_data.resize(static_cast<size_t>(nIndex));
    m_data.insert(m_data.begin() + nIndex, static_cast<size_t>(nCount), newElement);
  }
  void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray) {
    if (!pNewArray || nStartIndex < 0) return;
    std::vector<TYPE> copy = pNewArray->m_data;  // the array may be inserted into itself
    if (nStartIndex > GetSize()) m_data.resize(static_cast<size_t>(nStartIndex));
    m_data.insert(m_data.begin() + nStartIndex, copy.begin(), copy.end());
  }
  void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1) {
    if (nIndex < 0 || nCount <= 0 || nIndex >= GetSize()) return;
    // Cuts the count to what is there: 5 elements, index 3 and count 10 give end 5, so two are
    // removed.
    INT_PTR end = std::min(GetSize(), nIndex + nCount);
    m_data.erase(m_data.begin() + nIndex, m_data.begin() + end);
  }

  // Range-for support for our own code.
  auto begin() { return m_data.begin(); }
  auto end() { return m_data.end(); }
  auto begin() const { return m_data.begin(); }
  auto end() const { return m_data.end(); }

 private:
  static size_t Index(INT_PTR i) {
    // Refused before the cast, which would turn a negative index into a huge unsigned one.
    if (i < 0) throw std::out_of_range("CArray index");
    return static_cast<size_t>(i);
  }
  std::vector<TYPE> m_data;
};

// The typed forms take strings by const reference and small values by value.
class CStringArray : public CArray<CString, const CString&> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CUIntArray : public CArray<UINT, UINT> {};
class CWordArray : public CArray<WORD, WORD> {};
class CByteArray : public CArray<BYTE, BYTE> {};
class CPtrArray : public CArray<void*, void*> {};

// A doubly linked list; POSITION values point at its nodes and stay valid until that node
// is removed.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList {
  // A null pPrev marks the head and a null pNext the tail.
  struct CNode {
    CNode* pNext;
    CNode* pPrev;
    TYPE data;
  };

 public:
  explicit CList(INT_PTR nBlockSize = 10) {}
  // The list owns its nodes through raw pointers, so a memberwise copy would have them deleted
  // twice.
  CList(const CList&) = delete;
  CList& operator=(const CList&) = delete;
  virtual ~CList() { RemoveAll(); }

  INT_PTR GetCount() const { return m_count; }
  INT_PTR GetSize() const { return m_count; }
  BOOL IsEmpty() const { return m_count == 0; }

  // The head and tail getters throw std::out_of_range on an empty list, and RemoveHead and
  // RemoveTail do so through them.
  TYPE& GetHead() { return Checked(m_head)->data; }
  const TYPE& GetHead() const { return Checked(m_head)->data; }
  TYPE& GetTail() { return Checked(m_tail)->data; }
  const TYPE& GetTail() const { return Checked(m_tail)->data; }

  // On an empty list the position is null, which InsertBefore takes as "at the head", so no
  // special case is needed.
  POSITION AddHead(ARG_TYPE newElement) { return InsertBefore(GetHeadPosition(), newElement); }
  POSITION AddTail(ARG_TYPE newElement) { return InsertAfter(GetTailPosition(), newElement); }
  TYPE RemoveHead() {
    // Copied out first, because RemoveAt deletes the node that holds the value.
    TYPE v = GetHead();
    RemoveAt(GetHeadPosition());
    return v;
  }
  TYPE RemoveTail() {
    TYPE v = GetTail();
    RemoveAt(GetTailPosition());
    return v;
  }
  void RemoveAll() {
    while (m_head) {
      // Read before the delete, after which the node's links are gone.
      CNode* next = m_head->pNext;
      delete m_head;
      m_head = next;
    }
    m_tail = nullptr;
    m_count = 0;
  }

  POSITION GetHeadPosition() const { return Pos(m_head); }
  POSITION GetTailPosition() const { return Pos(m_tail); }
  // Moves rPosition on before returning the current element, so the caller may remove that
  // element, by a position saved beforehand, and still go on. After the last element rPosition is
  // null, and another call throws.
  TYPE& GetNext(POSITION& rPosition) {
    CNode* node = Checked(Node(rPosition));
    rPosition = Pos(node->pNext);
    return node->data;
  }
  const TYPE& GetNext(POSITION& rPosition) const {
    CNode* node = Checked(Node(rPosition));
    rPosition = Pos(node->pNext);
    return node->data;
  }
  TYPE& GetPrev(POSITION& rPosition) {
    CNode* node = Checked(Node(rPosition));
    rPosition = Pos(node->pPrev);
    return node->data;
  }
  TYPE& GetAt(POSITION position) { return Checked(Node(position))->data; }
  const TYPE& GetAt(POSITION position) const { return Checked(Node(position))->data; }
  void SetAt(POSITION pos, ARG_TYPE newElement) { Checked(Node(pos))->data = newElement; }

  void RemoveAt(POSITION position) {
    // Each neighbour is joined to the other; where one is missing, m_head or m_tail takes its
    // place. Removing the only node therefore leaves both null.
    CNode* node = Checked(Node(position));
    (node->pPrev ? node->pPrev->pNext : m_head) = node->pNext;
    (node->pNext ? node->pNext->pPrev : m_tail) = node->pPrev;
    delete node;
    --m_count;
  }
  // A null position inserts at the head (InsertBefore) or the tail (InsertAfter).
  POSITION InsertBefore(POSITION position, ARG_TYPE newElement) {
    CNode* at = Node(position);
    // Inserting B before C in the list A, C gives the new node pNext C and pPrev A; Link then
    // points A and C at it.
    CNode* node = new CNode{at, at ? at->pPrev : nullptr, newElement};
    if (!at) {
      node->pNext = m_head;
      node->pPrev = nullptr;
    }
    Link(node);
    return Pos(node);
  }
  POSITION InsertAfter(POSITION position, ARG_TYPE newElement) {
    CNode* at = Node(position);
    // The mirror image of InsertBefore: the new node takes over the successor of the given one.
    CNode* node = new CNode{at ? at->pNext : nullptr, at, newElement};
    if (!at) {
      node->pPrev = m_tail;
      node->pNext = nullptr;
    }
    Link(node);
    return Pos(node);
  }
  POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const {
    // The search begins behind startAfter, so passing the previous result finds the next equal
    // element.
    CNode* node = startAfter ? Node(startAfter)->pNext : m_head;
    for (; node; node = node->pNext)
      if (node->data == searchValue) return Pos(node);
    return nullptr;
  }
  POSITION FindIndex(INT_PTR nIndex) const {
    // An index out of range gives null instead of an exception. A valid one is reached by walking
    // from the head, so its cost grows with the index.
    if (nIndex < 0 || nIndex >= m_count) return nullptr;
    CNode* node = m_head;
    while (nIndex-- > 0) node = node->pNext;
    return Pos(node);
  }

 private:
  static CNode* Node(POSITION p) { return reinterpret_cast<CNode*>(p); }
  static POSITION Pos(CNode* n) { return reinterpret_cast<POSITION>(n); }
  // Catches null only. A POSITION whose node was removed cannot be recognised, so callers must
  // drop it.
  static CNode* Checked(CNode* n) {
    if (!n) throw std::out_of_range("CList position");
    return n;
  }
  // Expects the node's own two links to be set already; it makes the neighbours, or the end
  // pointers where there are none, point back at the node and counts it.
  void Link(CNode* node) {
    (node->pPrev ? node->pPrev->pNext : m_head) = node;
    (node->pNext ? node->pNext->pPrev : m_tail) = node;
    ++m_count;
  }

  CNode* m_head = nullptr;
  CNode* m_tail = nullptr;
  INT_PTR m_count = 0;
};

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap {
  // Each entry is in two structures at once, m_index for lookup and this linked chain for walking,
  // and both must change together.
  struct CAssoc {
    CAssoc* pNext;
    CAssoc* pPrev;
    KEY key;
    VALUE value;
  };

 public:
  explicit CMap(INT_PTR nBlockSize = 10) {}
  CMap(const CMap&) = delete;
  CMap& operator=(const CMap&) = delete;
  virtual ~CMap() { RemoveAll(); }

  INT_PTR GetCount() const { return static_cast<INT_PTR>(m_index.size()); }
  INT_PTR GetSize() const { return GetCount(); }
  BOOL IsEmpty() const { return m_index.empty(); }
  // Reserves buckets for at least this many entries; it adds none.
  void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE) { m_index.reserve(hashSize); }
  UINT GetHashTableSize() const { return static_cast<UINT>(m_index.bucket_count()); }

  BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
    // KEY(key) builds the stored key type from the argument type, for instance a CString from an
    // LPCTSTR. When the key is missing, rValue is left untouched.
    auto it = m_index.find(KEY(key));
    if (it == m_index.end()) return FALSE;
    rValue = it->second->value;
    return TRUE;
  }
  // The value for the key, added with a default value when the key is new.
  VALUE& operator[](ARG_KEY key) {
    KEY k(key);
    auto it = m_index.find(k);
    if (it != m_index.end()) return it->second->value;
    // New entries join the end of the chain. The node lives apart from the index, so the returned
    // reference stays good when the index rehashes and ends only when the entry is removed.
    CAssoc* node = new CAssoc{nullptr, m_tail, k, VALUE()};
    (m_tail ? m_tail->pNext : m_head) = node;
    m_tail = node;
    // k may be moved from here because the node already has its own copy.
    m_index.emplace(std::move(k), node);
    return node->value;
  }
  // Overwriting an existing key keeps its place in the walk.
  void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
  BOOL RemoveKey(ARG_KEY key) {
    auto it = m_index.find(KEY(key));
    if (it == m_index.end()) return FALSE;
    // Taken before the erase, which invalidates the iterator.
    CAssoc* node = it->second;
    m_index.erase(it);
    (node->pPrev ? node->pPrev->pNext : m_head) = node->pNext;
    (node->pNext ? node->pNext->pPrev : m_tail) = node->pPrev;
    delete node;
    return TRUE;
  }
  void RemoveAll() {
    // The index holds plain pointers, so clearing it frees no entry; the loop below deletes them.
    m_index.clear();
    while (m_head) {
      CAssoc* next = m_head->pNext;
      delete m_head;
      m_head = next;
    }
    m_tail = nullptr;
  }

  // Null for an empty map, so a loop that runs while the position is not null makes no step.
  POSITION GetStartPosition() const { return reinterpret_cast<POSITION>(m_head); }
  void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
    CAssoc* node = reinterpret_cast<CAssoc*>(rNextPosition);
    // A null position starts over at the first entry, so a walk must stop once the position has
    // become null or it repeats. Only an empty map throws.
    if (!node || rNextPosition == BEFORE_START_POSITION) node = m_head;
    if (!node) throw std::out_of_range("CMap position");
    // Key and value are copied out, so changing them does not change the entry.
    rKey = node->key;
    rValue = node->value;
    rNextPosition = reinterpret_cast<POSITION>(node->pNext);
  }

 private:
  std::unordered_map<KEY, CAssoc*> m_index;
  CAssoc* m_head = nullptr;
  CAssoc* m_tail = nullptr;
};

// Callers pass plain C strings for key and value, and the map stores both as CString.
class CMapStringToString : public CMap<CString, LPCTSTR, CString, LPCTSTR> {
 public:
  using CMap::CMap;
};
class CMapStringToPtr : public CMap<CString, LPCTSTR, void*, void*> {
 public:
  using CMap::CMap;
};
class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
 public:
  using CMap::CMap;
};
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
 public:
  using CMap::CMap;
};
