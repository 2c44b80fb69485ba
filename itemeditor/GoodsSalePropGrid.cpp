#include "itemeditor/GoodsSalePropGrid.h"

#include "foundation/Tokenizer.h"
#include "itemeditor/CatalogueMark.h"
#include "itemeditor/GoodsPropGrid.h"
#include "itemeditor/GoodsSaleList.h"
#include "itemeditor/PropCatalogue.h"
#include "itemeditor/PropTexts.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Window.h"
#include "store/PropsString.h"

namespace {

constexpr int kValueIndent = 17;  // the edit box starts right of the check box
const char kUnnamedValue[] = "自定义";

}  // namespace

// ---- a sale property ----------------------------------------------------------------------------

CGoodsSalePropGridItem::CGoodsSalePropGridItem(int cid, LPCSTR name, const CStringArray& names, LPCSTR pid,
                                               const CStringArray& vids, const CDWordArray& flags)
    : CGoodsPropItemBase(cid, name, pid, &names, &vids, &flags)
{
    m_kind = GOODSPROP_SALE;
}

CStringArray& CGoodsSalePropGridItem::GetValueArray()
{
    m_valueArray.RemoveAll();
    CXTPPropertyGridItems* values = GetChilds();
    for (int i = 0; i < values->GetCount(); ++i) {
        auto* value = dynamic_cast<CSalePropGridItemCheckBox*>(values->GetAt(i));
        if (value && value->m_checked)
            m_valueArray.Add(value->m_vid);
    }
    return m_valueArray;
}

CSalePropGridItemCheckBox* CGoodsSalePropGridItem::ValueAt(int index)
{
    return dynamic_cast<CSalePropGridItemCheckBox*>(GetChilds()->GetAt(index));
}

CSalePropGridItemCheckBox* CGoodsSalePropGridItem::FindValue(const CString& vid)
{
    for (int i = 0; i < GetChilds()->GetCount(); ++i) {
        CSalePropGridItemCheckBox* value = ValueAt(i);
        if (value && value->m_vid == vid)
            return value;
    }
    return nullptr;
}

CSalePropGridItemCheckBox* CGoodsSalePropGridItem::AddValueRow(int index, LPCSTR name, LPCSTR vid)
{
    auto* value = new CSalePropGridItemCheckBox(name, index, vid, this);
    AddChildItem(value);
    return value;
}

void CGoodsSalePropGridItem::OnValueChecked(CSalePropGridItemCheckBox* value)
{
    if (m_grid && value)
        m_grid->OnSaleValueChecked(m_pid, value->m_vid, value->m_checked);
}

// ---- a value ------------------------------------------------------------------------------------------

CSalePropGridItemCheckBox::CSalePropGridItemCheckBox(LPCSTR caption, int index, LPCSTR vid,
                                                     CGoodsSalePropGridItem* owner)
    : CXTPPropertyGridItem(caption), m_index(index), m_vid(vid ? vid : ""), m_owner(owner)
{
    SetFlags(xtpGridItemHasEdit);
}

CRect CSalePropGridItemCheckBox::GetValueRect()
{
    CRect rc = CXTPPropertyGridItem::GetValueRect();
    if (!rc.IsRectEmpty())
        rc.left += kValueIndent;
    return rc;
}

CRect CSalePropGridItemCheckBox::CheckBoxRect()
{
    CRect rc = CXTPPropertyGridItem::GetValueRect();
    int size = GetSystemMetrics(SM_CXMENUCHECK);
    return CRect(rc.left, rc.top, rc.left + size, rc.top + size);
}

BOOL CSalePropGridItemCheckBox::OnLButtonDown(UINT flags, CPoint point)
{
    return CXTPPropertyGridItem::OnLButtonDown(flags, point);
}

void CSalePropGridItemCheckBox::OnLButtonUp(UINT flags, CPoint point)
{
    CRect box = CheckBoxRect();
    if (!box.PtInRect(point))
        return;
    m_checked = m_checked ? 0 : 1;
    box.InflateRect(1, 1);
    if (GetGrid() && GetGrid()->GetSafeHwnd())
        GetGrid()->InvalidateRect(&box, FALSE);
    if (m_owner)
        m_owner->OnValueChecked(this);
}

void CSalePropGridItemCheckBox::OnValueChanged(CString value)
{
    CXTPPropertyGridItem::OnValueChanged(value);
    if (m_checked && m_owner && m_owner->m_grid)
        m_owner->m_grid->OnSaleValueRenamed(m_owner->m_pid, m_vid, value.IsEmpty() ? GetCaption() : value);
}

