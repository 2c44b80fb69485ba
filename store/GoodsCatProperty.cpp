/*
 * Builds the tree of a category's properties from the local itemprop and propvalue tables, applies
 * an item's stored selections to it and writes them back as "pid:vid" text. A load fills the
 * nodes, the Apply methods look each pid up in the tree and change the node found, and the getters
 * walk the nodes or join the input lists. Loading comes first because it replaces the nodes, and
 * ApplyInputProps follows the selections because it tests one of them. Both the selection of
 * values without names and its fallback for unlisted values rely on an alias map filled
 * beforehand.
 */
#include "store/GoodsCatProperty.h"

#include "foundation/TextList.h"
#include "foundation/Tokenizer.h"
#include "store/LocalDB.h"
#include "store/SqlText.h"
#include "store/StoreHost.h"
#include "store/StringBuilder.h"

#include <algorithm>
#include <cstring>

namespace {

// A null text is looked up as the empty string, and -1 means not found. The first of several equal
// entries wins.
int IndexOf(const CStringArray& list, const char* text)
{
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (list[i] == (text ? text : ""))
            return static_cast<int>(i);
    return -1;
}

// The list is emptied before value is copied, so value must not point into a string held by that
// same list.
void SetOnly(CStringArray& list, const char* value)
{
    list.RemoveAll();
    list.Add(CString(value));
}

}  // namespace

// ---- node -------------------------------------------------------------------------------

CGoodsCatPropNode::CGoodsCatPropNode(int kind, unsigned cid, const char* name, const char* pid)
    : m_cid(cid), m_name(name ? name : ""), m_pid(pid ? pid : ""), m_kind(kind)
{
}

CGoodsCatPropNode::~CGoodsCatPropNode()
{
    DeleteChildren();
}

// Each child's destructor does the same for its own children, so the whole subtree goes. Clearing
// the vector afterwards keeps the node usable, since SelectValue refills it.
void CGoodsCatPropNode::DeleteChildren()
{
    for (CGoodsCatPropNode* child : m_children)
        delete child;
    m_children.clear();
}

// Returns 1 when the choice was taken and 0 when a single-choice node refuses an unlisted value. A
// null vid clears the selection. Multi-choice nodes add to what is selected, the other kinds
// replace it.
int CGoodsCatPropNode::SelectValue(const char* vid)
{
    // Set before any check, so clearing counts too. CopySelections, MergeInputProps and
    // FilterPropertyAlias read this flag to tell which properties the other model has touched.
    m_selectionSet = 1;
    if (vid == nullptr) {
        m_selectedVids.RemoveAll();
        if (m_kind == CATPROP_SINGLE)
            DeleteChildren();
        return 1;
    }
    if (m_kind == CATPROP_MULTI) {
        if (!IsSelected(vid))
            m_selectedVids.Add(CString(vid));
        return 1;
    }
    if (m_kind != CATPROP_SINGLE) {
        SetOnly(m_selectedVids, vid);
        return 1;
    }
    // A refused value leaves the previous choice whole, its child properties included.
    if (FindValue(vid) < 0 && strcmp(vid, "0") != 0 && strcmp(vid, "-1") != 0)
        return 0;
    // The children were loaded for the previous value, and the new value may have different ones
    // or none.
    DeleteChildren();
    SetOnly(m_selectedVids, vid);
    // The local tables are tried first. If they hold no child properties for this value, the store
    // service is asked for them, and its result 1 leads to a second read. The value stays selected
    // and the method returns 1 even when no children turn up.
    if (m_childTemplate && m_owner) {
        CString cid;
        cid.Format("%u", m_cid);
        if (!m_owner->LoadProps(m_children, m_cid, m_pid, vid, this)) {
            IStoreService* service = GetStoreService();
            if (service &&
                service->GetPublishProps(1, cid, BuildItemParamXml(vid), m_pid, vid, CString("p-") + m_id) == 1)
                m_owner->LoadProps(m_children, m_cid, m_pid, vid, this);
        }
    }
    return 1;
}

