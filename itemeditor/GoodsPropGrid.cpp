/*
 * Turns a category's stored properties into grid items, fills them from an item's property texts
 * and writes those texts back. LoadCategoryProps must run first, since it builds the items under
 * m_root and the list of sale pids; SetPropValues then places the pid and vid pairs, and
 * SetInputValues the typed texts. The getters walk the same tree, either whole or limited to
 * ticked top-level items. Items are matched by pid, and the item kind decides which of these
 * methods reads or fills an item.
 */
#include "itemeditor/GoodsPropGrid.h"

#include "itemeditor/PropCatalogue.h"
#include "itemeditor/PropTexts.h"
#include "store/GoodsCatProperty.h"
#include "store/PropsString.h"

#include <algorithm>

namespace {

// Check groups with more values than this stay at ten lines high.
constexpr int kMaxCheckLines = 10;
// A negative result, distinct from the 0 of success, for a grid in which no typed text was
// collected.
constexpr int kInputNotFound = static_cast<int>(0x80000000);

// Accepts null and returns null for other kinds, so callers can test and convert in one step.
CGoodsPropGridItemComboBox* AsChoice(CGoodsPropItemBase* item)
{
    return item && item->GetItemKind() == GOODSPROP_SINGLE ? dynamic_cast<CGoodsPropGridItemComboBox*>(item) : nullptr;
}

}  // namespace

void SetUpItemPropertyGrid(CXTPPropertyGrid& grid, CWnd* parent)
{
    grid.SetOwner(parent);
    // Needed for check groups, which FitHeight makes several lines tall.
    grid.SetVariableItemsHeight(TRUE);
    grid.ShowHelp(FALSE);
    grid.SetViewDivider(1.0 / 3);
    // Keeps the items in the order they were added, which is the order of the stored rows.
    grid.SetPropertySort(xtpGridSortNoSort);
}

BOOL CGoodsPropGrid::Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwListStyle)
{
    if (!CXTPPropertyGrid::Create(rect, pParentWnd, nID, dwListStyle))
        return FALSE;
    SetUpItemPropertyGrid(*this, pParentWnd);
    // Stays unset if the window could not be created; the methods that use m_root test it for this
    // reason.
    m_root = AddCategory("宝贝属性");
    m_root->SetDescription("前面加*号的属性，为必填属性");
    return TRUE;
}

int CGoodsPropGrid::LoadCategoryProps(unsigned cid, int checkBoxes)
{
    m_salePids.RemoveAll();
    // The sale properties are read apart from the ones shown, for SetPropValues to recognise and
    // leave out. The list is rebuilt for each category, so it must match the cid loaded below.
    for (const CStoredProp& p : ReadStoredProps(cid, "0", "0", 1))
        m_salePids.Add(p.pid);
    return LoadProps(m_root, cid, "0", "0", checkBoxes ? 1 : 0);
}

int CGoodsPropGrid::LoadProps(CXTPPropertyGridItem* parent, unsigned cid, LPCSTR parentPid, LPCSTR parentVid,
                              int checkState)
{
    if (parent == nullptr)
        return -1;
    // Clearing m_root also drops the kept and custom items that SetPropValues hung there, so the
    // item's values have to be set again after a reload.
    parent->GetChilds()->RemoveAll();
    // Reads a single level, the properties below the given parent pid and vid; "0" and "0" stand
    // for the top level here.
    std::vector<CStoredProp> props = ReadStoredProps(cid, parentPid, parentVid, 0);
    for (const CStoredProp& p : props) {
        CStringArray names, vids;
        CDWordArray flags;
        for (const CStoredPropValue& v : ReadStoredPropValues(cid, p.pid)) {
            names.Add(v.name);
            vids.Add(v.vid);
            flags.Add(v.isParent);
        }
        CreatePropItem(parent, static_cast<int>(cid), p.name, p.pid, names, vids, flags, p.must, p.isKeyProp,
                       p.isSaleProp, p.multi, p.isColorProp, p.isEnumProp, p.isInputProp, p.childTemplate, checkState);
    }
    parent->Expand();
    return static_cast<int>(props.size());
}

