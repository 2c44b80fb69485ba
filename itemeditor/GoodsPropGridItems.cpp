/*
 * Holds one property's catalogue values and the choices made from them in a grid row, draws and
 * edits them, and turns them into "pid:vid" pairs for props or a ";"-joined chain for input_str.
 * Names, vids and flags sit in parallel arrays, so one position addresses the same value in each.
 * A single choice arrives by vid from a stored item or by text from the user, and ends as a
 * position, a kept vid or the custom word. Choosing a value may load child rows through the owning
 * grid, so the row must already belong to it.
 */
#include "itemeditor/GoodsPropGridItems.h"

#include "itemeditor/CatalogueMark.h"
#include "itemeditor/GoodsPropGrid.h"
#include "itemeditor/PropTexts.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Window.h"
#include "store/StoreHost.h"

#include <algorithm>

namespace {

// Serves as the width of the check area and also as its greatest height.
constexpr int kCheckAreaWidth = 30;
constexpr int kMaxLinesPerColumn = 10;

bool IsCustomChoiceWord(const CString& text) { return text == "其他" || text == "other" || text == "other/其他"; }

}  // namespace

// ---- base --------------------------------------------------------------------------------------

CGoodsPropItemBase::CGoodsPropItemBase(int cid, LPCSTR name, LPCSTR pid, const CStringArray* names,
                                       const CStringArray* vids, const CDWordArray* flags)
    : CXTPPropertyGridItem(name), m_cid(cid), m_name(name ? name : ""), m_pid(pid ? pid : "")
{
    // A null list leaves its array empty, as for text rows. Otherwise the row fills its own
    // arrays, which kept values may later extend.
    if (names)
        m_valueNames.Copy(*names);
    if (vids)
        m_vids.Copy(*vids);
    if (flags)
        m_valueFlags.Copy(*flags);
}

void CGoodsPropItemBase::SetRequired(int required)
{
    m_required = required;
    UpdateCaption();
}

void CGoodsPropItemBase::SetChildTemplate(LPCSTR childTemplate)
{
    // Null or empty text leaves an earlier template in place. A stored template is what makes a
    // single choice a non-leaf, so setting one turns on the loading of children.
    if (childTemplate && *childTemplate)
        m_childTemplate = childTemplate;
}

void CGoodsPropItemBase::SetCheckState(int state)
{
    m_checkState = state;
    UpdateCaption();
}

void CGoodsPropItemBase::UpdateCaption()
{
    // The caption is rebuilt from m_name each time, so marks do not pile up. A check box takes the
    // place of the star: a required property in state 2 shows "[√]  name" without "*".
    if (m_checkState == 1)
        SetCaption("[  ]  " + m_name);
    else if (m_checkState == 2)
        SetCaption("[√]  " + m_name);
    else
        SetCaption(m_required ? "*" + m_name : m_name);
}

CString CGoodsPropItemBase::GetVidAt(int index) const
{
    return index >= 0 && index < m_vids.GetSize() ? m_vids[index] : CString();
}

CGoodsPropGrid* CGoodsPropItemBase::GetPropGrid() const
{
    // The result is also null when the row sits in a grid of another class, so callers must test
    // it even for a row that has been added.
    return GetGrid() ? dynamic_cast<CGoodsPropGrid*>(GetGrid()->GetPropertyGrid()) : nullptr;
}

CRect CGoodsPropItemBase::CheckArea() const
{
    CRect row = GetItemRect();
    CRect area(row.left + 2, row.top + 2, row.left + 2 + kCheckAreaWidth, row.bottom - 2);
    // A tall row gets a square centred vertically: with a height of 60 the area starts 15 pixels
    // down and is 30 high. A row of 24 keeps the 2-pixel margins and gets an area 20 high.
    if (row.Height() > kCheckAreaWidth) {
        area.top = row.top + (row.Height() - kCheckAreaWidth) / 2;
        area.bottom = area.top + kCheckAreaWidth;
    }
    return area;
}

