// What the two recommendation-template editors share: the template's key and items, the item
// list with its commands, the embedded description editor, saving to goodscommendmode, the
// step that puts the template's HTML into its items' descriptions, the question before an
// unsaved template is dropped, the layout on resizing and the tips. The simple and the
// advanced editor add their layout settings and their HTML.
#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

#include "foundation/GoodsNumIID.h"
#include "platform/base/Collections.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "store/CppSQLite3.h"

class CHtmlEditFrame;
class CLocalDB;
class CXInfoTip;

// Controls of both editors.
enum : UINT {
  IDC_COMMEND_SAVE = 32824,
  IDC_COMMEND_CANCEL = 1466,
  IDC_COMMEND_NAME = 1549,
  IDC_COMMEND_TITLE = 1563,
  IDC_COMMEND_PICSIZE = 1460,
  IDC_COMMEND_SHOWTITLE = 1328,
  IDC_COMMEND_SHOWPRICE = 1347,
  IDC_COMMEND_ITEMS = 1461,
  IDC_COMMEND_ADD = 1006,
  IDC_COMMEND_REMOVE = 1661,
  IDC_COMMEND_UP = 1463,
  IDC_COMMEND_DOWN = 1464,
  IDC_COMMEND_REGENERATE = 1465,
  IDC_COMMEND_APPLY = 1472,
  IDC_COMMEND_EDITOR_PLACE = 1522,
};

// A number as the value of an SQL statement.
CString SqlNumber(int value);

// A text of the template's HTML, entity-encoded once (NULL: empty).
CString CommendHtmlText(const char* text);

// The styles of the templates' controls.
constexpr DWORD kCommendTabStop = WS_VISIBLE | WS_TABSTOP;
constexpr DWORD kCommendCheck = BS_AUTOCHECKBOX | kCommendTabStop;
constexpr DWORD kCommendCombo = CBS_DROPDOWNLIST | WS_VSCROLL | kCommendTabStop;
constexpr DWORD kCommendEdit = ES_AUTOHSCROLL | WS_BORDER | kCommendTabStop;

// Both templates open with the save and cancel buttons and the template's name, and close with
// the item list's buttons and then the place of the description editor (each template places
// it itself); the editor's own controls stand between, in its order.
inline constexpr DialogItemTemplate kCommendHeadItems[] = {
    {"Button", "保存", IDC_COMMEND_SAVE, 396, 335, 50, 14, BS_DEFPUSHBUTTON | kCommendTabStop, 0},
    {"Button", "取消", IDC_COMMEND_CANCEL, 451, 335, 50, 14, kCommendTabStop, 0},
    {"Static", "模版名称:", IDC_STATIC, 7, 9, 36, 8, WS_VISIBLE, 0},
    {"Edit", "", IDC_COMMEND_NAME, 46, 7, 149, 14, kCommendEdit, 0},
};
inline constexpr DialogItemTemplate kCommendItemButtons[] = {
    {"Button", "添加宝贝", IDC_COMMEND_ADD, 7, 335, 40, 14, kCommendTabStop, 0},
    {"Button", "删除宝贝", IDC_COMMEND_REMOVE, 50, 335, 40, 14, kCommendTabStop, 0},
    {"Button", "上移", IDC_COMMEND_UP, 96, 335, 26, 14, kCommendTabStop, 0},
    {"Button", "下移", IDC_COMMEND_DOWN, 124, 335, 26, 14, kCommendTabStop, 0},
    {"Button", "重新生成HTML", IDC_COMMEND_REGENERATE, 157, 335, 77, 14, kCommendTabStop, 0},
    {"Button", "推荐宝贝互链", IDC_COMMEND_APPLY, 251, 335, 62, 14, kCommendTabStop, 0},
};

// A template's items: the shared head, the editor's own, the item buttons, the editor's place.
template <std::size_t N>
constexpr auto CommendTemplateItems(const DialogItemTemplate (&own)[N], DialogItemTemplate editorPlace) {
  constexpr std::size_t kHead = std::size(kCommendHeadItems), kButtons = std::size(kCommendItemButtons);
  std::array<DialogItemTemplate, kHead + N + kButtons + 1> items{};
  std::size_t k = 0;
  for (const DialogItemTemplate& item : kCommendHeadItems) items[k++] = item;
  for (const DialogItemTemplate& item : own) items[k++] = item;
  for (const DialogItemTemplate& item : kCommendItemButtons) items[k++] = item;
  items[k] = editorPlace;
  return items;
}