// Selects a value by vid, then by name, and otherwise takes it as the item's own. m_selectedVids
// gets the vid the category knows while m_itemVids keeps the one passed in: for vid 5 named Red,
// where the category lists Red as 9, they receive 9 and 5. Child nodes are left alone in every
// branch.
int CGoodsCatPropNode::SelectNamedValue(const char* vid, const char* vname)
{
    CString v = vid ? vid : "";
    CString name = vname ? vname : "";
    if (m_kind == CATPROP_MULTI) {
        if (FindValue(v) >= 0) {
            if (!IsSelected(v)) {
                m_selectedVids.Add(v);
                m_itemVids.Add(v);
            }
            return 1;
        }
        // The index comes from m_names but is used on m_vids, so a name must stand at the same
        // position as its vid.
        int byName = FindValueName(name);
        if (byName >= 0) {
            if (!IsSelected(m_vids[byName])) {
                m_selectedVids.Add(m_vids[byName]);
                m_itemVids.Add(v);
            }
            return 1;
        }
        // Neither the vid nor the name is listed, so the pair joins the node's values. A later
        // FindValue or GetValueName then finds it.
        m_vids.Add(v);
        m_pairs.Add(v + ":" + name);
        m_selectedVids.Add(v);
        m_itemVids.Add(v);
        return 1;
    }
    if (m_kind == CATPROP_SINGLE) {
        if (FindValue(v) >= 0) {
            SetOnly(m_selectedVids, v);
            SetOnly(m_itemVids, v);
            // With vid -1 the name is kept as the node's input text, even though the vid itself is
            // listed.
            if (v == "-1") {
                m_input = 1;
                m_inputText = name;
            }
            return 1;
        }
        int byName = FindValueName(name);
        if (byName >= 0) {
            SetOnly(m_selectedVids, m_vids[byName]);
        } else {
            m_input = 1;
            m_inputText = name;
            m_vids.Add(v);
            m_pairs.Add(v + ":" + name);
            SetOnly(m_selectedVids, v);
        }
        SetOnly(m_itemVids, v);
        return 1;
    }
    m_input = 1;
    m_inputText = name;
    SetOnly(m_selectedVids, v);
    SetOnly(m_itemVids, v);
    return 1;
}

// Goes through SelectValue, which skips vids already selected, so adding 2 and 3 to a selection of
// 1 and 2 gives 1, 2 and 3.
int CGoodsCatPropNode::AddValues(const CStringArray& vids)
{
    if (m_kind != CATPROP_MULTI)
        return 0;
    for (INT_PTR i = 0; i < vids.GetSize(); ++i)
        SelectValue(vids[i]);
    return 1;
}

// The number of parsed fields decides: up to one field means the whole text is the input, and with
// exactly three the last one is.
void CGoodsCatPropNode::SetInputText(const char* text)
{
    m_input = 1;
    CStringParser entries;
    int n = entries.Parse(text, PropsEntryFormat());
    if (n <= 1) {
        m_inputText = text ? text : "";
    } else if (n == 3) {
        m_inputText = entries.GetField(2);
    } else if (n > 3) {
        // Fields 2, 4 and so on become extra values with made-up negative vids, so five fields
        // give -2 and -4. Empty fields are skipped but still use up their number.
        for (int i = 2; i < n; i += 2) {
            const char* entry = entries.GetField(i);
            if (entry == nullptr || *entry == '\0')
                continue;
            CString vid;
            vid.Format("-%d", i);
            m_vids.Add(vid);
            m_pairs.Add(CString(entry));
        }
    }
}

// Returns an empty string for an unknown vid. The colon belongs to the prefix, so that vid 1 does
// not match a pair starting with "12:".
CString CGoodsCatPropNode::GetValueName(const char* vid) const
{
    CString prefix = CString(vid ? vid : "") + ":";
    for (INT_PTR i = 0; i < m_pairs.GetSize(); ++i)
        if (m_pairs[i].Left(prefix.GetLength()) == prefix)
            return m_pairs[i].Mid(prefix.GetLength());
    return CString();
}

int CGoodsCatPropNode::FindValue(const char* vid) const
{
    return IndexOf(m_vids, vid);
}

int CGoodsCatPropNode::FindValueName(const char* name) const
{
    return IndexOf(m_names, name);
}

int CGoodsCatPropNode::IsSelected(const char* vid) const
{
    return IndexOf(m_selectedVids, vid) >= 0 ? 1 : 0;
}

// Depth first, the node itself before its children, so a pid that occurs twice resolves to the one
// met first.
CGoodsCatPropNode* CGoodsCatPropNode::FindNode(const char* pid)
{
    if (m_pid == (pid ? pid : ""))
        return this;
    for (CGoodsCatPropNode* child : m_children)
        if (CGoodsCatPropNode* found = child->FindNode(pid))
            return found;
    return nullptr;
}