CGoodsPropItemBase* CGoodsPropGrid::CreatePropItem(CXTPPropertyGridItem* parent, int cid, LPCSTR name, LPCSTR pid,
                                                   const CStringArray& names, const CStringArray& vids,
                                                   const CDWordArray& flags, int must, int isKeyProp, int isSaleProp,
                                                   int multi, int isColorProp, int isEnumProp, int isInputProp,
                                                   LPCSTR childTemplate, int checkState)
{
    if (parent == nullptr)
        return nullptr;
    CGoodsPropItemBase* item;
    // A list with several choices becomes a check group and a list with one choice a combo box.
    // Anything that is no list becomes a text field, even with multi set: multi = 1 and isEnumProp
    // = 0 gives text.
    if (multi && isEnumProp) {
        item = new CGoodsPropGridItemCheckGroup(cid, name, pid, names, vids, flags);
    } else if (isEnumProp) {
        item = new CGoodsPropGridItemComboBox(cid, name, pid, names, vids, flags);
    } else {
        item = new CGoodsPropGridItemText(cid, name, pid);
        // The flags are forced to agree with the text field, whatever the stored row said.
        isEnumProp = 0;
        isInputProp = 1;
    }
    parent->AddChildItem(item);
    item->m_isKeyProp = isKeyProp;
    item->SetRequired(must);
    item->m_isSaleProp = isSaleProp;
    item->m_isColorProp = isColorProp;
    item->m_isEnumProp = isEnumProp;
    item->m_isInputProp = isInputProp;
    if (childTemplate && *childTemplate)
        item->SetChildTemplate(childTemplate);
    item->SetCheckState(checkState);
    // Both kinds get a last step that depends on their values: the group's height follows their
    // number, and the combo box fills its list.
    if (auto* group = dynamic_cast<CGoodsPropGridItemCheckGroup*>(item)) {
        FitHeight(group);
    } else if (auto* choice = dynamic_cast<CGoodsPropGridItemComboBox*>(item)) {
        choice->FillConstraints();
    }
    return item;
}

void CGoodsPropGrid::FitHeight(CGoodsPropGridItemCheckGroup* group)
{
    // Three values give three lines and 25 give ten; a group without values keeps the height it
    // has.
    int lines = std::min(static_cast<int>(group->m_vids.GetSize()), kMaxCheckLines);
    if (lines > 0)
        group->SetHeight(lines * GetGridView().GetItemHeight());
}

// ---- props --------------------------------------------------------------------------------------