void CGoodsPropItemBase::OnLButtonUp(UINT flags, CPoint point)
{
    // In the other states there is no check box to change, and the release is ignored.
    if (m_checkState != 1 && m_checkState != 2)
        return;
    if (CheckArea().PtInRect(point))
        SetCheckState(m_checkState == 1 ? 2 : 1);
    else if (GetValueRect().PtInRect(point))
        SetCheckState(2);
}

// ---- free text and custom property ----------------------------------------------------------

CGoodsPropGridItemText::CGoodsPropGridItemText(int cid, LPCSTR name, LPCSTR pid) : CGoodsPropItemBase(cid, name, pid)
{
    m_kind = GOODSPROP_TEXT;
    SetFlags(xtpGridItemHasEdit);
}

CGoodsPropGridItemCustomCP::CGoodsPropGridItemCustomCP(LPCSTR name, LPCSTR pid) : CGoodsPropItemBase(0, name, pid)
{
    m_kind = GOODSPROP_TEXT;
    // The kind is the same as for a free text, so this flag is what tells a custom property apart.
    m_custom = 1;
    SetFlags(xtpGridItemHasEdit);
}

CString CGoodsPropGridItemCustomCP::GetValueString()
{
    // The text itself stands where a vid would. Empty text gives nothing, which keeps a bare
    // "pid:" out of props.
    return GetValue().IsEmpty() ? CString() : m_pid + ":" + GetValue();
}

// ---- single choice ------------------------------------------------------------------------------

CGoodsPropGridItemComboBox::CGoodsPropGridItemComboBox(int cid, LPCSTR name, LPCSTR pid, const CStringArray& names,
                                                       const CStringArray& vids, const CDWordArray& flags)
    : CGoodsPropItemBase(cid, name, pid, &names, &vids, &flags)
{
    m_kind = GOODSPROP_SINGLE;
    SetFlags(xtpGridItemHasComboButton);
}

// Reads m_required and m_isInputProp, so both must be set before the call. The list is cleared
// first, so it can be filled again after either changes.
void CGoodsPropGridItemComboBox::FillConstraints()
{
    CXTPPropertyGridItemConstraints* list = GetConstraints();
    list->RemoveAll();
    if (!m_required)
        list->AddConstraint("");
    for (INT_PTR i = 0; i < m_valueNames.GetSize(); ++i)
        list->AddConstraint(m_valueNames[i]);
    if (m_isInputProp == 1)
        list->AddConstraint("其他");
    // After sorting, a list position no longer matches a position in m_vids. OnValueChanged
    // therefore finds the choice by its text.
    list->Sort();
}

// A kept value shows its stored name, whatever that name is.
int CGoodsPropGridItemComboBox::IsCustomWord() const
{
    return m_keptVid.IsEmpty() && IsCustomChoiceWord(GetValue()) ? 1 : 0;
}

CString CGoodsPropGridItemComboBox::GetChosenVid() const
{
    return m_chosen >= 0 && m_chosen < m_vids.GetSize() ? m_vids[m_chosen] : CString();
}

int CGoodsPropGridItemComboBox::HasValue()
{
    if (m_chosen != -1 || !m_keptVid.IsEmpty())
        return 1;
    // The custom word counts as a value as soon as it is chosen, even while the text rows below it
    // are still empty.
    return m_isInputProp == 1 && IsCustomWord();
}

CString CGoodsPropGridItemComboBox::GetValueString()
{
    // A custom input has neither a position nor a kept vid, so it adds nothing to props; its text
    // travels through GetChain instead.
    if (m_chosen < 0)
        return m_keptVid.IsEmpty() ? CString() : m_pid + ":" + m_keptVid;
    return m_pid + ":" + GetChosenVid();
}

