// A Chinese item dialog with this layer's newer controls together, for review as a picture:
// toolkit tabs (基本信息, 宝贝描述, 商品属性) whose pages are windows, date pickers, a
// hyperlink, a flat icon button, radios, a sorted combo box and the rich-edit log.
#include <gtest/gtest.h>

#include <QtWidgets/QTabBar>

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DateTimeCtrl.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Face.h"
#include "platform/ui/HyperLink.h"
#include "platform/ui/RichEditCtrl.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"

namespace demo_dialog_test {

namespace {

const DialogItemTemplate kItems[] = {
    {"Button", "保存", IDOK, 236, 226, 50, 14, BS_DEFPUSHBUTTON | WS_VISIBLE | WS_TABSTOP, 0},
    {"Button", "取消", IDCANCEL, 290, 226, 50, 14, BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP, 0},
};
const DialogTemplate kTemplate = {9101, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0,
                                  0, 0, 346, 246, "编辑宝贝", "MS Shell Dlg", 9, kItems, 2};
REGISTER_DIALOG_TEMPLATE(kTemplate);

class ItemDialog : public CDialog {
 public:
  ItemDialog() : CDialog(9101) {}
  CXTPTabControl tabs;
  CWnd pages[3];
  CEdit title;
  CDateTimeCtrl listDate, listTime;
  CButton postage[3];
  CComboBox templates;
  CXTPHyperLink link;
  CXTPButton center;
  CRichEditCtrl log;
  CEdit desc;

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    CFont* font = GetFont();
    CRect client;
    GetClientRect(&client);
    tabs.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CRect(6, 6, client.right - 6, 300), this, 21044);
    tabs.SetAppearance(xtpTabAppearanceVisualStudio2005);
    tabs.SetColor(xtpTabColorOffice2003);
    LPCSTR page = AfxRegisterWndClass(0, nullptr, GetSysColorBrush(COLOR_WINDOW));
    const char* captions[] = {"基本信息", "宝贝描述", "商品属性"};
    for (int i = 0; i < 3; ++i) {
      pages[i].Create(page, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 10, 10), &tabs, 8997 + i);
      tabs.InsertItem(i, captions[i], pages[i].m_hWnd);
    }
    CWnd* base = &pages[0];
    Label(base, "宝贝标题：", 10, 14);
    title.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(90, 10, 480, 34), base, 1001);
    Label(base, "上架时间：", 10, 50);
    listDate.Create(WS_CHILD | WS_VISIBLE | DTS_LONGDATEFORMAT, CRect(90, 46, 260, 70), base, 1002);
    listTime.Create(WS_CHILD | WS_VISIBLE | DTS_TIMEFORMAT, CRect(270, 46, 380, 70), base, 1003);
    Label(base, "运费承担：", 10, 86);
    const char* who[] = {"卖家承担", "买家承担", "使用运费模板"};
    for (int i = 0; i < 3; ++i) {
      postage[i].Create(who[i], WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | (i ? 0 : WS_GROUP),
                        CRect(90 + 110 * i, 82, 196 + 110 * i, 104), base, 1010 + i);
    }
    Label(base, "运费模板：", 10, 122);
    templates.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, CRect(90, 118, 300, 260), base, 1038);
    for (const char* t : {"江浙沪包邮", "偏远地区不包邮", "EMS模板", "全国包邮"}) templates.AddString(t);
    center.Create("居中", WS_CHILD | WS_VISIBLE, CRect(310, 116, 400, 142), base, 8996);
    center.SetFlatStyle(TRUE);
    center.SetTextAlignment(BS_CENTER | BS_VCENTER);
    HICON icon = CreateSolidIcon(16, 16, RGB(30, 120, 220));
    center.SetIcon(CSize(16, 16), icon);
    DestroyIcon(icon);
    link.Create("软件网址 https://merchora.example/", WS_CHILD | WS_VISIBLE, CRect(90, 156, 400, 176), base, 1645);
    link.SetURL("https://merchora.example/");
    link.SetTipText("Zarvik网店管理软件网址");
    desc.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE, CRect(10, 10, 480, 200), &pages[1], 1101);
    desc.SetWindowText("<p>纯棉短袖T恤，夏季新款。</p>");
    log.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_AUTOVSCROLL, CRect(6, 306, client.right - 6, 464), this, 1000);
    for (CWnd* w : {static_cast<CWnd*>(&tabs), static_cast<CWnd*>(&title), static_cast<CWnd*>(&templates),
                    static_cast<CWnd*>(&link), static_cast<CWnd*>(&center), static_cast<CWnd*>(&log)}) {
      w->SetFont(font);
    }
    for (CButton& b : postage) b.SetFont(font);
    return TRUE;
  }
  void Label(CWnd* parent, const char* text, int x, int y) {
    auto* label = new CStatic;
    labels.emplace_back(label);
    label->Create(text, WS_CHILD | WS_VISIBLE, CRect(x, y, x + 80, y + 20), parent);
    label->SetFont(GetFont());
  }
  std::vector<std::unique_ptr<CStatic>> labels;
};

void Append(CRichEditCtrl& log, LPCSTR line) {
  long end = log.GetTextLength();
  log.SetSel(end, end);
  log.ReplaceSel(line);
}

TEST(DemoDialog, ItemDialogWithTabsPickersLinkButtonAndLog) {
  Watchdog dog;
  UiTestInitialize();
  ItemDialog dialog;
  ASSERT_TRUE(dialog.Create(9101));
  dialog.ShowWindow(SW_SHOW);
  dialog.pages[0].SetDlgItemText(1001, "纯棉短袖T恤 夏季新款 男装");
  dialog.pages[0].CheckRadioButton(1010, 1012, 1012);
  SYSTEMTIME t{2026, 12, 0, 14, 9, 30, 0, 0};
  dialog.listDate.SetTime(&t);
  dialog.listTime.SetTime(&t);
  dialog.templates.SelectString(-1, "江浙沪");
  Append(dialog.log, "[09:30:01] 开始上传宝贝\r\n");
  Append(dialog.log, "[09:30:02] 上传图片：3 张\r\n");
  Append(dialog.log, "[09:30:04] 发布成功：纯棉短袖T恤");

  EXPECT_EQ(dialog.pages[0].GetCheckedRadioButton(1010, 1012), 1012);
  CString chosen;
  dialog.templates.GetWindowText(chosen);
  EXPECT_EQ(chosen, CString("江浙沪包邮"));
  CString text;
  dialog.templates.GetLBText(0, text);
  EXPECT_EQ(text, CString("EMS模板"));  // sorted
  EXPECT_TRUE(dialog.pages[0].IsWindowVisible());
  EXPECT_FALSE(dialog.pages[1].IsWindowVisible());
  UiFlushFaceCalls();
  QTabBar* bar = UiFind(dialog.tabs.m_hWnd)->face->findChild<QTabBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->tabText(2), QStringLiteral("商品属性"));
  EXPECT_TRUE(UiFind(dialog.link.m_hWnd)->face->font().underline());  // after the dialog's font
  UiTestSavePng(dialog.m_hWnd, "demo_item_dialog");

  dialog.tabs.SetCurSel(1);
  EXPECT_TRUE(dialog.pages[1].IsWindowVisible());
  EXPECT_FALSE(dialog.pages[0].IsWindowVisible());
  UiTestSavePng(dialog.m_hWnd, "demo_item_dialog_description");
  dialog.DestroyWindow();
}

}  // namespace

}  // namespace demo_dialog_test