BOOL CSalePropGridItemCheckBox::OnDrawItemValue(CDC& dc, CRect rcValue)
{
    int size = GetSystemMetrics(SM_CXMENUCHECK);
    CRect box(rcValue.left, rcValue.top, rcValue.left + size, rcValue.top + size);
    DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | (m_checked ? DFCS_CHECKED : 0));
    CRect text(box.right + 2, rcValue.top, rcValue.right, rcValue.bottom);
    if (m_kept)
        DrawWithCatalogueMark(dc, text, GetValue(), DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    else
        dc.DrawText(GetValue(), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    return TRUE;
}

// ---- the grid ----------------------------------------------------------------------------------------

BOOL CGoodsSalePropGrid::Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwListStyle)
{
    if (!CXTPPropertyGrid::Create(rect, pParentWnd, nID, dwListStyle))
        return FALSE;
    SetUpItemPropertyGrid(*this, pParentWnd);
    return TRUE;
}

CGoodsSalePropGridItem* CGoodsSalePropGrid::AddProperty(int cid, const CString& name, const CString& pid,
                                                         const CStringArray& names, const CStringArray& vids,
                                                         const CDWordArray& flags)
{
    auto* item = new CGoodsSalePropGridItem(cid, name, names, pid, vids, flags);
    AddCategory(name, item);
    item->m_grid = this;
    return item;
}

int CGoodsSalePropGrid::LoadSaleProps(unsigned cid, LPCSTR inputCustomCpv)
{
    m_customValues = inputCustomCpv ? inputCustomCpv : "";
    ResetContent();
    CStringParser custom;
    int customCount = custom.Parse(m_customValues, PropsEntryFormat());
    CStringArray pids, names;
    for (const CStoredProp& p : ReadStoredProps(cid, "0", "0", 1)) {
        pids.Add(p.pid);
        names.Add(p.name);
        CStringArray valueNames, vids;
        CDWordArray flags;
        for (int i = 0; i < customCount; ++i) {
            CStringParser parts;
            if (parts.Parse(custom.GetField(i), PropsPartFormat()) != 3 || p.pid != parts.GetField(0))
                continue;
            valueNames.Add(CString(parts.GetField(2)));
            vids.Add(CString(parts.GetField(1)));
            flags.Add(0);
        }
        for (const CStoredPropValue& v : ReadStoredPropValues(cid, p.pid)) {
            if (v.vid == "-1")
                continue;
            valueNames.Add(v.name);
            vids.Add(v.vid);
            flags.Add(v.isParent);
        }
        CGoodsSalePropGridItem* item = AddProperty(static_cast<int>(cid), p.name, p.pid, valueNames, vids, flags);
        item->m_isKeyProp = p.isKeyProp;
        item->SetRequired(p.must);
        item->m_isSaleProp = p.isSaleProp;
        item->m_isColorProp = p.isColorProp;
        item->m_isEnumProp = p.isEnumProp;
        item->m_isInputProp = p.isInputProp;
        item->SetChildTemplate(p.childTemplate);
        for (INT_PTR i = 0; i < vids.GetSize(); ++i)
            item->AddValueRow(static_cast<int>(i), valueNames[i], vids[i]);
        item->Expand();
    }
    if (m_pSkuList) {
        m_pSkuList->ClearAll();
        m_pSkuList->SetColumns(pids, names);
        m_pSkuList->SetSalePropCatalogue(pids, names);
    }
    return 1;
}

// An empty props_name empties the map: a later item's custom values must not take the names
// of the item loaded before.
int CGoodsSalePropGrid::SetValueNames(LPCSTR propsName)
{
    m_valueNames.RemoveAll();
    if (propsName == nullptr || *propsName == '\0')
        return 0;
    CStringParser entries;
    int n = entries.Parse(propsName, PropsEntryFormat());
    int named = 0;
    for (int i = 0; i < n; ++i) {
        CStringParser parts;
        if (parts.Parse(entries.GetField(i), PropsPartFormat()) != 4)
            continue;
        m_valueNames.SetAt(CString(parts.GetField(0)) + ":" + parts.GetField(1),
                           CString(parts.GetField(2)) + ":" + parts.GetField(3));
        ++named;
    }
    return named;
}

CGoodsSalePropGridItem* CGoodsSalePropGrid::FindProperty(const CString& pid)
{
    CXTPPropertyGridItems* rows = GetCategories();
    for (int i = 0; i < rows->GetCount(); ++i) {
        auto* item = dynamic_cast<CGoodsSalePropGridItem*>(rows->GetAt(i));
        if (item && item->m_pid == pid)
            return item;
    }
    return nullptr;
}

CString CGoodsSalePropGrid::NameForNewValue(const CString& pid, const CString& vid, LPCSTR unnamed)
{
    CString named;
    if (m_valueNames.Lookup(pid + ":" + vid, named)) {
        int colon = named.Find(':');
        return colon < 0 ? CString() : named.Mid(colon + 1);
    }
    CStringParser entries;
    int n = entries.Parse(m_customValues, PropsEntryFormat());
    for (int i = 0; i < n; ++i) {
        CStringParser parts;
        int count = parts.Parse(entries.GetField(i), PropsPartFormat());
        if (count >= 3 && pid == parts.GetField(0) && vid == parts.GetField(1))
            return parts.GetField(count - 1);
    }
    return unnamed;
}