int CGoodsPropGridItemComboBox::IsOtherChoice()
{
    if (m_chosen == -1 && m_isInputProp == 1 && IsCustomWord())
        return 1;
    if (m_isInputProp == 0)
        return 0;
    // A catalogue value also counts as custom input when a single choice below it does, at any
    // depth reached through input properties. The outer value is then needed as the start of the
    // chain.
    CXTPPropertyGridItems* children = GetChilds();
    for (int i = 0; i < children->GetCount(); ++i) {
        CGoodsPropItemBase* child = AsPropItem(children->GetAt(i));
        if (child && child->HasValue() && child->GetItemKind() == GOODSPROP_SINGLE && child->IsOtherChoice())
            return 1;
    }
    return 0;
}

CStringArray& CGoodsPropGridItemComboBox::GetValueArray()
{
    // The array is rebuilt on each call and returned by reference, so a caller that needs the old
    // contents must copy them first.
    m_valueArray.RemoveAll();
    if (m_chosen >= 0)
        m_valueArray.Add(GetChosenVid());
    else if (!m_keptVid.IsEmpty())
        m_valueArray.Add(m_keptVid);
    return m_valueArray;
}

void CGoodsPropGridItemComboBox::ChooseVid(const CString& vid, const CString& storedName)
{
    int found = -1;
    // The first match wins when a vid is listed twice.
    for (INT_PTR i = 0; i < m_vids.GetSize() && found < 0; ++i)
        if (m_vids[i] == vid)
            found = static_cast<int>(i);
    // Set before the children are loaded, because the request built in LoadChildren names the
    // chosen values.
    m_chosen = found;
    m_keptVid.Empty();
    if (found < 0) {
        // Dropping the value would lose it with the next save (and the next upload).
        if (!vid.IsEmpty()) {
            // The rows below belong to the previous value and would otherwise be read as children
            // of the kept one.
            GetChilds()->RemoveAll();
            m_keptVid = vid;
            SetValue(storedName.IsEmpty() ? vid : storedName);
        }
        return;
    }
    SetValue(m_valueNames[found]);
    if (!IsLeaf())
        LoadChildren(vid);
}

// The value's child properties from the store; when none are stored the marketplace is asked
// for them (in this thread) and the store read again.
void CGoodsPropGridItemComboBox::LoadChildren(const CString& vid)
{
    CGoodsPropGrid* grid = GetPropGrid();
    if (grid == nullptr)
        return;
    // Any result but 0 ends here: either children were read from the store, or the call failed
    // with -1. Only a plain 0 leads to the marketplace request.
    if (grid->LoadProps(this, m_cid, m_pid, vid, 0) != 0)
        return;
    IStoreService* service = GetStoreService();
    if (service == nullptr)
        return;
    CString cid;
    cid.Format("%u", static_cast<unsigned>(m_cid));
    // The store is read a second time only when the service answers 1; with any other answer the
    // row stays without children.
    if (service->GetPublishProps(1, cid, grid->BuildItemParamXml(this), m_pid, vid, m_childTemplate) == 1)
        grid->LoadProps(this, m_cid, m_pid, vid, 0);
}

void CGoodsPropGridItemComboBox::OnValueChanged(CString value)
{
    CXTPPropertyGridItem::OnValueChanged(value);
    // A choice made in the grid replaces the value kept from the item, so the kept vid must not
    // come back in props.
    m_keptVid.Empty();
    m_chosen = -1;
    // Maps the text back to a position; of two values with the same name the first is taken.
    for (INT_PTR i = 0; i < m_valueNames.GetSize() && m_chosen < 0; ++i)
        if (m_valueNames[i] == value)
            m_chosen = static_cast<int>(i);
    if (m_chosen == -1 && m_isInputProp == 1 && IsCustomChoiceWord(value)) {
        GetChilds()->RemoveAll();
        // The first text row carries the property's own name and the second the template's, both
        // with the same pid. GetChain relies on this order: the first holds the value itself, the
        // later ones are name and value pairs.
        AddChildItem(new CGoodsPropGridItemText(m_cid, m_name, m_pid));
        if (m_childTemplate.GetLength() > 2)
            AddChildItem(new CGoodsPropGridItemText(m_cid, m_childTemplate, m_pid));
        Expand();
    } else if (!IsLeaf()) {
        LoadChildren(GetChosenVid());
    }
}

