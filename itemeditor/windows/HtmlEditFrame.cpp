#include "itemeditor/windows/HtmlEditFrame.h"

#include <algorithm>
#include <cstdio>

#include "foundation/UrlCoding.h"
#include "itemeditor/ItemEditorHost.h"
#include "itemeditor/TemplatePhrases.h"
#include "itemeditor/windows/EditorIcons.h"
#include "platform/ui/GdiObject.h"
#include "platform/ui/FontDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"
#include "store/LocalDB.h"

IMPLEMENT_DYNCREATE(CHtmlEditFrame, CFrameWnd)

std::atomic<bool> CHtmlEditFrame::s_bInRecalcLayout{false};

namespace {

// Commands of the toolbars and the command table.
enum : UINT {
  kCopy = 32925, kCut = 32926, kPaste = 32927, kRemoveFormat = 32928, kUndo = 32929, kRedo = 32930,
  kLink = 32935, kWordCount = 32940, kBold = 32942, kItalic = 32943, kUnderline = 32944, kForeColor = 32946,
  kBackColor = 32947, kOrderList = 32948, kUnorderList = 32949, kJustifyLeft = 32952, kJustifyCenter = 32953,
  kJustifyRight = 32954, kFontNamePlace = 32955, kFontSizePlace = 32956, kHrOld = 33009, kRewriteLinks = 33025,
  kImage = 33034, kHr = 33035, kDelete = 33036, kUnlink = 33037, kStrike = 33038, kMarquee = 33039,
  kIndent = 33040, kOutdent = 33041, kSourcePlace = 33054, kEditorPlace = 33055, kWordWrap = 33056,
  kDecode = 33059, kLarger = 33060, kSmaller = 33061, kFont = 33063, kTemplatePlace = 33085, kPhrasePlace = 33086,
  kFind = 57636, kReplace = 57641,
};

const UINT kEditButtons[] = {kTemplatePlace, kPhrasePlace, kCopy, kCut, kPaste, 0, kDelete, 0, kUndo, kRedo, 0, kImage,
                             0, kLink, kUnlink, 0, kHr, 0, kMarquee, 0, kWordCount};
const UINT kFormatButtons[] = {kSourcePlace, 0, kFontNamePlace, kFontSizePlace, 0, kFont, 0, kBold, kItalic,
                               kUnderline, 0, kStrike, 0, kForeColor, kBackColor, 0, kOrderList, kUnorderList, 0,
                               kOutdent, kIndent, 0, kJustifyLeft, kJustifyCenter, kJustifyRight};
const UINT kSourceButtons[] = {kEditorPlace, 0, kCopy, kCut, kPaste, 0, kDelete, 0, kUndo, 0, kFont, kLarger,
                               kSmaller, 0, kWordCount, 0, kWordWrap, 0, kDecode, 0, kFind, kReplace};
#define COUNT_OF(a) static_cast<int>(sizeof(a) / sizeof((a)[0]))
const ToolBarTemplate kEditBarTemplate = {205, 16, 15, kEditButtons, COUNT_OF(kEditButtons)};
const ToolBarTemplate kFormatBarTemplate = {203, 16, 15, kFormatButtons, COUNT_OF(kFormatButtons)};
const ToolBarTemplate kSourceBarTemplate = {207, 16, 15, kSourceButtons, COUNT_OF(kSourceButtons)};
REGISTER_TOOLBAR_TEMPLATE(kEditBarTemplate);
REGISTER_TOOLBAR_TEMPLATE(kFormatBarTemplate);
REGISTER_TOOLBAR_TEMPLATE(kSourceBarTemplate);

// The tooltips (the text after '\n').
const StringTableEntry kHtmlEditStrings[] = {
    {kCopy, "复制\n复制"}, {kCut, "剪切\n剪切"}, {kPaste, "粘贴\n粘贴"}, {kDelete, "删除\n删除"},
    {kUndo, "撤销\n撤销"}, {kFont, "字体\n字体"}, {kRedo, "重做\n重做"},
    {kImage, "插入本地图片\n插入本地图片"}, {kLink, "添加超级链接\n添加超级链接"},
    {kUnlink, "取消超级链接\n取消超级链接"}, {kHr, "添加水平线\n添加水平线"}, {kHrOld, "添加HR\n添加HR"},
    {kRemoveFormat, "删除\n删除"}, {kBold, "加粗\n加粗"}, {kItalic, "倾斜\n倾斜"}, {kUnderline, "下划线\n下划线"},
    {kStrike, "删除线\n删除线"}, {kForeColor, "字体颜色\n字体颜色"}, {kBackColor, "背景颜色\n背景颜色"},
    {kOrderList, "编号\n编号"}, {kUnorderList, "项目符号\n项目符号"}, {kOutdent, "减少缩进\n减少缩进"},
    {kIndent, "增加缩进\n增加缩进"}, {kJustifyLeft, "左对齐\n左对齐"}, {kJustifyCenter, "居中\n居中"},
    {kJustifyRight, "右对齐\n右对齐"}, {kLarger, "放大字体\n放大字体"}, {kSmaller, "减小字体\n减小字体"},
    {kWordWrap, "自动换行\n自动换行"}, {kFind, "查找指定的字符串\n查找指定的字符串"},
    {kReplace, "替换指定的字符串\n替换指定的字符串"}, {kDecode, "HTML解码\nHTML解码"},
    {kWordCount, "立即计算当前的文字长度\n立即计算当前的文字长度"},
    {kRewriteLinks, "消除淘宝图片空间引用限制\n消除淘宝图片空间引用限制"},
};
REGISTER_STRING_TABLE(kHtmlEditStrings);

const char* const kFontSizes[] = {"一号", "二号", "三号", "四号", "五号", "六号", "七号"};
const char kTemplateCaption[] = "选择描述模板";
const char kAddPhraseCaption[] = "添加常用语";
const char kPhraseCloseCaption[] = "插入常用语";
const char kCancelItem[] = "取消操作";
const UINT_PTR kUndoTimer = 1;
const DWORD kSourceStyle = CEditView::dwStyleDefault;
const DWORD kWrapStyle = (CEditView::dwStyleDefault & ~(WS_HSCROLL | ES_AUTOHSCROLL)) | ES_WANTRETURN;

// Views delete themselves with their windows; the frame keeps pointers only while they live.
template <class T>
T* MakeView(CWnd* parent, DWORD style, UINT id, const RECT& rect) {
  auto* view = new T;
  if (!view->Create(nullptr, nullptr, style, rect, parent, id)) return nullptr;  // deleted itself
  return view;
}

}  // namespace