// Every entry ends in a semicolon, which lets the caller simply concatenate nodes. A single-choice
// node puts its children right after itself: pid 1 with vid 2 and a child pid 3 with vid 4 gives
// "1:2;3:4;". A node without a selection writes nothing, its children included.
CString CGoodsCatPropNode::GetPropsString() const
{
    CString out;
    if (m_selectedVids.GetSize() == 0)
        return out;
    if (m_kind == CATPROP_MULTI) {
        for (INT_PTR i = 0; i < m_selectedVids.GetSize(); ++i)
            out += m_pid + ":" + m_selectedVids[i] + ";";
        return out;
    }
    out += m_pid + ":" + m_selectedVids[0] + ";";
    if (m_kind == CATPROP_SINGLE)
        for (const CGoodsCatPropNode* child : m_children)
            out += child->GetPropsString();
    return out;
}

// Describes the path from the root to this node with one value per level, ending with the vid
// passed in. An ancestor without a selection contributes an empty value, which keeps ids and
// values the same length.
CString CGoodsCatPropNode::BuildItemParamXml(const char* vid) const
{
    std::vector<const CGoodsCatPropNode*> ancestors;
    // Inserting at the front turns the walk up the parents into root-first order.
    for (const CGoodsCatPropNode* p = m_parent; p; p = p->m_parent)
        ancestors.insert(ancestors.begin(), p);
    CStringArray ids, values;
    for (const CGoodsCatPropNode* a : ancestors) {
        ids.Add("p-" + a->m_id);
        values.Add(a->m_selectedVids.GetSize() ? a->m_selectedVids[0] : CString());
    }
    ids.Add("p-" + m_id);
    values.Add(CString(vid ? vid : ""));
    return BuildCatPropParamXml(ids, values);
}

// Fields and values are paired by position, and surplus entries of the longer list are ignored.
CString BuildCatPropParamXml(const CStringArray& fieldIds, const CStringArray& values)
{
    CStringBuilder b;
    b.AppendCStr("<?xml version=\"1.0\" encoding=\"utf-8\" ?><itemParam>");
    b.AppendCStr("<field id=\"catProp\" type=\"complex\"><complex-value>");
    for (INT_PTR i = 0; i < fieldIds.GetSize() && i < values.GetSize(); ++i) {
        b.AppendCStr("<field id=\"").Append(fieldIds[i]).AppendCStr("\" type=\"singleCheck\"><value>");
        b.Append(values[i]).AppendCStr("</value></field>");
    }
    b.AppendCStr("</complex-value></field></itemParam>");
    return b.ToString();
}

// Replaces this node's selection and flags with those of other. The children are recreated
// recursively rather than shared, because each node deletes its own.
void CGoodsCatPropNode::CopySelection(const CGoodsCatPropNode& other)
{
    m_cid = other.m_cid;
    m_pid = other.m_pid;
    m_kind = other.m_kind;
    m_vids.Copy(other.m_vids);
    m_must = other.m_must;
    m_key = other.m_key;
    m_sale = other.m_sale;
    m_color = other.m_color;
    m_enum = other.m_enum;
    m_input = other.m_input;
    m_selectedVids.Copy(other.m_selectedVids);
    DeleteChildren();
    for (const CGoodsCatPropNode* child : other.m_children) {
        auto* copy = new CGoodsCatPropNode(child->m_kind, child->m_cid, child->m_name, child->m_pid);
        copy->CopySelection(*child);
        m_children.push_back(copy);
    }
}

int CGoodsCatPropNode::RemoveUnknownValues()
{
    if (m_kind != CATPROP_MULTI)
        return 0;
    int removed = 0;
    // Runs backwards so that RemoveAt does not shift entries still to be visited.
    for (INT_PTR i = m_selectedVids.GetSize() - 1; i >= 0; --i) {
        if (FindValue(m_selectedVids[i]) < 0) {
            m_selectedVids.RemoveAt(i);
            ++removed;
        }
    }
    return removed;
}

// Returns how many values were deselected, 0 for kinds other than multi-choice. The values on
// offer stay listed.
int CGoodsCatPropNode::ClearSelection()
{
    if (m_kind != CATPROP_MULTI)
        return 0;
    int n = static_cast<int>(m_selectedVids.GetSize());
    m_selectedVids.RemoveAll();
    return n;
}

// ---- model ------------------------------------------------------------------------------

