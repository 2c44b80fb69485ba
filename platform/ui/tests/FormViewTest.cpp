// Form views and data exchange (round trip; a non-integer refused with the framework's text,
// the control focused and the rest of the pass unchanged), and the demo frame: a splitter
// with a form view beside a scrolled view of captioned thumbnails and a nested splitter with
// a hidden row, on its own user-interface thread, filled by a worker's messages while the
// GUI thread paints, with a context menu; its destruction ends the thread. Pictures of it go
// to MERCHORA_PNG_DIR.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include <atomic>
#include <cstdlib>
#include <map>
#include <vector>

#include "platform/kernel/Kernel.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Face.h"
#include "platform/ui/FormView.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SplitterWnd.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/UiText.h"
#include "platform/ui/WinThread.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace form_view_test {

namespace {

constexpr UINT kFormId = 7700, kFrameId = 7701, kMenuId = 7702;
constexpr int kTitle = 1001, kPrice = 1002, kQuantity = 1003, kPostage = 1004, kFree = 1005, kFixed = 1006,
              kAuction = 1007;
constexpr UINT kEditCmd = 7711, kCopyCmd = 7712, kListCmd = 7713, kThumbsCmd = 7714, kByTitle = 7715,
               kByPrice = 7716, kSaveCmd = 7717;
// Both messages go to ThumbView. kAddThumb carries the thumbnail's index in wParam; kSync carries
// nothing and marks a point in the view's message queue.
constexpr UINT kAddThumb = WM_USER + 20;
constexpr UINT kSync = WM_USER + 21;

// The captions share the id -1 because nothing looks them up. WS_GROUP on kFixed starts the radio
// group that kAuction continues, and DDX_Radio numbers the buttons from there: kFixed is 0,
// kAuction is 1.
const DialogItemTemplate kFormItems[] = {
    {"Static", "宝贝标题：", -1, 8, 10, 48, 8, WS_VISIBLE, 0},
    {"Edit", "", kTitle, 60, 8, 150, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
    {"Static", "价格：", -1, 8, 28, 48, 8, WS_VISIBLE, 0},
    {"Edit", "", kPrice, 60, 26, 70, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0},
    {"Static", "数量：", -1, 8, 46, 48, 8, WS_VISIBLE, 0},
    {"Edit", "", kQuantity, 60, 44, 70, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0},
    {"Static", "运费模板：", -1, 8, 64, 48, 8, WS_VISIBLE, 0},
    {"ComboBox", "", kPostage, 60, 62, 100, 14, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 0},
    {"Button", "包邮", kFree, 60, 82, 60, 10, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0},
    {"Button", "一口价", kFixed, 60, 98, 50, 10, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0},
    {"Button", "拍卖", kAuction, 115, 98, 50, 10, WS_VISIBLE | BS_AUTORADIOBUTTON, 0},
};
// The last number is the count of kFormItems and has to change with that table.
const DialogTemplate kForm = {kFormId, WS_POPUP | WS_CAPTION | DS_SETFONT, 0, 0, 0, 220, 116, nullptr, "MS Shell Dlg", 9,
                              kFormItems, 11};
REGISTER_DIALOG_TEMPLATE(kForm);

// LoadFrame finds this string by the frame's id. The part before the line break becomes the window
// title that the demo test checks.
const StringTableEntry kStrings[] = {{kFrameId, "宝贝编辑\n编辑"}};
REGISTER_STRING_TABLE(kStrings);

// A flat list describes the nesting: MF_POPUP opens a level and MF_END closes one. The first
// MF_END ends the sort submenu, the second the outer popup, and both count towards the 11 items
// given in kMenu.
const MenuTemplateItem kMenuItems[] = {
    {MF_POPUP, 0, "缩略图"},
    {MF_STRING, kEditCmd, "编辑宝贝"},
    {MF_STRING, kCopyCmd, "复制宝贝"},
    {MF_STRING, kListCmd, "上架宝贝"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, kThumbsCmd, "显示缩略图"},
    {MF_POPUP, 0, "排序方式"},
    {MF_STRING, kByTitle, "按标题"},
    {MF_STRING, kByPrice, "按价格"},
    {MF_END, 0, nullptr},
    {MF_END, 0, nullptr},
};
const MenuTemplate kMenu = {kMenuId, kMenuItems, 11};
REGISTER_MENU_TEMPLATE(kMenu);

// The defaults agree with one another and with the tests: postageIndex 1 is the second string
// added to the combo box, which is also the text in postage, and kind 1 is the second radio
// button. The counters are atomic because the GUI thread polls them while the demo's form runs on
// another thread.
class ItemForm : public CFormView {
 public:
  ItemForm() : CFormView(kFormId) {}
  CString title = "雪纺连衣裙 夏季新款";
  double price = 129.5;
  int quantity = 30;
  CString postage = "江浙沪包邮";
  int postageIndex = 1;
  int freeShipping = 1;
  int kind = 1;
  std::atomic<int> saves{0};
  std::atomic<int> refused{0};
  std::atomic<HWND> focusAfterRefusal{nullptr};  // the focus is the form's thread's
  std::map<int, int> editChanges;  // EN_CHANGE heard, by control id

  // The combo box gets its strings before the base call, since that call writes the members to the
  // controls and a selection by text or index needs the entries to be there.
  void OnInitialUpdate() override {
    for (const char* name : {"包邮模板", "江浙沪包邮", "按重量计费"}) {
      SendDlgItemMessage(kPostage, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    CFormView::OnInitialUpdate();
  }
  // The order is part of what the tests check. A refusal at kQuantity leaves title and price
  // already exchanged and everything from kPostage on untouched. The two postage lines share one
  // combo box, so when members are written out the index comes last and decides the selection.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, kTitle, title);
    DDX_Text(pDX, kPrice, price);
    DDX_Text(pDX, kQuantity, quantity);
    DDX_CBString(pDX, kPostage, postage);
    DDX_CBIndex(pDX, kPostage, postageIndex);
    DDX_Check(pDX, kFree, freeShipping);
    DDX_Radio(pDX, kFixed, kind);
  }
  // Counts the notification and still passes it on, so that the base class goes on routing
  // commands such as kSaveCmd to the message map.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (HIWORD(wParam) == EN_CHANGE) ++editChanges[LOWORD(wParam)];
    return CFormView::OnCommand(wParam, lParam);
  }
  // UpdateData returns FALSE after the message box has been answered. The focus is stored before
  // refused is raised, because the demo test waits for refused and then reads the focus.
  void OnSave() {
    if (UpdateData(TRUE)) {
      ++saves;
      return;
    }
    focusAfterRefusal = ::GetFocus();
    ++refused;
  }
  DECLARE_DYNCREATE(ItemForm)
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(ItemForm, CFormView)
BEGIN_MESSAGE_MAP(ItemForm, CFormView)
  ON_COMMAND(kSaveCmd, OnSave)
END_MESSAGE_MAP()

LRESULT SendDlgItemMessage(HWND form, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessage(GetDlgItem(form, id), message, wParam, lParam);
}

// Returns at most 127 characters, as the buffer also holds the terminating zero. A longer text is
// cut, which the long title cases allow for.
CString Text(HWND form, int id) {
  char buffer[128] = {0};
  GetWindowText(GetDlgItem(form, id), buffer, sizeof(buffer));
  return buffer;
}

class FormViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  // The hooks capture locals of a test by reference, so none may stay installed after the test
  // returns, including when an ASSERT leaves it early.
  void TearDown() override { UiSetMessageBoxHook(nullptr); }
};

TEST_F(FormViewTest, DataExchangeRoundTripAndRefusedInteger) {
  Watchdog dog;
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(ItemForm);
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "表单", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 400), nullptr,
                            nullptr, 0, &context));
  // Makes the view run OnInitialUpdate, which fills the combo box and writes the members to the
  // controls; the checks that follow depend on it.
  frame->InitialUpdateFrame(nullptr, TRUE);
  auto* form = static_cast<ItemForm*>(frame->GetActiveView());
  ASSERT_NE(form, nullptr);
  HWND h = form->m_hWnd;
  // Members to controls.
  EXPECT_EQ(Text(h, kTitle), "雪纺连衣裙 夏季新款");
  EXPECT_EQ(Text(h, kPrice), "129.5");
  EXPECT_EQ(Text(h, kQuantity), "30");
  EXPECT_EQ(SendDlgItemMessage(h, kPostage, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendDlgItemMessage(h, kFree, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendDlgItemMessage(h, kAuction, BM_GETCHECK, 0, 0), BST_CHECKED);

  // Controls to members.
  SetDlgItemText(h, kTitle, "真丝连衣裙");
  // Blanks around the number are accepted: \" 45 \" is read as 45.
  SetDlgItemText(h, kQuantity, " 45 ");
  SendDlgItemMessage(h, kPostage, CB_SETCURSEL, 2, 0);
  // BM_SETCHECK sets one button and leaves the rest of its group alone, so the old choice is
  // cleared by hand before the new one is set.
  SendDlgItemMessage(h, kAuction, BM_SETCHECK, 0, 0);
  SendDlgItemMessage(h, kFixed, BM_SETCHECK, BST_CHECKED, 0);
  ASSERT_TRUE(form->UpdateData(TRUE));
  EXPECT_EQ(form->title, "真丝连衣裙");
  EXPECT_EQ(form->quantity, 45);
  EXPECT_EQ(form->postage, "按重量计费");
  EXPECT_EQ(form->postageIndex, 2);
  EXPECT_EQ(form->kind, 0);

  // Text where an integer belongs: the box, the focus, and nothing after it changed.
  struct Case {
    // No digits at all, digits followed by a letter, an empty field, and a number beyond the
    // 2147483647 that a 32-bit int can hold.
    const char* typed;
  } refused[] = {{"十件"}, {"12a"}, {""}, {"99999999999"}};
  for (const Case& c : refused) {
    CString shown;
    // The hook answers in place of a real box. It refers to this pass's shown, and each pass
    // installs a new hook before its own UpdateData.
    UiSetMessageBoxHook([&](HWND, const CString& text, const CString&, UINT) {
      shown = text;
      return IDOK;
    });
    SetDlgItemText(h, kTitle, "改过的标题");
    SetDlgItemText(h, kQuantity, c.typed);
    // Index 0 differs from the 2 held in postageIndex, so an exchange that ran on past the refused
    // quantity would show.
    SendDlgItemMessage(h, kPostage, CB_SETCURSEL, 0, 0);
    EXPECT_FALSE(form->UpdateData(TRUE)) << c.typed;
    EXPECT_EQ(shown, "请输入一个整数。") << c.typed;
    EXPECT_EQ(GetFocus(), GetDlgItem(h, kQuantity));
    EXPECT_EQ(form->title, "改过的标题");  // exchanged before the refusal
    EXPECT_EQ(form->quantity, 45);
    EXPECT_EQ(form->postageIndex, 2);  // after it: unchanged
  }
  // In MFC a frame and its view delete themselves when their windows are destroyed, so the frame
  // made with new has no delete here.
  frame->DestroyWindow();
}

// Members written to the controls again, as a form showing the next record does: only a
// control whose text changes is written, as Windows' framework does, so an unchanged one
// keeps its selection and its parent hears no change. A text too long for the framework's
// quick look is always written.
TEST_F(FormViewTest, DataExchangeWritesOnlyTheTextsThatChange) {
  Watchdog dog;
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(ItemForm);
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "表单", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 400), nullptr,
                            nullptr, 0, &context));
  frame->InitialUpdateFrame(nullptr, TRUE);
  auto* form = static_cast<ItemForm*>(frame->GetActiveView());
  ASSERT_NE(form, nullptr);
  HWND h = form->m_hWnd;
  // At 300 characters the title is meant to exceed the framework's quick look, and it also exceeds
  // what Text returns.
  const CString longTitle(static_cast<char>('a'), 300);
  // Each case starts from the controls as the one before left them. \"a new quantity\" repeats the
  // title already shown, so it expects no title change, and one quantity change from 30 to 31.
  struct Case {
    const char* name;
    CString title;
    int quantity;
    int titleChanges, quantityChanges;
    bool selectionKept;
  } cases[] = {
      {"the same values", "雪纺连衣裙 夏季新款", 30, 0, 0, true},
      {"a new title", "真丝连衣裙", 30, 1, 0, false},
      {"a new quantity", "真丝连衣裙", 31, 0, 1, true},
      {"a long title", longTitle, 31, 1, 0, false},
      {"the same long title", longTitle, 31, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The selection from 2 to 4 serves as a marker: writing a text to an edit control resets its
    // selection, so finding 2 and 4 again means the title was not written.
    SendDlgItemMessage(h, kTitle, EM_SETSEL, 2, 4);
    form->editChanges.clear();
    form->title = c.title;
    form->quantity = c.quantity;
    form->UpdateData(FALSE);
    // Reading an id that is not in the map yields 0, so a control that sent no EN_CHANGE compares
    // as zero changes.
    EXPECT_EQ(form->editChanges[kTitle], c.titleChanges);
    EXPECT_EQ(form->editChanges[kQuantity], c.quantityChanges);
    EXPECT_EQ(form->editChanges[kPrice], 0);
    EXPECT_EQ(Text(h, kTitle), c.title.Left(127));
    DWORD start = 0, end = 0;
    SendDlgItemMessage(h, kTitle, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start == 2 && end == 4, c.selectionKept);
  }
  // The CString form of GetWindowText has no fixed buffer, so it can confirm that all 300
  // characters arrived.
  CString full;
  CWnd::FromHandle(GetDlgItem(h, kTitle))->GetWindowText(full);
  EXPECT_EQ(full, longTitle);
  frame->DestroyWindow();
}