BEGIN_MESSAGE_MAP(CHtmlEditFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_WM_TIMER()
  ON_COMMAND_RANGE(32925, 33063, OnEditorCommand)
  ON_COMMAND_RANGE(57636, 57641, OnEditorCommand)
  ON_UPDATE_COMMAND_UI(32929, OnUpdateUndo)
  ON_UPDATE_COMMAND_UI(33056, OnUpdateWordWrap)
  ON_COMMAND(CHtmlEditFrame::kSourceButton, OnSourceButton)
  ON_COMMAND(CHtmlEditFrame::kEditorButton, OnEditorButton)
  ON_CBN_SELCHANGE(CHtmlEditFrame::kFontNameBox, OnFontNameChange)
  ON_CBN_SELCHANGE(CHtmlEditFrame::kFontSizeBox, OnFontSizeChange)
  ON_CBN_EDITCHANGE(CHtmlEditFrame::kFontSizeBox, OnFontSizeChange)
  ON_CBN_DROPDOWN(CHtmlEditFrame::kTemplateList, OnTemplateDropDown)
  ON_CBN_SELENDOK(CHtmlEditFrame::kTemplateList, OnTemplateSelEndOk)
  ON_CBN_CLOSEUP(CHtmlEditFrame::kTemplateList, OnTemplateCloseUp)
  ON_CBN_DROPDOWN(CHtmlEditFrame::kPhraseList, OnPhraseDropDown)
  ON_CBN_SELENDOK(CHtmlEditFrame::kPhraseList, OnPhraseSelEndOk)
  ON_CBN_CLOSEUP(CHtmlEditFrame::kPhraseList, OnPhraseCloseUp)
END_MESSAGE_MAP()

CHtmlEditFrame::CHtmlEditFrame() = default;
CHtmlEditFrame::~CHtmlEditFrame() = default;

HFONT CHtmlEditFrame::InterfaceFont() const {
  IItemEditorHost* host = GetItemEditorHost();
  CFont* font = host ? host->GetNormalFont() : nullptr;
  return font ? static_cast<HFONT>(*font) : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

int CHtmlEditFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CFrameWnd::OnCreate(cs) == -1) return -1;
  RegisterEditorIcons();
  if (!CreateViews() || !CreateToolBars() || !CreateBarControls()) return -1;
  // Format, then edit, then source: the order they stack at the top.
  m_wndFormatBar.ShowWindow(SW_HIDE);
  m_wndEditBar.ShowWindow(SW_HIDE);
  m_wndSourceBar.ShowWindow(SW_SHOW);
  m_pPlainView->ShowWindow(SW_SHOW);
  m_pDesignView->ShowWindow(SW_HIDE);
  m_pWrapView->ShowWindow(SW_HIDE);
  m_nMode = kModeSource;
  RecalcLayout();
  return 0;
}