CGoodsCatPropertyBase::CGoodsCatPropertyBase(CLocalDB* db) : m_db(db) {}

// The model owns its top-level nodes, and each of them deletes its subtree. The database is only
// borrowed.
CGoodsCatPropertyBase::~CGoodsCatPropertyBase()
{
    for (CGoodsCatPropNode* node : m_nodes)
        delete node;
}

// Falls back to the store's database when none was given to the constructor. LoadProps checks the
// result for null.
CLocalDB* CGoodsCatPropertyBase::Database() const
{
    return m_db ? m_db : GetStoreLocalDB();
}

// Returns 1 once the top-level properties are loaded, 0 when neither the tables nor the service
// provide them. The parents "0" and "0" select the top level.
int CGoodsCatPropertyBase::LoadCategory(unsigned cid)
{
    m_cid = cid;
    int loaded = LoadProps(m_nodes, cid, "0", "0", nullptr);
    if (loaded)
        return loaded;
    IStoreService* service = GetStoreService();
    if (service == nullptr)
        return 0;
    IStoreHost* host = GetStoreHost();
    CString shopType = host ? host->GetShopType() : CString();
    // A shop type starting with C gives 1. Another letter, an empty type or a missing host gives
    // 2.
    int market = (!shopType.IsEmpty() && shopType[0] == 'C') ? 1 : 2;
    CString cidText;
    cidText.Format("%u", cid);
    // This call reports success with 0, unlike GetPublishProps in SelectValue, where 1 leads to
    // the second read.
    if (service->GetPublishSchema(cidText, market, "0") == 0)
        loaded = LoadProps(m_nodes, cid, "0", "0", nullptr);
    return loaded;
}

// Fills list with the properties below one parent value and returns 1, or returns 0 when there is
// no database or no matching row. On 0 the list keeps its old nodes, which are deleted only once
// there are rows to replace them.
int CGoodsCatPropertyBase::LoadProps(std::vector<CGoodsCatPropNode*>& list, unsigned cid, const char* parentPid,
                                     const char* parentVid, CGoodsCatPropNode* parent)
{
    CLocalDB* db = Database();
    if (db == nullptr)
        return 0;
    CString sql;
    sql.Format("select pid,name,is_key_prop,is_sale_prop,is_color_prop,is_enum_prop,is_input_prop,child_template,must,"
               "multi from itemprop where cid='%u' and parent_pid=%s and parent_vid=%s and status='normal' order by "
               "sort_order ASC;",
               cid, SqlQuote(parentPid).GetString(), SqlQuote(parentVid).GetString());
    CppSQLite3Table t = db->SystemGetTable(sql);
    if (t.NumRows() == 0)
        return 0;
    for (CGoodsCatPropNode* old : list)
        delete old;
    list.clear();
    for (int r = 0; r < t.NumRows(); ++r) {
        t.SetRow(r);
        CString pid = t.GetStringFieldByName("pid", "");
        const char* name64 = t.GetStringFieldByName("name", "");
        // Names are stored in Base64, and an empty one is not passed to the decoder.
        CString name = *name64 ? Base64DecodeString(name64) : CString();
        int key = t.GetIntFieldByName("is_key_prop", 0);
        int sale = t.GetIntFieldByName("is_sale_prop", 0);
        int color = t.GetIntFieldByName("is_color_prop", 0);
        int isEnum = t.GetIntFieldByName("is_enum_prop", 0);
        int input = t.GetIntFieldByName("is_input_prop", 0);
        int must = t.GetIntFieldByName("must", 0);
        int multi = t.GetIntFieldByName("multi", 0);
        int childTemplate = *t.GetStringFieldByName("child_template", "") ? 1 : 0;
        // The multi flag counts only together with the enum flag: multi=1 with is_enum_prop=0
        // still gives CATPROP_INPUT, which is then marked as taking input whatever its column
        // says.
        int kind = (multi && isEnum) ? CATPROP_MULTI : isEnum ? CATPROP_SINGLE : CATPROP_INPUT;
        if (kind == CATPROP_INPUT)
            input = 1;
        // Created through CreateNode so that the derived model can set m_owner, without which
        // SelectValue never loads child properties.
        CGoodsCatPropNode* node = CreateNode(kind, cid, name, pid);
        node->m_key = key;
        node->m_sale = sale;
        node->m_must = must;
        node->m_color = color;
        node->m_enum = isEnum;
        node->m_input = input;
        node->m_freeValued = 0;
        node->m_childTemplate = childTemplate;
        node->m_parent = parent;
        // The id is the path of pids from the root, so pid 3 below pid 1 becomes "1-3".
        // BuildItemParamXml uses it for its field ids.
        node->m_id = parent ? parent->m_id + "-" + pid : pid;
        list.push_back(node);
        if (!isEnum || node->m_skipValueQuery)
            continue;
        sql.Format("select prop_name,vid,name,is_parent from propvalue where cid='%u' and pid=%s and status='normal' "
                   "order by sort_order ASC;",
                   cid, SqlQuote(pid).GetString());
        CppSQLite3Table values = db->SystemGetTable(sql);
        // An enumerated property without listed values is marked free-valued. SelectValues then
        // takes the missing value from the alias map.
        if (values.NumRows() == 0) {
            node->m_freeValued = 1;
            continue;
        }
        // The three arrays are sized together and filled by row, so one index means the same value
        // in each of them.
        node->m_vids.SetSize(values.NumRows());
        node->m_names.SetSize(values.NumRows());
        node->m_pairs.SetSize(values.NumRows());
        for (int v = 0; v < values.NumRows(); ++v) {
            values.SetRow(v);
            CString vid = values.GetStringFieldByName("vid", "");
            const char* vname64 = values.GetStringFieldByName("name", "");
            CString vname = *vname64 ? Base64DecodeString(vname64) : CString();
            node->m_vids[v] = vid;
            node->m_names[v] = vname;
            node->m_pairs[v] = vid + ":" + vname;
        }
    }
    return 1;
}