// Values and properties the catalogue does not list are kept as the item stored them (named
// from props_name when it names them): dropping them here would drop them from the item with
// the next save.
void CGoodsPropGrid::SetPropValues(LPCSTR props, LPCSTR propsName)
{
    CStringArray pids, vids, pnames, vnames;
    const bool named = propsName && *propsName;
    // propsName is preferred when present because it carries the names as well; otherwise the
    // pairs come from props and the names stay empty.
    int n = named ? SplitPropsName(propsName, pids, vids, pnames, vnames) : SplitPropsString(props, pids, vids);
    for (int i = 0; i < n; ++i) {
        CString name = named ? vnames[i] : CString();
        CGoodsPropItemBase* item = FindItemByPid(pids[i]);
        if (item) {
            if (CGoodsPropGridItemComboBox* choice = AsChoice(item)) {
                choice->ChooseVid(vids[i], name);
            } else if (item->GetItemKind() == GOODSPROP_MULTI) {
                auto* group = static_cast<CGoodsPropGridItemCheckGroup*>(item);
                // A negative result means the group does not list the vid. It is then kept as an
                // extra value and the height fitted again, as the group may have grown.
                if (group->CheckVid(vids[i]) < 0 && !vids[i].IsEmpty()) {
                    group->KeepVid(vids[i], name);
                    FitHeight(group);
                }
            } else if (item->GetItemKind() == GOODSPROP_KEPT) {
                // Reached when a kept pid has several values: for 123:1;123:2 the first pair
                // creates the item below and the second finds it here.
                static_cast<CGoodsPropGridItemKept*>(item)->AddValue(vids[i], name);
            }
            // A text item found by its pid takes nothing from these pairs; SetInputValues fills
            // it.
            continue;
        }
        if (m_root == nullptr || pids[i].IsEmpty())
            continue;
        // A pid starting with $ marks a custom property whose vid part is the value text itself.
        // "$abc" is shown as "abc" but keeps "$abc" as its pid.
        if (pids[i][0] == '$') {
            auto* custom = new CGoodsPropGridItemCustomCP(pids[i].Mid(1), pids[i]);
            m_root->AddChildItem(custom);
            custom->SetCheckState(0);
            custom->SetValue(vids[i]);
            continue;
        }
        // The sale properties' values come back from the SKU keys.
        if (vids[i].IsEmpty() || IsSalePid(pids[i]))
            continue;
        // Without a name from propsName the pid serves as the caption.
        auto* kept = new CGoodsPropGridItemKept(named && !pnames[i].IsEmpty() ? pnames[i] : pids[i], pids[i]);
        m_root->AddChildItem(kept);
        // State 0 is not the ticked state 2, so GetCheckedProps leaves this item out as long as
        // the state stays so.
        kept->SetCheckState(0);
        kept->AddValue(vids[i], name);
    }
    Refresh();
}

bool CGoodsPropGrid::IsSalePid(const CString& pid) const
{
    for (INT_PTR i = 0; i < m_salePids.GetSize(); ++i)
        if (m_salePids[i] == pid)
            return true;
    return false;
}

void CGoodsPropGrid::DropKeptProperty(LPCSTR pid)
{
    CXTPPropertyGridItems* children = m_root ? m_root->GetChilds() : nullptr;
    for (int i = 0; children && i < children->GetCount(); ++i) {
        CGoodsPropItemBase* item = AsPropItem(children->GetAt(i));
        // Looks at the direct children of m_root, where SetPropValues puts kept items, and spares
        // a catalogue item with the same pid.
        if (item && item->GetItemKind() == GOODSPROP_KEPT && item->m_pid == pid) {
            children->RemoveAt(i);
            Refresh();
            // Leaves at once because the removal shifts the indexes; SetPropValues gathers a pid's
            // unlisted values in one item, so one removal is enough.
            return;
        }
    }
}

CGoodsPropItemBase* CGoodsPropGrid::FindItemByPid(LPCSTR pid)
{
    return m_root ? FindBelow(m_root, CString(pid ? pid : "")) : nullptr;
}

CGoodsPropItemBase* CGoodsPropGrid::FindBelow(CXTPPropertyGridItem* parent, const CString& pid)
{
    CXTPPropertyGridItems* children = parent->GetChilds();
    // The whole level is compared before any item's children are searched, so an item here wins
    // over a nested one with the same pid.
    for (int i = 0; i < children->GetCount(); ++i) {
        CGoodsPropItemBase* item = AsPropItem(children->GetAt(i));
        if (item && item->m_pid == pid)
            return item;
    }
    for (int i = 0; i < children->GetCount(); ++i) {
        CGoodsPropItemBase* item = AsPropItem(children->GetAt(i));
        if (item && !item->IsLeaf())
            if (CGoodsPropItemBase* found = FindBelow(item, pid))
                return found;
    }
    return nullptr;
}

CString CGoodsPropGrid::WalkProps(CXTPPropertyGridItem* parent)
{
    CString text;
    CXTPPropertyGridItems* children = parent->GetChilds();
    for (int i = 0; i < children->GetCount(); ++i) {
        CGoodsPropItemBase* item = AsPropItem(children->GetAt(i));
        if (item == nullptr)
            continue;
        // An item without a value adds nothing itself, but its children are still visited. Two
        // leaf items with the values 1:2 and 3:4 give "1:2;3:4;".
        if (item->HasValue()) {
            CString value = item->GetValueString();
            if (!value.IsEmpty())
                text += value + ";";
        }
        if (!item->IsLeaf()) {
            CString below = WalkProps(item);
            if (!below.IsEmpty())
                text += below + ";";
        }
    }
    return text;
}