CString CGoodsSalePropGrid::PropertyNameOf(const CString& pid, const CString& vid)
{
    if (CGoodsSalePropGridItem* item = FindProperty(pid))
        return item->m_name;
    CString named;
    if (m_valueNames.Lookup(pid + ":" + vid, named)) {
        int colon = named.Find(':');
        if (colon > 0)
            return named.Left(colon);
    }
    return pid;
}

// A sale property of a SKU key that the catalogue does not list (the category changed since
// the item was stored): its row holds the key's values, so the SKUs keep their rows.
CGoodsSalePropGridItem* CGoodsSalePropGrid::AddKeptProperty(const CString& pid, const CString& vid)
{
    CStringArray none;
    CDWordArray noFlags;
    CString name = PropertyNameOf(pid, vid);
    CGoodsSalePropGridItem* item = AddProperty(0, name, pid, none, none, noFlags);
    item->SetCaption(name + kNotInCatalogueMark);
    item->m_isSaleProp = 1;
    item->m_kept = 1;
    item->Expand();
    return item;
}

CString CGoodsSalePropGrid::SelectSaleValue(LPCSTR token)
{
    CString text = token ? token : "";
    int colon = text.Find(':');
    if (colon < 1)
        return CString();
    CString pid = text.Left(colon), vid = text.Mid(colon + 1);
    CGoodsSalePropGridItem* item = FindProperty(pid);
    if (pid[0] == '$') {
        if (item == nullptr) {
            CStringArray none;
            CDWordArray noFlags;
            item = AddProperty(0, pid.Mid(1), pid, none, none, noFlags);
            item->m_customMark = 2;
            item->m_custom = 1;
            item->Expand();
        }
        CSalePropGridItemCheckBox* value = item->AddValueRow(static_cast<int>(item->m_vids.GetSize()), vid, vid);
        value->m_checked = 1;
        value->SetValue(vid);
        item->m_valueNames.Add(vid);
        item->m_vids.Add(vid);
        item->m_valueFlags.Add(1);
        OnSaleValueChecked(pid, vid, 1);
        return CString();
    }
    if (item == nullptr)
        item = AddKeptProperty(pid, vid);
    CSalePropGridItemCheckBox* value = item->FindValue(vid);
    // A value the catalogue does not list: a custom value where the property takes input, else
    // one the catalogue dropped since; either way the item's SKUs of it stay.
    const bool input = item->m_isSaleProp && item->m_isInputProp;
    if (value == nullptr && (input || !vid.IsEmpty())) {
        CString name = NameForNewValue(pid, vid, input ? kUnnamedValue : vid.GetString());
        int index = static_cast<int>(item->m_vids.GetSize());
        item->m_valueNames.Add(name);
        item->m_vids.Add(vid);
        item->m_valueFlags.Add(0);
        value = item->AddValueRow(index, name, vid);
        value->m_kept = 1;
    }
    if (value) {
        value->m_checked = 1;
        value->RedrawItem();
        OnSaleValueChecked(pid, vid, 1);
    }
    return CString();
}

void CGoodsSalePropGrid::ApplyAliasEntry(LPCSTR entry)
{
    CString text = entry ? entry : "";
    int first = text.Find(':');
    CString pid = first > 0 ? text.Left(first) : CString();
    int second = first >= 0 ? text.Find(':', first + 1) : -1;
    CString vid = second >= 0 ? text.Mid(first + 1, second - first - 1) : CString();
    CString alias;
    if (second >= 0) {
        int end = text.Find(';', second + 1);
        alias = end < 0 ? text.Mid(second + 1) : text.Mid(second + 1, end - second - 1);
    }
    CGoodsSalePropGridItem* item = FindProperty(pid);
    CSalePropGridItemCheckBox* value = item ? item->FindValue(vid) : nullptr;
    if (value)
        value->SetValue(alias);
}

CString CGoodsSalePropGrid::GetSaleProps()
{
    CStringArray parts;
    CXTPPropertyGridItems* rows = GetCategories();
    for (int i = 0; i < rows->GetCount(); ++i) {
        auto* item = dynamic_cast<CGoodsSalePropGridItem*>(rows->GetAt(i));
        if (item == nullptr || item->m_custom != 0)
            continue;
        CStringArray pairs;
        for (int v = 0; v < item->GetChilds()->GetCount(); ++v) {
            CSalePropGridItemCheckBox* value = item->ValueAt(v);
            if (value && value->m_checked)
                pairs.Add(item->m_pid + ":" + value->m_vid);
        }
        if (pairs.GetSize())
            parts.Add(JoinTexts(pairs, ";"));
    }
    return JoinTexts(parts, ";");
}