// Maps "pid:vid" to "property name:value name" and returns the number of entries. Call it before
// ApplyPropsString, which uses the map for free-valued properties. Null or empty text leaves the
// previous map in place.
int CGoodsCatPropertyBase::LoadPropsNameMap(const char* propsName)
{
    if (propsName == nullptr || *propsName == '\0')
        return 0;
    m_aliasMap.RemoveAll();
    CStringArray pids, vids, pnames, vnames;
    int n = SplitPropsName(propsName, pids, vids, pnames, vnames);
    for (int i = 0; i < n; ++i)
        m_aliasMap.SetAt(pids[i] + ":" + vids[i], pnames[i] + ":" + vnames[i]);
    return n;
}

// Refills the alias map and selects the values as well. Empty text changes neither of these, but
// it does reset m_hasNames to 0.
int CGoodsCatPropertyBase::ApplyPropsName(const char* propsName)
{
    int n = 0;
    if (propsName && *propsName) {
        m_aliasMap.RemoveAll();
        CStringArray pids, vids, pnames, vnames;
        n = SplitPropsName(propsName, pids, vids, pnames, vnames);
        for (int i = 0; i < n; ++i)
            m_aliasMap.SetAt(pids[i] + ":" + vids[i], pnames[i] + ":" + vnames[i]);
        if (n > 0) {
            // Cuts the arrays to the number of entries the split reported, so that no surplus
            // elements are selected.
            pids.SetSize(n);
            vids.SetSize(n);
            pnames.SetSize(n);
            vnames.SetSize(n);
            SelectValuesWithNames(pids, vids, pnames, vnames);
        }
    }
    m_hasNames = n >= 1 ? 1 : 0;
    return n;
}

// A parent has to stand before its children in the text, because child nodes may exist only once
// the parent's value is selected. In "1:2;3:4", pid 3 is found after value 2 of pid 1 has loaded
// it. GetPropsString writes that order.
void CGoodsCatPropertyBase::ApplyPropsString(const char* props)
{
    if (props == nullptr || *props == '\0')
        return;
    CStringArray pids, vids;
    int n = SplitPropsString(props, pids, vids);
    pids.SetSize(n);
    vids.SetSize(n);
    SelectValues(pids, vids);
}

// Adds a top-level node for a pid the category does not know. The model owns it, and the returned
// pointer is valid until the nodes are reloaded.
CGoodsCatPropNode* CGoodsCatPropertyBase::CustomPidNode(const CString& pid, const CString& vid, const CString& vname)
{
    CGoodsCatPropNode* node = CreateNode(CATPROP_CUSTOM_PID, 0, "", pid);
    node->m_freeValued = 1;
    node->m_id = pid;
    node->m_vids.Add(vid);
    if (!vname.IsEmpty()) {
        node->m_names.Add(vname);
        node->m_pairs.Add(vid + ":" + vname);
    }
    m_nodes.push_back(node);
    return node;
}