// The items a template lists are read from the marketplace items table.
const int kCommendItemState = 8192;

class CGoodsCommendModeDlgBase : public CDialog {
 public:
  CGoodsCommendModeDlgBase(UINT idd, CWnd* parent);
  ~CGoodsCommendModeDlgBase() override;

  // Appends the item unless it is listed already. Before the dialog runs.
  void AddItem(CGoodsNumIID item);
  BOOL ContainsItem(CGoodsNumIID item) const;
  // The dialog then edits the stored template of that key. Before the dialog runs.
  void SetModeId(LPCSTR modeId);
  const CString& GetModeId() const { return m_strModeId; }
  const CArray<CGoodsNumIID>& GetItems() const { return m_items; }
  BOOL IsNewTemplate() const { return m_bNewTemplate; }
  BOOL IsUnsaved() const { return m_bUnsaved; }
  CHtmlEditFrame* GetHtmlEditor() const { return m_pEditor; }
  CListBox& GetItemList() { return m_wndList; }
  // Appends the listed items in list order.
  void GetListItems(CArray<CGoodsNumIID>& out) const;

  // A fresh template key: the block marker and 32 hexadecimal digits.
  static CString NewModeId();
  // Puts the HTML at the start of each item's description that holds no block of the key yet
  // (edit_state 8, no change notice); nothing for an empty HTML.
  static void ApplyHtmlToDescriptions(const CArray<CGoodsNumIID>& items, LPCSTR html, LPCSTR modeId);
  // The command 1472: the listed items, the editor's HTML and the template's key.
  void ApplyToDescriptions();

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  DECLARE_MESSAGE_MAP()

 protected:
  using Columns = std::vector<std::pair<const char*, CString>>;

  // The editor's own controls at the start (the advanced editor's spacing combos).
  virtual void InitLayoutControls() {}
  // The stored columns the editor reads, in order; the first seven are the shared ones.
  virtual const char* LoadColumnList() const = 0;
  // Shows the columns past the shared seven.
  virtual void LoadLayoutColumns(CppSQLite3Table& row) { (void)row; }
  // The editor's columns past the shared ones, as SQL values, for insert and update.
  virtual void SaveLayoutColumns(Columns& columns) { (void)columns; }
  virtual int TemplateType() const = 0;
  // The HTML of the controls' settings over the items.
  virtual CString BuildHtmlFromControls(const CArray<CGoodsNumIID>& items) = 0;
  // The first HTML of a new template.
  virtual CString NewTemplateHtml() = 0;

  void LoadTemplate(LPCSTR modeId);
  void CreateHtmlEditor();
  void FillItemList();
  void ClearItemList();
  void SwapEntries(int a, int b);
  void AddTips();
  // The statement that stores the controls: an insert for a new template, else an update.
  CString SaveStatement();
  int ComboIndex(UINT id) const;
  void SelectCombo(UINT id, int index);
  int Checked(UINT id) const { return IsDlgButtonChecked(static_cast<int>(id)) == BST_CHECKED ? 1 : 0; }
  CString ControlText(UINT id) const;

  void OnAddItems();
  void OnRemoveItem();
  void OnMoveUp();
  void OnMoveDown();
  void OnRegenerateHtml();
  void OnSave();
  void OnCancelButton();
  LRESULT OnQueryClose(WPARAM wParam, LPARAM lParam);
  void OnApply();
  void OnSize(UINT nType, int cx, int cy);
  void OnDestroy();

  CString m_strModeId;
  CArray<CGoodsNumIID> m_items;
  CListBox m_wndList;
  CComboBox m_wndPicSize;
  CHtmlEditFrame* m_pEditor = nullptr;
  BOOL m_bNewTemplate = TRUE;
  BOOL m_bUnsaved = FALSE;
  CXInfoTip* m_pTip = nullptr;
};