CString CGoodsSalePropGrid::GetPropertyAlias()
{
    CStringArray parts;
    CXTPPropertyGridItems* rows = GetCategories();
    for (int i = 0; i < rows->GetCount(); ++i) {
        auto* item = dynamic_cast<CGoodsSalePropGridItem*>(rows->GetAt(i));
        if (item == nullptr || item->m_customMark == 2)
            continue;
        CStringArray entries;
        for (int v = 0; v < item->GetChilds()->GetCount(); ++v) {
            CSalePropGridItemCheckBox* value = item->ValueAt(v);
            if (value && !value->GetValue().IsEmpty())
                entries.Add(item->m_pid + ":" + value->m_vid + ":" + value->GetValue());
        }
        if (entries.GetSize())
            parts.Add(JoinTexts(entries, ";"));
    }
    return JoinTexts(parts, ";");
}

// Each text at an even position of a property's input_str entry names its next value still
// captioned "自定义".
void CGoodsSalePropGrid::SetCustomValueNames(LPCSTR inputPids, LPCSTR inputStr)
{
    CStringArray pids = SplitKeepingEmpty(inputPids ? inputPids : "", ',');
    CStringArray strs = SplitKeepingEmpty(inputStr ? inputStr : "", ',');
    for (INT_PTR i = 0; i < pids.GetSize() && i < strs.GetSize(); ++i) {
        CGoodsSalePropGridItem* item = FindProperty(pids[i]);
        if (item == nullptr)
            continue;
        CStringArray texts = SplitKeepingEmpty(strs[i], ';');
        int next = 0;
        for (INT_PTR t = 0; t < texts.GetSize(); t += 2) {
            CSalePropGridItemCheckBox* value = nullptr;
            for (; next < item->GetChilds()->GetCount() && value == nullptr; ++next) {
                CSalePropGridItemCheckBox* candidate = item->ValueAt(next);
                if (candidate && candidate->GetCaption() == kUnnamedValue)
                    value = candidate;
            }
            if (value == nullptr)
                break;
            value->SetCaption(texts[t]);
            if (value->m_index >= 0 && value->m_index < item->m_valueNames.GetSize())
                item->m_valueNames[value->m_index] = texts[t];
            value->m_renamed = 1;
        }
    }
}

// The pair back: per property with renamed values, their names each followed by its vid.
void CGoodsSalePropGrid::GetCustomValueNames(CString& inputPids, CString& inputStr)
{
    CStringArray pids, strs;
    CXTPPropertyGridItems* rows = GetCategories();
    for (int i = 0; i < rows->GetCount(); ++i) {
        auto* item = dynamic_cast<CGoodsSalePropGridItem*>(rows->GetAt(i));
        if (item == nullptr)
            continue;
        CStringArray texts;
        for (int v = 0; v < item->GetChilds()->GetCount(); ++v) {
            CSalePropGridItemCheckBox* value = item->ValueAt(v);
            if (value && value->m_renamed) {
                texts.Add(value->GetCaption());
                texts.Add(value->m_vid);
            }
        }
        if (texts.GetSize()) {
            pids.Add(item->m_pid);
            strs.Add(JoinTexts(texts, ";"));
        }
    }
    inputPids = JoinTexts(pids, ",");
    inputStr = JoinTexts(strs, ",");
}

int CGoodsSalePropGrid::GetRowsHeight()
{
    int height = 0;
    CXTPPropertyGridView& view = GetGridView();
    for (int i = 0; i < view.GetCount(); ++i)
        height += view.GetItem(i)->GetHeight();
    return height;
}

void CGoodsSalePropGrid::OnSaleValueChecked(LPCSTR pid, LPCSTR vid, int checked)
{
    if (m_pSkuList == nullptr)
        return;
    if (!checked) {
        m_pSkuList->RemoveValue(pid, vid);
        return;
    }
    CGoodsSalePropGridItem* item = FindProperty(pid);
    CSalePropGridItemCheckBox* value = item ? item->FindValue(vid) : nullptr;
    CString name = value ? value->GetValue() : CString();
    if (name.IsEmpty() && item) {
        for (INT_PTR i = 0; i < item->m_vids.GetSize() && i < item->m_valueNames.GetSize(); ++i) {
            if (item->m_vids[i] == vid) {
                name = item->m_valueNames[i];
                break;
            }
        }
    }
    m_pSkuList->AddValue(pid, vid, name, value && value->m_kept);
}

void CGoodsSalePropGrid::OnSaleValueRenamed(LPCSTR pid, LPCSTR vid, LPCSTR name)
{
    if (m_pSkuList)
        m_pSkuList->RenameValue(pid, vid, name);
}
