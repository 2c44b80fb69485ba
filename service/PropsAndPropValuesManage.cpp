#include "service/PropsAndPropValuesManage.h"

#include "foundation/TextList.h"
#include "service/ServiceHost.h"
#include "store/LocalDB.h"

#include <cstring>
#include <ctime>

namespace {

// A properties fetch started this long ago counts as still under way.
constexpr int64_t kFetchUnderWaySeconds = 300;
// The category-properties command leaves a category alone this long after a look.
constexpr int64_t kShortCheckSeconds = 90;

}  // namespace

// ---- the readiness list ------------------------------------------------------------------

CPropsAndPropValuesManageOfUsed::CPropsAndPropValuesManageOfUsed() = default;

CPropsAndPropValuesManageOfUsed::~CPropsAndPropValuesManageOfUsed() {
  std::lock_guard<std::mutex> lock(m_lock);
  while (!m_list.IsEmpty()) delete m_list.RemoveHead();
}

void CPropsAndPropValuesManageOfUsed::SetReadinessClock(Clock clock) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_clock = std::move(clock);
}

void CPropsAndPropValuesManageOfUsed::SetReadinessStoreLookup(StoreLookup lookup) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_lookup = std::move(lookup);
}

int64_t CPropsAndPropValuesManageOfUsed::Now() const {
  return m_clock ? m_clock() : int64_t(time(nullptr));
}

// A store that cannot be asked counts as missing properties.
int CPropsAndPropValuesManageOfUsed::HasProps(const char* cid) const {
  if (m_lookup) return m_lookup(cid) ? 1 : 0;
  CLocalDB* db = GetServiceHost().LocalDB();
  return db && db->HasCategoryProps(cid) ? 1 : 0;
}

CPropsAndPropValuesOfUsed* CPropsAndPropValuesManageOfUsed::FindOrCreate(const char* cid,
                                                                        int64_t now,
                                                                        bool* created) {
  for (POSITION pos = m_list.GetHeadPosition(); pos;) {
    CPropsAndPropValuesOfUsed* entry = m_list.GetNext(pos);
    if (entry->cid == cid) {
      *created = false;
      return entry;
    }
  }
  auto* entry = new CPropsAndPropValuesOfUsed;
  entry->cid = cid;
  entry->state = HasProps(cid) ? 2 : 1;
  entry->time = now;
  m_list.AddHead(entry);
  *created = true;
  return entry;
}

bool CPropsAndPropValuesManageOfUsed::LookAgain(CPropsAndPropValuesOfUsed* entry, int64_t now) {
  if (HasProps(entry->cid)) {
    entry->state = 2;
    return true;
  }
  // Still missing: the caller fetches now, and the wait starts again.
  entry->time = now;
  return false;
}

int CPropsAndPropValuesManageOfUsed::CheckCategory(const char* cid) {
  if (!cid) cid = "";
  std::lock_guard<std::mutex> lock(m_lock);
  int64_t now = Now();
  bool created = false;
  CPropsAndPropValuesOfUsed* entry = FindOrCreate(cid, now, &created);
  if (created || entry->state == 2) return entry->state == 2 ? 1 : 0;
  if (now <= entry->time + kFetchUnderWaySeconds) return 1;
  return LookAgain(entry, now) ? 1 : 0;
}

int CPropsAndPropValuesManageOfUsed::CheckCategoryShort(const char* cid) {
  if (!cid) cid = "";
  std::lock_guard<std::mutex> lock(m_lock);
  int64_t now = Now();
  bool created = false;
  CPropsAndPropValuesOfUsed* entry = FindOrCreate(cid, now, &created);
  if (created) return entry->state == 2 ? 2 : 0;
  if (entry->state == 2) return now < entry->time + kShortCheckSeconds ? 1 : 2;
  if (now <= entry->time + kShortCheckSeconds) return 1;
  return LookAgain(entry, now) ? 2 : 0;
}

// ---- the node map --------------------------------------------------------------------------

CPropsAndPropValuesManage::tag_PropAndPropValueNode& CPropsAndPropValuesManage::NodeOf(DWORD id) {
  // The table of 17 buckets is made with the first node.
  if (m_nodes.IsEmpty()) m_nodes.InitHashTable(17);
  return m_nodes[id];
}

void CPropsAndPropValuesManage::AddNode(DWORD parentId, DWORD id, const char* name,
                                        const char* path, int isParent) {
  tag_PropAndPropValueNode node;
  node.parentId = parentId;
  node.id = id;
  node.isParent = isParent;
  node.name = name ? name : "";
  node.path = path ? path : "";
  std::lock_guard<std::mutex> lock(m_lock);
  NodeOf(id) = std::move(node);
}

CString CPropsAndPropValuesManage::LookupNodePath(DWORD id) {
  std::lock_guard<std::mutex> lock(m_lock);
  return NodeOf(id).path;
}

CString CPropsAndPropValuesManage::LookupNodeName(DWORD id) {
  std::lock_guard<std::mutex> lock(m_lock);
  return NodeOf(id).name;
}

int CPropsAndPropValuesManage::NodeCount() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return int(m_nodes.GetCount());
}

// The reload reads the parent's path without adding a node for it: the top level's parent 0
// is no category.
CString CPropsAndPropValuesManage::PathOfParent(DWORD parentId) const {
  std::lock_guard<std::mutex> lock(m_lock);
  tag_PropAndPropValueNode node;
  return m_nodes.Lookup(parentId, node) ? node.path : CString();
}

void CPropsAndPropValuesManage::RemoveAllNodes() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_nodes.RemoveAll();
}

void CPropsAndPropValuesManage::Reload() {
  RemoveAllNodes();
  LoadItemCatChildren(0);
}

void CPropsAndPropValuesManage::LoadItemCatChildren(DWORD parentId) {
  std::unordered_set<DWORD> entered{parentId};
  LoadItemCatChildren(parentId, entered);
}

// Each category is entered once: rows of the table that make a category its own ancestor
// would otherwise recurse without end.
void CPropsAndPropValuesManage::LoadItemCatChildren(DWORD parentId, std::unordered_set<DWORD>& entered) {
  CLocalDB* db = GetServiceHost().LocalDB();
  if (!db) return;
  CString sql;
  sql.Format("select cid,parent_cid,name,is_parent from itemcate where parent_cid='%u' "
             "order by sort_order ASC;",
             unsigned(parentId));
  CppSQLite3Table t = db->SystemGetTable(sql);
  CString parentPath = PathOfParent(parentId);
  for (int row = 0; row < t.NumRows(); ++row) {
    t.SetRow(row);
    DWORD id = DWORD(strtoul(t.GetStringField(0, "0"), nullptr, 10));
    const char* encoded = t.GetStringField(2, "");
    CString name = *encoded ? Base64DecodeString(encoded) : CString();
    CString path = parentPath;
    if (!path.IsEmpty()) path += ">>";
    path += name;
    int isParent = t.GetIntField(3, 0);
    AddNode(parentId, id, name, path, isParent);
    if (isParent == 1 && entered.insert(id).second) LoadItemCatChildren(id, entered);
  }
}