BOOL CHtmlEditFrame::CreateViews() {
  RECT designRect{0, 0, 800, 600}, empty{0, 0, 0, 0};
  m_pDesignView = MakeView<CMyHtmlEditView>(this, WS_CHILD, kDesignView, designRect);
  if (!m_pDesignView) return FALSE;
  m_pDesignView->SetSilent(TRUE);
  m_pDesignView->SetDesignMode(TRUE);
  m_pPlainView = MakeView<CMyEditView>(this, kSourceStyle, kPlainView, empty);
  m_pWrapView = MakeView<CMyEditView>(this, kWrapStyle, kWrapView, empty);
  m_nWordWrap = 0;
  return m_pPlainView && m_pWrapView;
}

BOOL CHtmlEditFrame::CreateToolBars() {
  const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY;
  // Created in docking order: format, edit, source.
  return m_wndFormatBar.CreateEx(this, TBSTYLE_FLAT, style, CRect(0, 0, 0, 0), kFormatBar) &&
         m_wndFormatBar.LoadToolBar(203) &&
         m_wndEditBar.CreateEx(this, TBSTYLE_FLAT, style, CRect(0, 0, 0, 0), kEditBar) &&
         m_wndEditBar.LoadToolBar(205) &&
         m_wndSourceBar.CreateEx(this, TBSTYLE_FLAT, style, CRect(0, 0, 0, 0), kSourceBar) &&
         m_wndSourceBar.LoadToolBar(207);
}

CRect CHtmlEditFrame::PlaceholderRect(CToolBar& bar, UINT placeholder, UINT controlId, int width, int dropHeight) {
  int index = bar.CommandToIndex(placeholder);
  bar.SetButtonInfo(index, controlId, TBBS_SEPARATOR, width);
  CRect r;
  bar.GetItemRect(index, &r);
  r.bottom += dropHeight;
  return r;
}

