#pragma once
// Two bases of the service that keep per-category knowledge many windows and callbacks share:
//  - the category readiness list: for each category somebody asked about, whether its
//    properties are in the local store, and when that was last looked at, so a fetch under
//    way is not started again and again;
//  - the category node map: category id to parent, name and display path ("a>>b>>c"),
//    filled while the category tree is built and read wherever a category is shown by path.
// Both are used from pool threads, workers and the user-interface thread at once; each has
// its own lock, held only around its own data (and, for the readiness list, the store
// look-up, so the lock is always taken before a database connection's lock).

#include "platform/base/Collections.h"
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_set>

// One entry of the readiness list.
class CPropsAndPropValuesOfUsed {
 public:
  CString cid;
  // Seconds since 1970 of the entry's creation or of its last failed look-up.
  int64_t time = 0;
  // 1: the properties were missing at the last look-up (a fetch was started); 2: stored.
  int32_t state = 0;
};

class CPropsAndPropValuesManageOfUsed {
 public:
  // Seconds since 1970.
  using Clock = std::function<int64_t()>;
  // 1 when the category's properties are in the store.
  using StoreLookup = std::function<int(const char* cid)>;

  CPropsAndPropValuesManageOfUsed();
  ~CPropsAndPropValuesManageOfUsed();
  CPropsAndPropValuesManageOfUsed(const CPropsAndPropValuesManageOfUsed&) = delete;
  CPropsAndPropValuesManageOfUsed& operator=(const CPropsAndPropValuesManageOfUsed&) = delete;

  // 1: no fetch needed now (stored, or a fetch started less than 300 s ago); 0: fetch now.
  int CheckCategory(const char* cid);
  // 0: not in the store, fetch; 1: looked at less than 90 s ago, do nothing; 2: in the
  // store (the caller refreshes it by deleting the stored properties and fetching again).
  int CheckCategoryShort(const char* cid);

  // Tests replace the clock and the store look-up; NULL functions restore the real ones
  // (time() and the account database's CLocalDB::HasCategoryProps).
  void SetReadinessClock(Clock clock);
  void SetReadinessStoreLookup(StoreLookup lookup);

 private:
  // The entry of the cid, or a new one at the head of the list (state from the store).
  // *created tells which. Under the lock.
  CPropsAndPropValuesOfUsed* FindOrCreate(const char* cid, int64_t now, bool* created);
  // Asks the store again for an entry still waiting: present makes it state 2, missing
  // restarts its time. Under the lock.
  bool LookAgain(CPropsAndPropValuesOfUsed* entry, int64_t now);
  int64_t Now() const;
  int HasProps(const char* cid) const;

  std::mutex m_lock;
  CList<CPropsAndPropValuesOfUsed*> m_list;
  Clock m_clock;
  StoreLookup m_lookup;
};

class CPropsAndPropValuesManage {
 public:
  struct tag_PropAndPropValueNode {
    DWORD parentId = 0;
    DWORD id = 0;
    int32_t isParent = 0;  // 1 for a category with children
    CString name;
    CString path;          // the names from the top category down to this one, ">>" between
  };

  CPropsAndPropValuesManage() = default;
  CPropsAndPropValuesManage(const CPropsAndPropValuesManage&) = delete;
  CPropsAndPropValuesManage& operator=(const CPropsAndPropValuesManage&) = delete;

  // Stores the node under the id, replacing a node of the same id.
  void AddNode(DWORD parentId, DWORD id, const char* name, const char* path, int isParent);
  // Copies of the node's display path and name. An id without a node gets a new empty node
  // (so the answer is the empty text and the id is in the map afterwards).
  CString LookupNodePath(DWORD id);
  CString LookupNodeName(DWORD id);
  // Empties the map (the category tree's fill from the top starts so).
  void RemoveAllNodes();
  // Empties the map and fills it again from the system database's itemcate table.
  void Reload();
  // Adds the categories below the parent (and, recursively, theirs) from itemcate.
  void LoadItemCatChildren(DWORD parentId);
  int NodeCount() const;

 private:
  void LoadItemCatChildren(DWORD parentId, std::unordered_set<DWORD>& entered);
  tag_PropAndPropValueNode& NodeOf(DWORD id);  // under the lock; adds an empty node
  CString PathOfParent(DWORD parentId) const;

  mutable std::mutex m_lock;
  CMap<DWORD, DWORD, tag_PropAndPropValueNode, const tag_PropAndPropValueNode&> m_nodes;
};