// Lists of unequal length are refused as a whole. An unknown pid is skipped unless it begins with
// a dollar sign, in which case it gets a node of its own.
void CGoodsCatPropertyBase::SelectValues(const CStringArray& pids, const CStringArray& vids)
{
    if (pids.GetSize() != vids.GetSize() || pids.GetSize() == 0)
        return;
    for (INT_PTR i = 0; i < pids.GetSize(); ++i) {
        CGoodsCatPropNode* node = FindNode(pids[i]);
        if (node == nullptr) {
            if (!pids[i].IsEmpty() && pids[i][0] == '$')
                CustomPidNode(pids[i], vids[i], CString())->SelectValue(vids[i]);
            continue;
        }
        // The value must be listed before SelectValue runs, since a single-choice node would
        // otherwise refuse it.
        if (node->m_freeValued) {
            CString alias;
            if (m_aliasMap.Lookup(pids[i] + ":" + vids[i], alias)) {
                // The alias reads "property name:value name". The search starts at 1, so
                // "Color:Red" has its colon at 5 and yields Red, while an alias with an empty
                // property name adds nothing.
                int colon = alias.GetLength() > 1 ? alias.Find(':', 1) : -1;
                if (colon > 0) {
                    CString name = alias.Mid(colon + 1);
                    node->m_vids.Add(vids[i]);
                    node->m_names.Add(name);
                    node->m_pairs.Add(vids[i] + ":" + name);
                }
            }
        }
        node->SelectValue(vids[i]);
    }
}

void CGoodsCatPropertyBase::SelectValuesWithNames(const CStringArray& pids, const CStringArray& vids,
                                                  const CStringArray& pnames, const CStringArray& vnames)
{
    // Unlike SelectValues, this works on the common length when the lists differ.
    INT_PTR n = std::min({pids.GetSize(), vids.GetSize(), pnames.GetSize(), vnames.GetSize()});
    for (INT_PTR i = 0; i < n; ++i) {
        CGoodsCatPropNode* node = FindNode(pids[i]);
        if (node == nullptr) {
            if (!pids[i].IsEmpty() && pids[i][0] == '$')
                CustomPidNode(pids[i], vids[i], vnames[i])->SelectNamedValue(vids[i], vnames[i]);
            continue;
        }
        node->SelectNamedValue(vids[i], vnames[i]);
    }
}

// The two texts are comma-separated and matched by position. Surplus entries are not applied to
// nodes, and ApplyInputList ignores both lists if their lengths differ.
void CGoodsCatPropertyBase::ApplyInputProps(const char* inputPids, const char* inputStr)
{
    if (inputPids == nullptr || *inputPids == '\0' || inputStr == nullptr || *inputStr == '\0')
        return;
    CStringArray pids, strs;
    SplitString(',', inputPids, pids);
    SplitString(',', inputStr, strs);
    INT_PTR n = std::min(pids.GetSize(), strs.GetSize());
    for (INT_PTR i = 0; i < n; ++i) {
        CGoodsCatPropNode* node = FindNode(pids[i]);
        if (node == nullptr)
            continue;
        // This pid takes its text only while -1 is selected, so the selections have to be applied
        // before the input texts.
        if (pids[i] == "20000" && !node->IsSelected("-1"))
            continue;
        node->m_input = 1;
        node->SetInputText(strs[i]);
    }
    ApplyInputList(pids, strs);
}

// Commas separate groups and semicolons separate the "$pid:value" parts within them.
// "$1:a;$1:b,$2:c" gives node $1 the values a and b, node $2 the value c, and returns 3. Parts
// without the dollar sign or a colon are skipped.
int CGoodsCatPropertyBase::ApplyCustomProps(const char* custom)
{
    if (custom == nullptr)
        return 0;
    CStringArray pieces;
    SplitString(',', custom, pieces);
    int applied = 0;
    for (INT_PTR i = 0; i < pieces.GetSize(); ++i) {
        if (pieces[i].IsEmpty())
            continue;
        CStringArray parts;
        SplitString(';', pieces[i], parts);
        for (INT_PTR k = 0; k < parts.GetSize(); ++k) {
            const CString& part = parts[k];
            int colon = part.Find(':', 1);
            if (part.IsEmpty() || part[0] != '$' || colon < 0)
                continue;
            CString pid = part.Left(colon);
            CString value = part.Mid(colon + 1);
            CGoodsCatPropNode* node = FindNode(pid);
            if (node == nullptr) {
                node = CreateNode(CATPROP_CUSTOM, 0, "", pid);
                node->m_freeValued = 1;
                node->m_sale = 1;
                node->m_input = 1;
                node->m_enum = 1;
                node->m_id = pid;
                m_nodes.push_back(node);
            }
            // Added to both lists, so the value counts as known as well as selected.
            node->m_vids.Add(value);
            node->m_selectedVids.Add(value);
            ++applied;
        }
    }
    return applied;
}