BOOL CHtmlEditFrame::CreateBarControls() {
  HFONT font = InterfaceFont();
  CRect r = PlaceholderRect(m_wndSourceBar, kEditorPlace, kEditorButton, 90, 0);
  if (!m_wndEditorButton.Create("使用编辑器", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, r, &m_wndSourceBar, kEditorButton))
    return FALSE;
  r = PlaceholderRect(m_wndFormatBar, kSourcePlace, kSourceButton, 90, 0);
  if (!m_wndSourceButton.Create("编辑源文件", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, r, &m_wndFormatBar, kSourceButton))
    return FALSE;
  r = PlaceholderRect(m_wndFormatBar, kFontNamePlace, kFontNameBox, 120, 200);
  if (!m_wndFontName.Create(WS_CHILD | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL, r, &m_wndFormatBar, kFontNameBox))
    return FALSE;
  CClientDC dc(this);
  EnumFontFamilies(dc.GetSafeHdc(), nullptr, [](const LOGFONT* lf, const TEXTMETRIC*, DWORD, LPARAM box) {
    reinterpret_cast<CComboBox*>(box)->AddString(lf->lfFaceName);
    return 1;
  }, reinterpret_cast<LPARAM>(&m_wndFontName));
  m_wndFontName.ShowWindow(SW_SHOW);
  r = PlaceholderRect(m_wndFormatBar, kFontSizePlace, kFontSizeBox, 60, 200);
  if (!m_wndFontSize.Create(WS_CHILD | CBS_DROPDOWNLIST, r, &m_wndFormatBar, kFontSizeBox)) return FALSE;
  for (const char* size : kFontSizes) m_wndFontSize.AddString(size);
  m_wndFontSize.ShowWindow(SW_SHOW);
  for (CWnd* control : {static_cast<CWnd*>(&m_wndEditorButton), static_cast<CWnd*>(&m_wndSourceButton),
                        static_cast<CWnd*>(&m_wndFontName), static_cast<CWnd*>(&m_wndFontSize)})
    control->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  if (!m_nTemplateLists) {
    // Without the lists their placeholders are hidden too.
    for (UINT place : {static_cast<UINT>(kTemplatePlace), static_cast<UINT>(kPhrasePlace)})
      m_wndEditBar.GetControls()->GetAt(m_wndEditBar.CommandToIndex(place))->SetVisible(FALSE);
    m_wndEditBar.OnRecalcLayout();
    return TRUE;
  }
  r = PlaceholderRect(m_wndEditBar, kTemplatePlace, kTemplateList, 120, 200);
  if (!m_wndTemplateList.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, r, &m_wndEditBar, kTemplateList))
    return FALSE;
  r = PlaceholderRect(m_wndEditBar, kPhrasePlace, kPhraseList, 120, 200);
  if (!m_wndPhraseList.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, r, &m_wndEditBar, kPhraseList))
    return FALSE;
  m_wndTemplateList.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  m_wndPhraseList.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  ResetList(m_wndTemplateList, kTemplateCaption);
  ResetList(m_wndPhraseList, kAddPhraseCaption);
  return TRUE;
}

void CHtmlEditFrame::OnDestroy() {
  KillTimer(kUndoTimer);
  CFrameWnd::OnDestroy();
  // The views go with their windows.
  m_pPlainView = m_pWrapView = nullptr;
  m_pDesignView = nullptr;
  m_nMode = kModeNone;
}

void CHtmlEditFrame::OnSize(UINT nType, int cx, int cy) {
  Default();
  if ((nType == 0 /* SIZE_RESTORED */ || nType == 2 /* SIZE_MAXIMIZED */ || nType == 4 /* SIZE_MAXSHOW */) &&
      cx > 0 && cy > 0)
    RecalcLayout();
}