CString CGoodsPropGrid::GetProps() { return m_root ? WalkProps(m_root) : CString(); }

CString CGoodsPropGrid::GetCheckedProps()
{
    CStringArray parts;
    CXTPPropertyGridItems* children = m_root ? m_root->GetChilds() : nullptr;
    for (int i = 0; children && i < children->GetCount(); ++i) {
        CGoodsPropItemBase* item = AsPropItem(children->GetAt(i));
        // The tick is tested on top-level items alone; what lies below a ticked item is taken
        // whole.
        if (item == nullptr || item->GetCheckState() != 2)
            continue;
        CString value = item->HasValue() ? item->GetValueString() : CString();
        // A ticked item without a value is still reported, with 0 as its vid: pid 20000 gives
        // "20000:0".
        CString part = value.IsEmpty() ? item->m_pid + ":0" : value;
        if (!item->IsLeaf()) {
            CString below = WalkProps(item);
            if (!below.IsEmpty())
                part += ";" + below;
        }
        parts.Add(part);
    }
    return JoinTexts(parts, ";");
}

// ---- input texts ------------------------------------------------------------------------------------

int CGoodsPropGrid::WalkInputProps(CXTPPropertyGridItem* parent, bool checkedOnly, CStringArray& pids,
                                   CStringArray& strs)
{
    CXTPPropertyGridItems* children = parent->GetChilds();
    for (int i = 0; i < children->GetCount(); ++i) {
        CGoodsPropItemBase* item = AsPropItem(children->GetAt(i));
        if (item == nullptr || (checkedOnly && item->GetCheckState() != 2))
            continue;
        // Custom properties are skipped because their text travels in the props string. A choice
        // without a value is skipped together with its children.
        if (!item->HasValue() || item->m_custom)
            continue;
        if (item->GetItemKind() == GOODSPROP_TEXT) {
            pids.Add(item->m_pid);
            strs.Add(item->GetValue());
        } else if (CGoodsPropGridItemComboBox* choice = AsChoice(item)) {
            // For the "other" choice the typed chain stands for the whole branch, so its children
            // are not walked.
            if (choice->IsOtherChoice()) {
                pids.Add(item->m_pid);
                strs.Add(choice->GetChain(1));
            } else {
                // Passes false because the tick on the choice already covers the properties below
                // it.
                WalkInputProps(choice, false, pids, strs);
            }
        }
    }
    return static_cast<int>(pids.GetSize());
}

int CGoodsPropGrid::CollectInputProps(bool checkedOnly, CString& inputPids, CString& inputStr)
{
    CStringArray pids, strs;
    // With nothing collected both output strings stay as the caller passed them.
    if (m_root == nullptr || WalkInputProps(m_root, checkedOnly, pids, strs) == 0)
        return kInputNotFound;
    // The two lists run in parallel, the text at one place belonging to the pid at the same place;
    // SetInputValues pairs them again by position.
    inputPids = JoinTexts(pids, ",");
    inputStr = JoinTexts(strs, ",");
    return 0;
}

int CGoodsPropGrid::GetInputProps(CString& inputPids, CString& inputStr)
{
    return CollectInputProps(false, inputPids, inputStr);
}

int CGoodsPropGrid::GetCheckedInputProps(CString& inputPids, CString& inputStr)
{
    return CollectInputProps(true, inputPids, inputStr);
}