CGoodsCatPropNode* CGoodsCatPropertyBase::FindNode(const char* pid)
{
    for (CGoodsCatPropNode* node : m_nodes)
        if (CGoodsCatPropNode* found = node->FindNode(pid))
            return found;
    return nullptr;
}

// ---- derived model ------------------------------------------------------------------------

CGoodsCatPropNode* CGoodsCatProperty::CreateNode(int kind, unsigned cid, const char* name, const char* pid)
{
    auto* node = new CGoodsCatPropNode(kind, cid, name, pid);
    node->m_owner = this;
    return node;
}

// Keeps m_inputPids and m_inputStrs parallel by adding to both or neither. Pids without a node are
// dropped. The lists grow with each call, so applying the same input twice lists it twice.
void CGoodsCatProperty::ApplyInputList(const CStringArray& pids, const CStringArray& strs)
{
    if (pids.GetSize() != strs.GetSize())
        return;
    for (INT_PTR i = 0; i < pids.GetSize(); ++i) {
        CGoodsCatPropNode* node = FindNode(pids[i]);
        if (node == nullptr)
            continue;
        node->m_input = 1;
        m_inputPids.Add(pids[i]);
        m_inputStrs.Add(strs[i]);
    }
}

// Same pairing as ApplyInputList, but the nodes' input flags stay as they are.
void CGoodsCatProperty::AppendInputLists(const CStringArray& pids, const CStringArray& strs)
{
    if (pids.GetSize() != strs.GetSize())
        return;
    for (INT_PTR i = 0; i < pids.GetSize(); ++i) {
        if (FindNode(pids[i]) == nullptr)
            continue;
        m_inputPids.Add(pids[i]);
        m_inputStrs.Add(strs[i]);
    }
}

CString CGoodsCatProperty::GetPropsString() const
{
    CString out;
    for (const CGoodsCatPropNode* node : m_nodes)
        out += node->GetPropsString();
    // Each node ends its entries with a semicolon, and the finished text carries none at the end.
    if (!out.IsEmpty() && out[out.GetLength() - 1] == ';')
        out.Truncate(out.GetLength() - 1);
    return out;
}

namespace {

// Empty elements keep their separators, so "a", "" and "b" give "a,,b" and positions still match
// between parallel lists.
CString Join(const CStringArray& list, char sep)
{
    CString out;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        if (i)
            out += sep;
        out += list[i];
    }
    return out;
}

}  // namespace

CString CGoodsCatProperty::GetInputPids() const
{
    return Join(m_inputPids, ',');
}

CString CGoodsCatProperty::GetInputStr() const
{
    return Join(m_inputStrs, ',');
}

// Takes over only properties touched in other. Mode 1 adds to a multi-choice node where mode 0
// replaces: with 1 and 2 here and 2 and 3 there, mode 1 gives 1, 2, 3 and mode 0 gives 2, 3. Other
// modes do nothing.
void CGoodsCatProperty::CopySelections(CGoodsCatProperty& other, int mode)
{
    if (mode != 0 && mode != 1)
        return;
    // Only top-level nodes are visited, because CopySelection brings their children along.
    for (CGoodsCatPropNode* theirs : other.m_nodes) {
        if (!theirs->m_selectionSet)
            continue;
        CGoodsCatPropNode* mine = FindNode(theirs->m_pid);
        if (mine == nullptr)
            continue;
        if (mode == 1 && mine->m_kind == CATPROP_MULTI)
            mine->AddValues(theirs->m_selectedVids);
        else
            mine->CopySelection(*theirs);
    }
}

// For properties selected in other, this model's input entries give way to the other's. They are
// removed before the append, so that the newly added ones survive.
void CGoodsCatProperty::MergeInputProps(CGoodsCatProperty& other)
{
    for (INT_PTR i = m_inputPids.GetSize() - 1; i >= 0; --i) {
        CGoodsCatPropNode* theirs = other.FindNode(m_inputPids[i]);
        if (theirs && theirs->m_selectionSet) {
            m_inputPids.RemoveAt(i);
            if (i < m_inputStrs.GetSize())
                m_inputStrs.RemoveAt(i);
        }
    }
    AppendInputLists(other.m_inputPids, other.m_inputStrs);
}