void CHtmlEditFrame::RecalcLayout(BOOL bNotify) {
  if (s_bInRecalcLayout.exchange(true)) return;
  CRect rest;
  if (m_nMode == kModeSource && m_pPlainView && m_pWrapView) {
    RepositionBars(0, 0xFFFF, GetVisibleSourceView()->GetDlgCtrlID(), reposQuery, &rest);
    m_pPlainView->MoveWindow(&rest);
    m_pWrapView->MoveWindow(&rest);
  } else if (m_nMode == kModeDesign && m_pDesignView) {
    RepositionBars(0, 0xFFFF, kDesignView, reposQuery, &rest);
    m_pDesignView->SetWindowPos(nullptr, rest.left, rest.top, rest.Width(), rest.Height(),
                                SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  CFrameWnd::RecalcLayout(bNotify);
  s_bInRecalcLayout = false;
}

void CHtmlEditFrame::SetHtml(LPCSTR text) {
  ShowText(text);
  m_bEdited = FALSE;
  KeepUntouched();
}

void CHtmlEditFrame::ShowText(LPCSTR text) {
  if (m_nMode == kModeDesign) {
    m_pDesignView->SetHtml(text);
    RefreshDesignUndo();
  } else if (m_nMode == kModeSource) {
    EmptySourceUndo();
    GetVisibleSourceView()->SetWindowText(text ? text : "");
  }
}

void CHtmlEditFrame::ReplaceText(LPCSTR text) {
  ShowText(text);
  m_bEdited = TRUE;
}

CString CHtmlEditFrame::GetHtml(CString& text) const {
  ReadHtml(text);
  return text;
}

BOOL CHtmlEditFrame::ReadHtml(CString& text) const {
  text.Empty();
  if (m_nMode == kModeDesign) return !m_bFailDesignReads && m_pDesignView->GetHtml(text) >= 0;
  if (m_nMode == kModeSource) GetVisibleSourceView()->GetWindowText(text);
  return TRUE;
}

// The design view writes a text its own way (the engine serialises the document), so the
// starting point is the text read back, not the text given.
void CHtmlEditFrame::KeepUntouched() { m_bUntouchedKnown = ReadHtml(m_strUntouched); }

BOOL CHtmlEditFrame::IsEdited() {
  if (m_nMode == kModeDesign) RefreshDesignUndo();
  return m_bEdited;
}

BOOL CHtmlEditFrame::IsChangedText(const CString& text) {
  return m_bUntouchedKnown ? text != m_strUntouched : IsEdited();
}

// A view that did not answer a read is not asked about its undo history too: what the frame
// saw of the seller's edits (its commands, the undo state it asks every second) decides.
int CHtmlEditFrame::ReadChange(CString& text) {
  if (!ReadHtml(text)) return m_bEdited ? kUnreadable : kUnchanged;
  return IsChangedText(text) ? kChanged : kUnchanged;
}

BOOL CHtmlEditFrame::InsertHtml(LPCSTR text) {
  BOOL inserted = FALSE;
  if (m_nMode == kModeSource) inserted = GetVisibleSourceView()->InsertText(text);
  else if (m_nMode == kModeDesign) inserted = m_pDesignView->PasteHtml(text);
  // A paste into the design view's document is no step of its undo history.
  if (inserted) m_bEdited = TRUE;
  return inserted;
}

void CHtmlEditFrame::SetToolBarIndeterminate(CToolBar& bar, BOOL bIndeterminate) {
  for (int i = 0; i < bar.GetCount(); ++i) {
    UINT style = bar.GetButtonStyle(i);
    if (style & TBBS_SEPARATOR) continue;
    bar.SetButtonStyle(i, bIndeterminate ? (style | TBBS_INDETERMINATE) : (style & ~TBBS_INDETERMINATE));
  }
}

void CHtmlEditFrame::EmptySourceUndo() {
  for (CMyEditView* view : {m_pPlainView, m_pWrapView}) {
    if (view && view->SendMessage(EM_CANUNDO)) view->SendMessage(EM_EMPTYUNDOBUFFER);
  }
}

// The design view's undo state, asked after every change the frame makes and now and then
// (the seller's own typing) rather than at every idle update. Once there was a step to undo,
// the seller has edited the text; a view that does not answer keeps what was known.
void CHtmlEditFrame::RefreshDesignUndo() {
  m_bDesignCanUndo = m_pDesignView && (m_pDesignView->QueryStatus(IDM_UNDO) & OLECMDF_ENABLED) != 0;
  if (m_bDesignCanUndo) m_bEdited = TRUE;
}

void CHtmlEditFrame::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kUndoTimer && m_nMode == kModeDesign) RefreshDesignUndo();
}