BOOL CGoodsPropGridItemComboBox::OnDrawItemValue(CDC& dc, CRect rcValue)
{
    // Only a kept value needs the mark; the base class draws everything else.
    if (m_keptVid.IsEmpty())
        return CGoodsPropItemBase::OnDrawItemValue(dc, rcValue);
    rcValue.left += 3;
    DrawWithCatalogueMark(dc, rcValue, GetValue(), DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    return TRUE;
}

// Builds the text that ReadChain takes apart. With first set, the property's own name is left out:
// value "A" with a child "Series" set to "B" gives "A;Series;B". Child choices are called with
// first 0 and put ";name;" before their value.
CString CGoodsPropGridItemComboBox::GetChain(int first)
{
    CString chain;
    CXTPPropertyGridItems* children = GetChilds();
    // The custom word itself is not written, only the texts typed below it. Rows "MyBrand" and
    // "Model" = "X1" give "MyBrand;Model;X1". For a nested choice the first row is written with
    // its name too, which is the property's name, so the chain keeps its form.
    if (m_chosen == -1 && m_isInputProp == 1 && IsCustomWord()) {
        for (int i = 0; i < children->GetCount(); ++i) {
            CGoodsPropItemBase* child = AsPropItem(children->GetAt(i));
            if (child == nullptr)
                continue;
            if (first) {
                chain += child->GetValue();
                first = 0;
            } else {
                chain += ";" + child->m_name + ";" + child->GetValue();
            }
        }
        return chain;
    }
    chain = first ? GetValue() : ";" + m_name + ";" + GetValue();
    for (int i = 0; i < children->GetCount(); ++i) {
        CGoodsPropItemBase* child = AsPropItem(children->GetAt(i));
        if (child == nullptr)
            continue;
        // The cast relies on the kind, which the single-choice constructor sets.
        if (child->GetItemKind() == GOODSPROP_SINGLE)
            chain += static_cast<CGoodsPropGridItemComboBox*>(child)->GetChain(0);
        else
            chain += ";" + child->m_name + ";" + child->GetValue();
    }
    return chain;
}

// Depends on m_chosen, so the stored vids must be chosen before the chain is read: without a
// catalogue choice the whole text is custom input, with one it only leads to a child.
void CGoodsPropGridItemComboBox::ReadChain(const CString& text)
{
    if (m_isInputProp != 1)
        return;
    if (m_chosen == -1) {
        // While a kept vid is set, IsCustomWord answers 0 and GetValueString would still return
        // the old pair.
        m_keptVid.Empty();
        SetValue("其他");
        // Empty parts must survive the split, or names and values would shift against each other:
        // ";Model;X1" is an empty first text followed by the pair "Model" and "X1".
        CStringArray tokens = SplitKeepingEmpty(text, ';');
        AddChildItem(new CGoodsPropGridItemText(m_cid, m_name, m_pid))->SetValue(tokens[0]);
        // Parts are taken in pairs after the first; a last name without a value is dropped.
        for (INT_PTR i = 1; i + 1 < tokens.GetSize(); i += 2)
            AddChildItem(new CGoodsPropGridItemText(m_cid, tokens[i], m_pid))->SetValue(tokens[i + 1]);
        return;
    }
    // The chain must begin with the value shown here. For "A;Series;S9" on a row showing "A", the
    // child "Series" receives "S9" and, having no catalogue choice, turns it into custom input.
    // Each level strips one value and one name.
    int firstSemi = text.Find(';');
    if (firstSemi < 0 || text.Left(firstSemi) != GetValue())
        return;
    int secondSemi = text.Find(';', firstSemi + 1);
    if (secondSemi < 0)
        return;
    CString childName = text.Mid(firstSemi + 1, secondSemi - firstSemi - 1);
    CXTPPropertyGridItems* children = GetChilds();
    for (int i = 0; i < children->GetCount(); ++i) {
        CGoodsPropItemBase* child = AsPropItem(children->GetAt(i));
        if (child && child->GetItemKind() == GOODSPROP_SINGLE && child->m_name == childName) {
            static_cast<CGoodsPropGridItemComboBox*>(child)->ReadChain(text.Mid(secondSemi + 1));
            return;
        }
    }
}

// ---- multiple choice ------------------------------------------------------------------------------

CGoodsPropGridItemCheckGroup::CGoodsPropGridItemCheckGroup(int cid, LPCSTR name, LPCSTR pid, const CStringArray& names,
                                                           const CStringArray& vids, const CDWordArray& flags)
    : CGoodsPropItemBase(cid, name, pid, &names, &vids, &flags)
{
    m_kind = GOODSPROP_MULTI;
    // Fixed before any kept value is added, so positions from here on mark values that came from
    // the item.
    m_catalogueCount = static_cast<int>(m_vids.GetSize());
    m_checked.SetSize(m_vids.GetSize());
    for (INT_PTR i = 0; i < m_checked.GetSize(); ++i)
        m_checked[i] = 0;
}

int CGoodsPropGridItemCheckGroup::HasValue()
{
    for (INT_PTR i = 0; i < m_checked.GetSize(); ++i)
        if (m_checked[i])
            return 1;
    return 0;
}

// Repeats the pid for each ticked value: pid 20021 with the first and third of vids 1, 2, 3 ticked
// gives "20021:1;20021:3". Kept values are in the same arrays and come out with the rest.
CString CGoodsPropGridItemCheckGroup::GetValueString()
{
    CString text;
    for (INT_PTR i = 0; i < m_checked.GetSize() && i < m_vids.GetSize(); ++i) {
        if (!m_checked[i])
            continue;
        if (!text.IsEmpty())
            text += ";";
        text += m_pid + ":" + m_vids[i];
    }
    return text;
}

CStringArray& CGoodsPropGridItemCheckGroup::GetValueArray()
{
    m_valueArray.RemoveAll();
    for (INT_PTR i = 0; i < m_checked.GetSize() && i < m_vids.GetSize(); ++i)
        if (m_checked[i])
            m_valueArray.Add(m_vids[i]);
    return m_valueArray;
}

// Searches kept values as well as catalogue ones. A result of -1 means nothing was changed and
// KeepVid may add the vid.
int CGoodsPropGridItemCheckGroup::CheckVid(const CString& vid)
{
    for (INT_PTR i = 0; i < m_vids.GetSize() && i < m_checked.GetSize(); ++i) {
        if (m_vids[i] == vid) {
            m_checked[i] = 1;
            RedrawItem();
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Does not look for the vid first, so CheckVid must be tried before, or the value would be listed
// twice. Adding at the end leaves the catalogue positions unchanged, and all four arrays grow
// together.
int CGoodsPropGridItemCheckGroup::KeepVid(const CString& vid, const CString& storedName)
{
    m_valueNames.Add(storedName.IsEmpty() ? vid : storedName);
    m_vids.Add(vid);
    m_valueFlags.Add(0);
    m_checked.SetSize(m_vids.GetSize());
    m_checked[m_checked.GetSize() - 1] = 1;
    RedrawItem();
    return static_cast<int>(m_vids.GetSize() - 1);
}

CRect CGoodsPropGridItemCheckGroup::ValueCell(int index)
{
    CRect area = GetValueRect();
    int count = static_cast<int>(m_vids.GetSize());
    // Leaves before the divisions below, which would divide by zero without values.
    if (count == 0 || area.IsRectEmpty())
        return CRect();
    // Values run down a column, then on to the next. With 23 values there are 10 rows and (23 + 9)
    // / 10 = 3 columns, and index 12 falls in the second column, third row. Up to ten values share
    // the full height of one column.
    int rows = std::min(count, kMaxLinesPerColumn);
    int rowHeight = area.Height() / rows;
    int columns = (count + kMaxLinesPerColumn - 1) / kMaxLinesPerColumn;
    int columnWidth = area.Width() / columns;
    int left = area.left + (index / kMaxLinesPerColumn) * columnWidth;
    int top = area.top + (index % kMaxLinesPerColumn) * rowHeight;
    return CRect(left, top, left + columnWidth, top + rowHeight);
}

CRect CGoodsPropGridItemCheckGroup::ValueBox(int index)
{
    // Drawing and clicking both take the box from here, so the area that reacts is the one that is
    // drawn.
    CRect cell = ValueCell(index);
    return CRect(cell.left, cell.top, cell.left + GetSystemMetrics(SM_CXMENUCHECK), cell.bottom);
}

BOOL CGoodsPropGridItemCheckGroup::OnDrawItemValue(CDC& dc, CRect rcValue)
{
    if (m_vids.GetSize() == 0)
        return CXTPPropertyGridItem::OnDrawItemValue(dc, rcValue);
    for (int i = 0; i < static_cast<int>(m_vids.GetSize()); ++i) {
        CRect box = ValueBox(i);
        bool checked = i < m_checked.GetSize() && m_checked[i];
        DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | (checked ? DFCS_CHECKED : 0));
        CRect cell = ValueCell(i);
        CRect text(box.right + 1, cell.top, cell.right - 1, cell.bottom);
        CString name = i < m_valueNames.GetSize() ? m_valueNames[i] : CString();
        if (IsKeptValue(i))
            DrawWithCatalogueMark(dc, text, name, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        else
            dc.DrawText(name, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    return TRUE;
}

void CGoodsPropGridItemCheckGroup::OnLButtonUp(UINT flags, CPoint point)
{
    // A hit on a value's box returns before the base class runs, so it does not tick the
    // property's own check box. A release on a value's name goes on to the base, which does tick
    // it when the row shows one.
    if (GetValueRect().PtInRect(point)) {
        for (int i = 0; i < static_cast<int>(m_vids.GetSize()) && i < m_checked.GetSize(); ++i) {
            CRect box = ValueBox(i);
            if (box.PtInRect(point)) {
                m_checked[i] = m_checked[i] ? 0 : 1;
                RedrawItem();
                return;
            }
        }
    }
    CGoodsPropItemBase::OnLButtonUp(flags, point);
}

// ---- a property the catalogue no longer lists ------------------------------------------------------

CGoodsPropGridItemKept::CGoodsPropGridItemKept(LPCSTR name, LPCSTR pid) : CGoodsPropItemBase(0, name, pid)
{
    m_kind = GOODSPROP_KEPT;
    SetReadOnly(TRUE);
}

void CGoodsPropGridItemKept::AddValue(const CString& vid, const CString& storedName)
{
    // A vid already held is skipped, so props names it once.
    for (INT_PTR i = 0; i < m_vids.GetSize(); ++i)
        if (m_vids[i] == vid)
            return;
    m_vids.Add(vid);
    m_valueNames.Add(storedName.IsEmpty() ? vid : storedName);
    m_valueFlags.Add(0);
    // The shown text is rebuilt from all names so far, and is for display only; props is made from
    // the vids.
    SetValue(JoinTexts(m_valueNames, "，"));
}

CString CGoodsPropGridItemKept::GetValueString()
{
    CStringArray pairs;
    // There are no ticks to consult: every value held is given back, in the order it was added.
    for (INT_PTR i = 0; i < m_vids.GetSize(); ++i)
        pairs.Add(m_pid + ":" + m_vids[i]);
    return JoinTexts(pairs, ";");
}

BOOL CGoodsPropGridItemKept::OnDrawItemValue(CDC& dc, CRect rcValue)
{
    rcValue.left += 3;
    DrawWithCatalogueMark(dc, rcValue, GetValue(), DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    return TRUE;
}