void CGoodsPropGrid::SetInputValues(LPCSTR inputPids, LPCSTR inputStr)
{
    // Empty parts are kept so that positions still match: "1,2,3" with "a,,c" skips pid 2 and
    // gives "c" to pid 3. Surplus entries of the longer list are ignored.
    CStringArray pids = SplitKeepingEmpty(inputPids ? inputPids : "", ',');
    CStringArray strs = SplitKeepingEmpty(inputStr ? inputStr : "", ',');
    for (INT_PTR i = 0; i < pids.GetSize() && i < strs.GetSize(); ++i) {
        if (pids[i].IsEmpty() || strs[i].IsEmpty())
            continue;
        CGoodsPropItemBase* item = FindItemByPid(pids[i]);
        if (item == nullptr)
            continue;
        if (item->GetItemKind() == GOODSPROP_TEXT) {
            item->SetValue(strs[i]);
        } else if (CGoodsPropGridItemComboBox* choice = AsChoice(item)) {
            choice->ReadChain(strs[i]);
            choice->Expand();
        }
    }
}

// ---- request text, checks and lookups -------------------------------------------------------------------

CString CGoodsPropGrid::BuildItemParamXml(CGoodsPropItemBase* item)
{
    CStringArray ids, values;
    std::vector<CGoodsPropItemBase*> chain;
    // Climbs from the item to the root and inserts each choice at the front, so the outermost
    // comes first. For a text item under B under A the chain is A, B, as items that are no choices
    // are left out.
    for (CXTPPropertyGridItem* p = item; p && p != m_root; p = p->GetParentItem())
        if (CGoodsPropGridItemComboBox* choice = AsChoice(AsPropItem(p)))
            chain.insert(chain.begin(), choice);
    for (CGoodsPropItemBase* p : chain) {
        // Template and chosen vid are added together, so both arrays keep the same length and
        // order.
        ids.Add(p->m_childTemplate);
        values.Add(static_cast<CGoodsPropGridItemComboBox*>(p)->GetChosenVid());
    }
    return BuildCatPropParamXml(ids, values);
}

CGoodsPropItemBase* CGoodsPropGrid::FirstMissingRequired(CXTPPropertyGridItem* parent)
{
    CXTPPropertyGridItems* children = parent->GetChilds();
    for (int i = 0; i < children->GetCount(); ++i) {
        CGoodsPropItemBase* item = AsPropItem(children->GetAt(i));
        if (item == nullptr)
            continue;
        if (item->m_required && !item->HasValue())
            return item;
        // Goes below an item before its next sibling, unlike FindBelow, so the item returned is
        // the first missing one from top to bottom.
        if (!item->IsLeaf())
            if (CGoodsPropItemBase* below = FirstMissingRequired(item))
                return below;
    }
    return nullptr;
}

CString CGoodsPropGrid::CheckRequired()
{
    // An empty text means that nothing is missing, which is also the answer before the grid has a
    // root.
    CGoodsPropItemBase* missing = m_root ? FirstMissingRequired(m_root) : nullptr;
    CString text;
    if (missing)
        text.Format("%s 必须输入", missing->m_name.GetString());
    return text;
}

int CGoodsPropGrid::CheckRequiredAll() { return m_root && FirstMissingRequired(m_root) ? 0 : 1; }

int CGoodsPropGrid::GetRowsHeight()
{
    int height = 0;
    CXTPPropertyGridItems* children = m_root ? m_root->GetChilds() : nullptr;
    // Adds up the direct children; the category row itself and nested items are not counted.
    for (int i = 0; children && i < children->GetCount(); ++i)
        height += children->GetAt(i)->GetHeight();
    return height;
}

CString CGoodsPropGrid::TextOf(LPCSTR pid)
{
    CGoodsPropItemBase* item = FindItemByPid(pid);
    // Gives the item's value as text, not the pair text that WalkProps collects, and an empty text
    // when the pid is not in the grid.
    return item ? item->GetValue() : CString();
}

// Depends on this fixed pid being among the loaded items; a category without it gives an empty
// text.
CString CGoodsPropGrid::GetBrandText() { return TextOf("20000"); }

CString CGoodsPropGrid::GetMaterialText() { return TextOf("20021"); }