void CHtmlEditFrame::OnUpdateUndo(CCmdUI* pCmdUI) {
  if (m_nMode == kModeSource) pCmdUI->Enable(GetVisibleSourceView()->SendMessage(EM_CANUNDO) != 0);
  else if (m_nMode == kModeDesign) pCmdUI->Enable(m_bDesignCanUndo);
}

void CHtmlEditFrame::OnUpdateWordWrap(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nMode == kModeSource && m_nWordWrap); }

BOOL CHtmlEditFrame::RunDesignCommand(long cmdID, const HtmlCommandArg& arg) {
  if (!m_pDesignView) return FALSE;
  long status = m_pDesignView->QueryStatus(cmdID);
  if ((status & (OLECMDF_SUPPORTED | OLECMDF_ENABLED)) != (OLECMDF_SUPPORTED | OLECMDF_ENABLED)) return FALSE;
  BOOL ran = SUCCEEDED(m_pDesignView->ExecCommand(cmdID, OLECMDEXECOPT_DODEFAULT, arg));
  // Some commands (pictures, links) change the document outside its undo history.
  if (ran && cmdID != IDM_COPY) m_bEdited = TRUE;
  RefreshDesignUndo();
  return ran;
}

void CHtmlEditFrame::RunModeCommand(long designCmd, UINT sourceMessage) {
  if (m_nMode == kModeDesign) RunDesignCommand(designCmd);
  else if (m_nMode == kModeSource) GetVisibleSourceView()->SendMessage(sourceMessage);
}

void CHtmlEditFrame::OnEditorCommand(UINT nID) {
  switch (nID) {
    case kCopy: RunModeCommand(IDM_COPY, WM_COPY); break;
    case kCut: RunModeCommand(IDM_CUT, WM_CUT); break;
    case kPaste: RunModeCommand(IDM_PASTE, WM_PASTE); break;
    case kDelete: RunModeCommand(IDM_DELETE, WM_CLEAR); break;
    case kUndo: RunModeCommand(IDM_UNDO, EM_UNDO); break;
    case kFont:
      if (m_nMode == kModeDesign) RunDesignCommand(IDM_FONT);
      else if (m_nMode == kModeSource) GetVisibleSourceView()->ChooseFont();
      break;
    case kRedo: RunDesignCommand(IDM_REDO); break;
    case kImage: RunDesignCommand(IDM_IMAGE); break;
    case kLink: RunDesignCommand(IDM_HYPERLINK); break;
    case kUnlink: RunDesignCommand(IDM_UNLINK); break;
    case kHr:
    case kHrOld: RunDesignCommand(IDM_HORIZONTALLINE); break;
    case kMarquee: RunDesignCommand(IDM_MARQUEE); break;
    case kRemoveFormat: RunDesignCommand(IDM_REMOVEFORMAT); break;
    case kBold: RunDesignCommand(IDM_BOLD); break;
    case kItalic: RunDesignCommand(IDM_ITALIC); break;
    case kUnderline: RunDesignCommand(IDM_UNDERLINE); break;
    case kStrike: RunDesignCommand(IDM_STRIKETHROUGH); break;
    case kForeColor: ChooseColor(IDM_FORECOLOR); break;
    case kBackColor: ChooseColor(IDM_BACKCOLOR); break;
    case kOrderList: RunDesignCommand(IDM_ORDERLIST); break;
    case kUnorderList: RunDesignCommand(IDM_UNORDERLIST); break;
    case kOutdent: RunDesignCommand(IDM_OUTDENT); break;
    case kIndent: RunDesignCommand(IDM_INDENT); break;
    case kJustifyLeft: RunDesignCommand(IDM_JUSTIFYLEFT); break;
    case kJustifyCenter: RunDesignCommand(IDM_JUSTIFYCENTER); break;
    case kJustifyRight: RunDesignCommand(IDM_JUSTIFYRIGHT); break;
    case kLarger:
    case kSmaller:
      if (m_nMode != kModeSource) break;
      m_pPlainView->ChangeFontSize(nID == kLarger);
      m_pWrapView->ChangeFontSize(nID == kLarger);
      break;
    case kWordWrap: ToggleWordWrap(); break;
    case kFind:
    case kReplace:
      if (m_nMode == kModeSource) GetVisibleSourceView()->SendMessage(WM_COMMAND, nID);
      break;
    case kDecode: DecodeEntities(); break;
    case kWordCount: WordCount(); break;
    case kRewriteLinks: RewritePictureLinks(); break;
    default: break;
  }
}