// --- the demo frame ---------------------------------------------------------------------------

std::atomic<int> g_thumbs{0};
// These counters are raised on the demo frame's thread and polled by the GUI thread, hence atomic.
std::atomic<int> g_edits{0};
std::atomic<int> g_syncs{0};

// A grid of captioned colour blocks, three to a row. Other threads add to it by posting kAddThumb,
// so captions is changed and drawn on the view's own thread and needs no lock.
class ThumbView : public CScrollView {
 public:
  std::vector<CString> captions;
  static constexpr int kCell = 112, kPicture = 88;
  void OnInitialUpdate() override {
    SetScrollSizes(MM_TEXT, CSize(kCell * 3, kCell));
    CScrollView::OnInitialUpdate();
  }
  // g_thumbs is raised last, so a thread that sees 14 knows the captions and scroll sizes are in
  // place. Names repeat after six while the number runs on: index 6 gives the first name again
  // with number 7.
  LRESULT OnAddThumb(WPARAM index, LPARAM) {
    static const char* const kNames[] = {"雪纺连衣裙", "真丝衬衫", "牛仔短裤", "针织开衫", "亚麻长裤", "运动外套"};
    CString caption;
    caption.Format("%s %d号", kNames[index % 6], static_cast<int>(index) + 1);
    captions.push_back(caption);
    // Rounds up to whole rows: 14 captions give (14 + 2) / 3 = 5 rows, an extent of 560 pixels.
    // That is more than a pane inside the 560 pixel high frame can show, so the test expects a
    // vertical scroll bar.
    int rows = (static_cast<int>(captions.size()) + 2) / 3;
    SetScrollSizes(MM_TEXT, CSize(kCell * 3, kCell * rows));
    Invalidate();
    ++g_thumbs;
    return 0;
  }
  void OnDraw(CDC* pDC) override {
    static const COLORREF kColours[] = {RGB(230, 120, 110), RGB(120, 170, 220), RGB(140, 200, 140),
                                        RGB(240, 200, 110), RGB(180, 150, 210), RGB(110, 190, 190)};
    for (size_t i = 0; i < captions.size(); ++i) {
      // Thumbnail 4 sits in column 1, row 1: x = 112 + 12 = 124 and y = 112 + 6 = 118. Its caption
      // spans x from 116 to 220, eight pixels wider than the block on either side and still within
      // its cell, which runs from 112 to 224.
      int x = static_cast<int>(i % 3) * kCell + 12, y = static_cast<int>(i / 3) * kCell + 6;
      pDC->FillSolidRect(x, y, kPicture, kPicture - 14, kColours[i % 6]);
      CRect text(x - 8, y + kPicture - 12, x + kPicture + 8, y + kPicture + 6);
      pDC->SetBkMode(TRANSPARENT);
      pDC->DrawText(captions[i], &text, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    }

  }
  void OnContextMenu(CWnd*, CPoint pos) {
    CMenu menu;
    menu.LoadMenu(kMenuId);
    // The frame owns the menu, so item states and the chosen command go through its routing to the
    // active view, which DemoFrame makes this one. The call lasts until the menu closes, so the
    // local CMenu lives long enough.
    menu.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pos.x, pos.y, GetParentFrame());
  }
  void OnEdit() { ++g_edits; }
  LRESULT OnSync(WPARAM, LPARAM) {
    ++g_syncs;
    return 0;
  }
  // Empty handlers still matter: the routing enables a menu item when it finds a handler for it.
  // kListCmd has none, which is why the test expects that item greyed.
  void OnCopy() {}
  void OnByTitle() {}
  void OnByPrice() {}
  void OnUpdateThumbs(CCmdUI* ui) { ui->SetCheck(1); }
  DECLARE_DYNCREATE(ThumbView)
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(ThumbView, CScrollView)
BEGIN_MESSAGE_MAP(ThumbView, CScrollView)
  ON_MESSAGE(kAddThumb, OnAddThumb)
  ON_MESSAGE(kSync, OnSync)
  ON_WM_CONTEXTMENU()
  ON_COMMAND(kEditCmd, OnEdit)
  ON_COMMAND(kCopyCmd, OnCopy)
  ON_COMMAND(kByTitle, OnByTitle)
  ON_COMMAND(kByPrice, OnByPrice)
  ON_UPDATE_COMMAND_UI(kThumbsCmd, OnUpdateThumbs)
END_MESSAGE_MAP()

class LogView : public CView {
 public:
  DECLARE_DYNCREATE(LogView)
};
IMPLEMENT_DYNCREATE(LogView, CView)

class DemoFrame : public CFrameWnd {
 public:
  // The splitters are members so that they live as long as the frame whose client area they fill.
  // The outer one puts the form on the left and the inner one on the right; the inner one stacks
  // the thumbnails above the log view.
  CXTPSplitterWnd outer;
  CXTPSplitterWnd inner;
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* context) override {
    if (!outer.CreateStatic(this, 1, 2)) return FALSE;
    if (!outer.CreateView(0, 0, RUNTIME_CLASS(ItemForm), CSize(400, 0), context)) return FALSE;
    // The outer splitter recognises its panes by child id, so the nested one must be created as
    // its child with the id of row 0, column 1. The outer splitter therefore has to exist first.
    if (!inner.CreateStatic(&outer, 2, 1, WS_CHILD | WS_VISIBLE, outer.IdFromRowCol(0, 1))) return FALSE;
    if (!inner.CreateView(0, 0, RUNTIME_CLASS(ThumbView), CSize(0, 300), context)) return FALSE;
    if (!inner.CreateView(1, 0, RUNTIME_CLASS(LogView), CSize(0, 100), context)) return FALSE;
    inner.SetSplitterStyle(XT_SPLIT_NOBORDER | XT_SPLIT_NOFULLDRAG);
    // Both rows are created before one is hidden. The hidden pane keeps its window, which the test
    // still fetches with GetPane(1, 0).
    inner.HideRow(1);
    // Commands from the frame go to the active view, so without this the context menu's choices
    // would not reach ThumbView.
    SetActiveView(static_cast<CView*>(inner.GetPane(0, 0)), FALSE);
    return TRUE;
  }
  DECLARE_DYNCREATE(DemoFrame)
};
IMPLEMENT_DYNCREATE(DemoFrame, CFrameWnd)