// Returns the alias entries whose property was not touched in other, each ended by a semicolon.
// Entries with a pid unknown to other are kept.
CString CGoodsCatProperty::FilterPropertyAlias(CGoodsCatProperty& other, const char* alias)
{
    CString out;
    ForEachPropsTriple(alias, [&](int, const char* entry, const CStringParser& parts) {
        CGoodsCatPropNode* theirs = other.FindNode(parts.GetField(0));
        // Returning from the lambda skips just this entry.
        if (theirs && theirs->m_selectionSet)
            return;
        out += entry;
        out += ';';
    });
    return out;
}

// Selects the vid of each alias entry in the node of its pid. The third part, the alias text, is
// not used here.
void CGoodsCatProperty::ApplyPropertyAlias(const char* alias)
{
    ForEachPropsTriple(alias, [&](int, const char*, const CStringParser& parts) {
        if (CGoodsCatPropNode* node = FindNode(parts.GetField(0)))
            node->SelectValue(parts.GetField(1));
    });
}

// A null pid covers all input entries, otherwise only the one named. Returns the number of
// selected values removed, not of input entries, so it can be 0 although entries were dropped.
int CGoodsCatProperty::DropSaleInputProps(const char* pid)
{
    int removed = 0;
    for (INT_PTR i = m_inputPids.GetSize() - 1; i >= 0; --i) {
        if (pid && m_inputPids[i] != pid)
            continue;
        CGoodsCatPropNode* node = FindNode(m_inputPids[i]);
        if (node == nullptr || !node->m_sale)
            continue;
        removed += node->RemoveUnknownValues();
        m_inputPids.RemoveAt(i);
        if (i < m_inputStrs.GetSize())
            m_inputStrs.RemoveAt(i);
    }
    return removed;
}

// The four texts hold one comma-separated entry per SKU at matching positions. An SKU is dropped
// when one of its sale properties has a value no longer selected: with only 1:2 selected,
// "1:2,1:3" becomes "1:2", and the other lists lose their second entry. A non-null pid limits the
// check to that property. Returns the number of SKUs left.
int CGoodsCatProperty::PruneSkus(int /*skuCount*/, CString& skuProperties, CString& skuQuantities, CString& skuPrices,
                                 CString& skuOuterIds, const char* pid)
{
    CStringArray props, quantities, prices, outerIds;
    SplitString(',', skuProperties, props);
    SplitString(',', skuQuantities, quantities);
    SplitString(',', skuPrices, prices);
    SplitString(',', skuOuterIds, outerIds);
    for (INT_PTR s = props.GetSize() - 1; s >= 0; --s) {
        CStringArray pieces;
        SplitString(';', props[s], pieces);
        bool drop = false;
        for (INT_PTR k = 0; k < pieces.GetSize() && !drop; ++k) {
            const CString& piece = pieces[k];
            int colon = piece.GetLength() > 1 ? piece.Find(':', 1) : -1;
            if (colon < 0)
                continue;
            CString p = piece.Left(colon);
            if (pid && p != pid)
                continue;
            CGoodsCatPropNode* node = FindNode(p);
            // A pid without a node, or one that is not a sale property, never causes a drop.
            drop = node && node->m_sale && !node->IsSelected(piece.Mid(colon + 1));
        }
        if (!drop)
            continue;
        // The same index is removed from each list so they stay aligned. A list that is too short
        // for it is left alone.
        for (CStringArray* list : {&props, &quantities, &prices, &outerIds})
            if (s < list->GetSize())
                list->RemoveAt(s);
    }
    skuProperties = Join(props, ',');
    skuQuantities = Join(quantities, ',');
    skuPrices = Join(prices, ',');
    skuOuterIds = Join(outerIds, ',');
    return static_cast<int>(props.GetSize());
}

// Looks at top-level sale nodes only, and ClearSelection acts on the multi-choice ones among them.
// Returns the total number of values deselected.
int CGoodsCatProperty::ClearSaleSelections()
{
    int cleared = 0;
    for (CGoodsCatPropNode* node : m_nodes)
        if (node->m_sale)
            cleared += node->ClearSelection();
    return cleared;
}