void CHtmlEditFrame::ChooseColor(long cmdID) {
  CColorDialog dialog(RGB(0, 0, 0), 0, this);
  CString color;
  if (dialog.DoModal() == IDOK) {
    COLORREF c = dialog.GetColor();
    color.Format("%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
  }
  if (!color.IsEmpty()) RunDesignCommand(cmdID, HtmlCommandArg(color.GetString()));
}

void CHtmlEditFrame::OnSourceButton() { SwitchMode(kModeSource); }
void CHtmlEditFrame::OnEditorButton() { SwitchMode(kModeDesign); }

void CHtmlEditFrame::SwitchMode(int mode) {
  CString text;
  // A design view that does not answer keeps its text and the mode: switching would empty it.
  if (!ReadHtml(text)) return;
  const BOOL changed = IsChangedText(text);
  m_nMode = mode;
  ShowText(text);
  // The other view writes the same text its own way: unless the seller changed it already,
  // what it gives back now is the text untouched.
  if (changed) m_bEdited = TRUE;
  else KeepUntouched();
  bool design = mode == kModeDesign;
  m_wndEditBar.ShowWindow(design ? SW_SHOW : SW_HIDE);
  m_wndFormatBar.ShowWindow(design ? SW_SHOW : SW_HIDE);
  m_wndSourceBar.ShowWindow(design ? SW_HIDE : SW_SHOW);
  m_pDesignView->ShowWindow(design ? SW_SHOW : SW_HIDE);
  GetVisibleSourceView()->ShowWindow(design ? SW_HIDE : SW_SHOW);
  if (design) SetTimer(kUndoTimer, 1000);
  else KillTimer(kUndoTimer);
  RecalcLayout();
}

void CHtmlEditFrame::ToggleWordWrap() {
  if (m_nMode != kModeSource) return;
  CString text;
  GetHtml(text);
  m_nWordWrap = m_nWordWrap ? 0 : 1;
  ShowText(text);
  EmptySourceUndo();
  GetVisibleSourceView()->ShowWindow(SW_SHOW);
  (m_nWordWrap ? m_pPlainView : m_pWrapView)->ShowWindow(SW_HIDE);
}

void CHtmlEditFrame::WordCount() {
  CString text, message;
  GetHtml(text);
  message.Format("当前字数：%d\r\n提示：字数不能超过25000", text.GetLength());
  MessageBox(message, "字数统计", MB_OK);
}

void CHtmlEditFrame::DecodeEntities() {
  CString text;
  if (ReadHtml(text)) ReplaceText(HtmlEntityDecode(text).c_str());
}

void CHtmlEditFrame::RewritePictureLinks() {
  IItemEditorHost* host = GetItemEditorHost();
  CString base = host ? host->GetImageRedirectBase() : CString();
  // Without the service's address set, nothing is rewritten.
  if (base.IsEmpty()) return;
  CString text, rewritten;
  if (!ReadHtml(text)) return;
  if (host->PrefixCdnImageUrls(text, base + "/?url=", rewritten) > 0) ReplaceText(rewritten);
}

void CHtmlEditFrame::OnFontNameChange() {
  CString name;
  int selected = m_wndFontName.GetCurSel();
  if (selected >= 0) m_wndFontName.GetLBText(selected, name);
  else m_wndFontName.GetWindowText(name);
  RunDesignCommand(IDM_FONTNAME, HtmlCommandArg(name.GetString()));
}

void CHtmlEditFrame::OnFontSizeChange() {
  int selected = m_wndFontSize.GetCurSel();
  if (selected < 0) return;
  RunDesignCommand(IDM_FONTSIZE, HtmlCommandArg(7 - selected));
}

void CHtmlEditFrame::ResetList(CComboBox& list, LPCSTR caption) {
  list.ResetContent();
  int i = list.AddString(caption);
  list.SetItemData(i, static_cast<DWORD_PTR>(-1));
  list.SetCurSel(i);
}

void CHtmlEditFrame::FillList(CComboBox& list, int type) {
  list.ResetContent();
  CLocalDB* db = EditorLocalDB();
  if (!db) return;
  CString sql;
  sql.Format("select title,id from goodsdescmode where type=%d;", type);
  CppSQLite3Table rows = db->UserGetTable(sql);
  if (rows.NumRows() <= 0) return;
  int i = list.AddString(kCancelItem);
  list.SetItemData(i, static_cast<DWORD_PTR>(-1));
  int longest = 0;
  for (int row = 0; row < rows.NumRows(); ++row) {
    rows.SetRow(row);
    const char* title = rows.GetStringField(0);
    i = list.AddString(title);
    list.SetItemData(i, static_cast<DWORD_PTR>(rows.GetIntField(1)));
    longest = std::max<int>(longest, static_cast<int>(std::strlen(title)));
  }
  CClientDC dc(&list);
  TEXTMETRIC tm{};
  ::GetTextMetrics(dc.GetSafeHdc(), &tm);
  int width = tm.tmAveCharWidth * longest;
  if (width > list.GetDroppedWidth()) list.SetDroppedWidth(width);
}

BOOL CHtmlEditFrame::ChosenRow(CComboBox& list, int type, CString& value, CString& guid) {
  int selected = list.GetCurSel();
  if (selected < 0) return FALSE;
  auto id = static_cast<int>(list.GetItemData(selected));
  CLocalDB* db = EditorLocalDB();
  if (id == -1 || !db) return FALSE;
  CString sql;
  sql.Format("select value,guid from goodsdescmode where type=%d and id=%d;", type, id);
  CppSQLite3Table rows = db->UserGetTable(sql);
  if (rows.NumRows() <= 0) return FALSE;
  rows.SetRow(0);
  value = rows.GetStringField(0);
  guid = rows.GetStringField(1);
  return TRUE;
}

void CHtmlEditFrame::OnTemplateDropDown() { FillList(m_wndTemplateList, 1); }
void CHtmlEditFrame::OnPhraseDropDown() { FillList(m_wndPhraseList, 2); }
void CHtmlEditFrame::OnTemplateCloseUp() { ResetList(m_wndTemplateList, kTemplateCaption); }
void CHtmlEditFrame::OnPhraseCloseUp() { ResetList(m_wndPhraseList, kPhraseCloseCaption); }

void CHtmlEditFrame::OnTemplateSelEndOk() {
  CString value, guid;
  if (!ChosenRow(m_wndTemplateList, 1, value, guid)) return;
  CString current;
  // Merged into a text that could not be read, the template would stand alone.
  if (ReadHtml(current)) ReplaceText(MergeTemplatePhrases(current, value));
}

void CHtmlEditFrame::OnPhraseSelEndOk() {
  CString value, guid;
  if (!ChosenRow(m_wndPhraseList, 2, value, guid)) return;
  InsertHtml(MakePhraseBlock(guid, value));
}