HANDLE g_demoReady = nullptr;
std::atomic<DemoFrame*> g_demo{nullptr};

class DemoThread : public CWinThread {
 public:
  // Runs on the new thread, so the frame and its views belong to that thread. m_pMainWnd ties the
  // thread's life to the frame: when that window is destroyed, the thread ends. The event is set
  // last, so whoever waits for it finds g_demo filled.
  BOOL InitInstance() override {
    auto* frame = new DemoFrame;
    if (!frame->LoadFrame(kFrameId, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) return FALSE;
    frame->MoveWindow(60, 60, 960, 560);
    frame->InitialUpdateFrame(nullptr, TRUE);
    m_pMainWnd = frame;
    g_demo = frame;
    SetEvent(g_demoReady);
    return TRUE;
  }
  DECLARE_DYNCREATE(DemoThread)
};
IMPLEMENT_DYNCREATE(DemoThread, CWinThread)

UINT FillThumbs(LPVOID param) {
  // Posting doesn't wait for the view, so the worker can end before the thumbnails are drawn. The
  // indexes 0 to 13 arrive in the order posted.
  for (int i = 0; i < 14; ++i) PostMessage(static_cast<HWND>(param), kAddThumb, static_cast<WPARAM>(i), 0);
  return 0;
}

// A zero timeout makes this a mere look. The demo event is manual-reset and a thread handle stays
// signalled once its thread ends, so repeated polling doesn't use up the signal.
bool Signalled(HANDLE h) { return WaitForSingleObject(h, 0) == WAIT_OBJECT_0; }

// The open message box (with a caption strip as the desktop would draw it) centred over the
// pane it is about, in the picture of the frame, for review.
void SaveBoxOver(HWND frame, HWND pane, QWidget* box, const char* name) {
  const char* dir = std::getenv("MERCHORA_PNG_DIR");
  UiRef w = UiFind(frame);
  QWidget* face = w ? w->face.data() : nullptr;
  // Pictures are optional: without a folder name or a living face for the frame, nothing is drawn
  // or written.
  if (!dir || !*dir || !face) return;
  QImage picture = face->grab().toImage();
  QImage boxPicture = box->grab().toImage();
  RECT frameRect, paneRect;
  GetWindowRect(frame, &frameRect);
  GetWindowRect(pane, &paneRect);
  int caption = GetSystemMetrics(SM_CYCAPTION);
  // Centres the box on the pane in screen coordinates, then subtracts the frame's origin to get a
  // place in the picture. With the frame at 60, a pane from 70 to 470 and a box 200 wide, x = (540
  // - 200) / 2 - 60 = 110. The vertical sum also takes off the caption, so strip and box are
  // centred together.
  int x = (paneRect.left + paneRect.right - boxPicture.width()) / 2 - frameRect.left;
  int y = (paneRect.top + paneRect.bottom - boxPicture.height() - caption) / 2 - frameRect.top;
  QPainter p(&picture);
  QRect strip(x, y, boxPicture.width(), caption);
  p.fillRect(strip, QColor(0x99, 0xB4, 0xD1));
  p.setPen(Qt::black);
  p.drawText(strip.adjusted(6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, box->windowTitle());
  p.drawImage(x, y + caption, boxPicture);
  p.setPen(QColor(0x64, 0x64, 0x64));
  // drawRect draws its outline one pixel beyond the given width and height, so both are reduced by
  // one to stay on the edge of the box.
  p.drawRect(QRect(x, y, boxPicture.width() - 1, boxPicture.height() + caption - 1));
  p.end();
  QDir().mkpath(QString::fromLocal8Bit(dir));
  picture.save(QString::fromLocal8Bit(dir) + "/" + name + ".png", "PNG");
}

TEST_F(FormViewTest, DemoFrameOnItsOwnThread) {
  Watchdog dog;
  g_demoReady = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  // Started suspended so that m_bAutoDelete is cleared before the thread can run. Otherwise the
  // object could delete itself at the thread's end, while the test still needs its handle.
  CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(DemoThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  ASSERT_NE(thread, nullptr);
  thread->m_bAutoDelete = FALSE;
  thread->ResumeThread();
  ASSERT_TRUE(UiPumpUntil([] { return Signalled(g_demoReady); }, kEventWaitMs));
  DemoFrame* frame = g_demo;
  // The handles are copied now because the frame and view objects go when the frame closes, and
  // the last checks still ask about its window.
  HWND frameHwnd = frame->m_hWnd;
  auto* thumbs = static_cast<ThumbView*>(frame->inner.GetPane(0, 0));
  HWND thumbsHwnd = thumbs->m_hWnd;
  HWND formHwnd = frame->outer.GetPane(0, 0)->m_hWnd;

  // A worker fills the view with posted messages while this thread paints.
  CWinThread* worker = AfxBeginThread(FillThumbs, thumbsHwnd);
  ASSERT_NE(worker, nullptr);
  ASSERT_TRUE(UiPumpUntil([] { return g_thumbs == 14; }, kEventWaitMs));
  // Posted after the paints the additions asked for: once it is handled, they are done.
  PostMessage(thumbsHwnd, kSync, 0, 0);
  ASSERT_TRUE(UiPumpUntil([] { return g_syncs == 1; }, kEventWaitMs));
  EXPECT_TRUE(GetWindowLongPtr(thumbsHwnd, GWL_STYLE) & WS_VSCROLL);
  EXPECT_FALSE(IsWindowVisible(frame->inner.GetPane(1, 0)->m_hWnd));
  char title[64] = {0};
  GetWindowText(frameHwnd, title, sizeof(title));
  EXPECT_STREQ(title, "宝贝编辑");
  UiTestSavePng(frameHwnd, "demo_frame_splitter_form_thumbnails");

  // The context menu: greyed and checked items as the routing decided, a pick reaches the view.
  std::atomic<bool> statesRight{false};
  // The hook stands in for the person's choice: it looks at the item states, and the id it returns
  // counts as the item picked.
  UiSetPopupMenuHook([&](HMENU menu, HWND) -> UINT {
    statesRight = (GetMenuState(menu, kListCmd, MF_BYCOMMAND) & MF_GRAYED) &&
                  (GetMenuState(menu, kThumbsCmd, MF_BYCOMMAND) & MF_CHECKED) &&
                  !(GetMenuState(menu, kEditCmd, MF_BYCOMMAND) & MF_GRAYED);
    UiTestSaveOpenMenuPng("demo_context_menu", 5);
    return kEditCmd;
  });
  UiTestRightClick(thumbsHwnd, POINT{60, 60});
  ASSERT_TRUE(UiPumpUntil([] { return g_edits == 1; }, kEventWaitMs));
  UiSetPopupMenuHook(nullptr);
  EXPECT_TRUE(statesRight);

  // A quantity that is no integer: the box over the form, for the seller to read.
  SetDlgItemText(formHwnd, kQuantity, "十件");
  bool boxSeen = false;
  QTimer poll;
  // The timer runs on this thread while it pumps, and that is how the box gets answered while the
  // form's thread is held in it. Ticks before the box appears do nothing.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = UiTestShownBox();
    if (!box) return;
    boxSeen = box->text() == UiQString("请输入一个整数。");
    SaveBoxOver(frameHwnd, formHwnd, box, "demo_integer_box_over_form");
    box->buttons().first()->click();
  });
  poll.start(20);
  auto* form = static_cast<ItemForm*>(frame->outer.GetPane(0, 0));
  // Posted rather than sent, because OnSave doesn't return until the box is answered, and this
  // thread has to keep pumping to answer it. A high word of 0 marks kSaveCmd as a menu command.
  PostMessage(formHwnd, WM_COMMAND, kSaveCmd, 0);
  ASSERT_TRUE(UiPumpUntil([&] { return form->refused == 1; }, kEventWaitMs));
  poll.stop();
  EXPECT_TRUE(boxSeen);
  EXPECT_EQ(form->focusAfterRefusal.load(), GetDlgItem(formHwnd, kQuantity));

  // Closing the frame ends its thread.
  PostMessage(frameHwnd, WM_CLOSE, 0, 0);
  // Waits for the thread itself and not just the window, because the thread object may be deleted
  // only when its thread has ended. With m_bAutoDelete off, that delete falls to the test.
  ASSERT_TRUE(UiPumpUntil([&] { return Signalled(thread->m_hThread); }, kEventWaitMs));
  EXPECT_FALSE(IsWindow(frameHwnd));
  delete thread;
  CloseHandle(g_demoReady);
}

}  // namespace

}  // namespace form_view_test
