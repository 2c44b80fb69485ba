// Buttons as a seller clicks them: automatic kinds change their check, the others only tell
// the parent; automatic radios clear the rest of their WS_GROUP run. The toolkit's hyperlink
// opens its address, its button shows a flat face with a 16 x 16 icon. The dialog item
// helpers read and write texts, integers and checks by id.
#include <gtest/gtest.h>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/shell/ShellExecute.h"
#include "platform/ui/Button.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Face.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/HyperLink.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace buttons_test {

namespace {

class Host : public CFrameWnd {
 public:
  std::vector<int> clicked;  // ids of BN_CLICKED in order
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (lParam && HIWORD(wParam) == BN_CLICKED) {
      clicked.push_back(LOWORD(wParam));
      return TRUE;
    }
    return CFrameWnd::OnCommand(wParam, lParam);
  }
  void PostNcDestroy() override {}
};

class ButtonsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    ASSERT_TRUE(host.Create(nullptr, "按钮", WS_OVERLAPPEDWINDOW, CRect(0, 0, 520, 360)));
    host.ShowWindow(SW_SHOW);
  }
  void TearDown() override { host.DestroyWindow(); }
  // A click as the seller gives it, and the parent's notice of it.
  void ClickAndWait(CWnd& button) {
    size_t before = host.clicked.size();
    UiTestClick(button.m_hWnd, POINT{6, 10});
    ASSERT_TRUE(UiPumpUntil([&] { return host.clicked.size() == before + 1; }, kEventWaitMs));
  }
  Host host;
};

int FaceCheck(HWND hwnd) {
  UiFlushFaceCalls();
  auto* b = qobject_cast<QAbstractButton*>(UiFind(hwnd)->face.data());
  return b && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

TEST_F(ButtonsTest, AClickChangesOnlyAutomaticButtonsAndAlwaysNotifies) {
  Watchdog dog;
  struct Case {
    DWORD type;
    int before, after;
  };
  const Case cases[] = {
      {BS_CHECKBOX, BST_UNCHECKED, BST_UNCHECKED},       {BS_CHECKBOX, BST_CHECKED, BST_CHECKED},
      {BS_AUTOCHECKBOX, BST_UNCHECKED, BST_CHECKED},     {BS_AUTOCHECKBOX, BST_CHECKED, BST_UNCHECKED},
      {BS_3STATE, BST_INDETERMINATE, BST_INDETERMINATE}, {BS_AUTO3STATE, BST_CHECKED, BST_INDETERMINATE},
      {BS_AUTO3STATE, BST_INDETERMINATE, BST_UNCHECKED}, {BS_RADIOBUTTON, BST_UNCHECKED, BST_UNCHECKED},
      {BS_AUTORADIOBUTTON, BST_UNCHECKED, BST_CHECKED},  {BS_AUTORADIOBUTTON, BST_CHECKED, BST_CHECKED},
  };
  int id = 100;
  for (const Case& c : cases) {
    CButton b;
    ASSERT_TRUE(b.Create("包邮", WS_CHILD | WS_VISIBLE | WS_GROUP | c.type, CRect(10, 10, 200, 30), &host, ++id));
    b.SetCheck(c.before);
    ClickAndWait(b);
    EXPECT_EQ(host.clicked.back(), id);
    EXPECT_EQ(b.GetCheck(), c.after) << "style " << c.type << " from " << c.before;
    if (c.after != BST_INDETERMINATE) EXPECT_EQ(FaceCheck(b.m_hWnd), c.after) << "style " << c.type;
    b.DestroyWindow();
  }
}

TEST_F(ButtonsTest, AutomaticRadiosAreExclusiveWithinTheirGroupRun) {
  Watchdog dog;
  // 运费: 卖家承担 / 买家承担 / 使用模板, then a check box, then 发布: 立即 / 放入仓库.
  struct Item {
    const char* text;
    DWORD style;
  };
  const Item items[] = {{"卖家承担", BS_AUTORADIOBUTTON | WS_GROUP}, {"买家承担", BS_AUTORADIOBUTTON},
                        {"使用模板", BS_RADIOBUTTON},                {"橱窗推荐", BS_AUTOCHECKBOX},
                        {"立即发布", BS_AUTORADIOBUTTON | WS_GROUP}, {"放入仓库", BS_AUTORADIOBUTTON}};
  CButton b[6];
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(b[i].Create(items[i].text, WS_CHILD | WS_VISIBLE | items[i].style, CRect(10, 10 + 26 * i, 200, 32 + 26 * i),
                            &host, 200 + i));
  }
  b[0].SetCheck(BST_CHECKED);
  b[2].SetCheck(BST_CHECKED);  // set by the program, cleared by the group all the same
  b[3].SetCheck(BST_CHECKED);
  b[4].SetCheck(BST_CHECKED);
  ClickAndWait(b[1]);
  std::vector<int> checks;
  for (CButton& button : b) checks.push_back(button.GetCheck());
  EXPECT_EQ(checks, (std::vector<int>{0, 1, 0, 1, 1, 0}));
  EXPECT_EQ(FaceCheck(b[0].m_hWnd), BST_UNCHECKED);
  // BM_CLICK is a click too.
  b[5].SendMessage(BM_CLICK);
  checks.clear();
  for (CButton& button : b) checks.push_back(button.GetCheck());
  EXPECT_EQ(checks, (std::vector<int>{0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(host.clicked, (std::vector<int>{201, 205}));
}

// The opener stands in for the desktop's: it writes what it was given into a pipe.
class Opener {
 public:
  Opener() {
    dir_ = "/tmp/merchora-link-" + std::to_string(getpid());
    mkdir(dir_.c_str(), 0700);
    fifo_ = dir_ + "/opened.fifo";
    script_ = dir_ + "/opener.sh";
    mkfifo(fifo_.c_str(), 0600);
    FILE* f = fopen(script_.c_str(), "w");
    fprintf(f, "#!/bin/sh\necho \"$1\" > '%s'\n", fifo_.c_str());
    fclose(f);
    chmod(script_.c_str(), 0700);
    fd_ = open(fifo_.c_str(), O_RDONLY | O_NONBLOCK);
    SetShellOpenProgram(script_.c_str());
  }
  ~Opener() {
    SetShellOpenProgram(nullptr);
    close(fd_);
    unlink(fifo_.c_str());
    unlink(script_.c_str());
    rmdir(dir_.c_str());
  }
  // The line the opener wrote; the caller's loop runs meanwhile (the click is a message to
  // handle).
  std::string Opened() {
    std::string line;
    UiPumpUntil([&] {
      char buf[256];
      ssize_t n = read(fd_, buf, sizeof(buf));
      if (n > 0) line.append(buf, static_cast<size_t>(n));
      return line.find('\n') != std::string::npos;
    }, kEventWaitMs);
    return line;
  }

 private:
  std::string dir_, fifo_, script_;
  int fd_ = -1;
};

TEST_F(ButtonsTest, HyperLinkOpensItsAddressAndShowsItsTip) {
  Watchdog dog;
  CStatic text;
  ASSERT_TRUE(text.Create("软件下载地址", WS_CHILD | WS_VISIBLE, CRect(10, 10, 300, 30), &host, 1645));
  CXTPHyperLink link;
  ASSERT_TRUE(link.SubclassDlgItem(1645, &host));
  link.SetWindowText("软件网址 https://merchora.example/");
  link.SetURL("https://merchora.example/");
  link.SetTipText("Zarvik网店管理软件网址");
  EXPECT_TRUE(link.GetStyle() & SS_NOTIFY);
  UiFlushFaceCalls();
  auto* label = qobject_cast<QLabel*>(UiFind(link.m_hWnd)->face.data());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->toolTip(), QStringLiteral("Zarvik网店管理软件网址"));
  EXPECT_TRUE(label->font().underline());

  Opener opener;
  link.SetURL("https://merchora.example/help?a=1&b=2");  // changed at run time
  UiTestClick(link.m_hWnd, POINT{10, 8});
  EXPECT_EQ(opener.Opened(), "https://merchora.example/help?a=1&b=2\n");
}

TEST_F(ButtonsTest, ToolkitButtonIsFlatWithASmallIconAndCentredText) {
  Watchdog dog;
  CXTPButton center;
  ASSERT_TRUE(center.Create("居中", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 34), &host, 8996));
  center.SetFlatStyle(TRUE);
  center.SetTextAlignment(BS_CENTER | BS_VCENTER);
  HICON big = CreateSolidIcon(32, 32, RGB(0, 128, 255));
  ASSERT_TRUE(center.SetIcon(CSize(16, 16), big));
  DestroyIcon(big);  // the button keeps its own copy
  EXPECT_TRUE(center.GetFlatStyle());
  EXPECT_EQ(center.GetTextAlignment(), static_cast<DWORD>(BS_CENTER | BS_VCENTER));
  EXPECT_NE(center.GetIcon(), nullptr);
  UiFlushFaceCalls();
  auto* face = qobject_cast<QPushButton*>(UiFind(center.m_hWnd)->face.data());
  ASSERT_NE(face, nullptr);
  EXPECT_TRUE(face->isFlat());
  EXPECT_EQ(face->iconSize(), QSize(16, 16));
  EXPECT_FALSE(face->icon().isNull());
  CButton plain;
  ASSERT_TRUE(plain.Create("保存", WS_CHILD | WS_VISIBLE | BS_FLAT, CRect(120, 10, 200, 34), &host, 1));
  UiFlushFaceCalls();
  EXPECT_TRUE(qobject_cast<QPushButton*>(UiFind(plain.m_hWnd)->face.data())->isFlat());
  ClickAndWait(center);
  EXPECT_EQ(host.clicked.back(), 8996);
}

TEST_F(ButtonsTest, DialogItemHelpers) {
  Watchdog dog;
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 34), &host, 1528));
  struct Case {
    const char* text;
    BOOL isSigned;
    UINT value;
    BOOL translated;
  };
  const Case cases[] = {
      {" 45 ", TRUE, 45, TRUE},           {"-3", TRUE, static_cast<UINT>(-3), TRUE},
      {"-3", FALSE, 0, FALSE},            {"12件", TRUE, 0, FALSE},
      {"", TRUE, 0, FALSE},               {"4294967295", FALSE, 4294967295u, TRUE},
      {"4294967296", FALSE, 0, FALSE},    {"2147483648", TRUE, 0, FALSE},
      {"-2147483648", TRUE, 0x80000000u, TRUE}, {"99999999999999999999999", FALSE, 0, FALSE},
  };
  for (const Case& c : cases) {
    host.SetDlgItemText(1528, c.text);
    BOOL translated = -1;
    EXPECT_EQ(host.GetDlgItemInt(1528, &translated, c.isSigned), c.value) << c.text;
    EXPECT_EQ(translated, c.translated) << c.text;
  }
  host.SetDlgItemInt(1528, static_cast<UINT>(-15), TRUE);
  CString text;
  EXPECT_EQ(host.GetDlgItemText(1528, text), 3);
  EXPECT_EQ(text, CString("-15"));
  host.SetDlgItemInt(1528, 4000000000u, FALSE);
  char buffer[8] = {};
  EXPECT_EQ(host.GetDlgItemText(1528, buffer, sizeof(buffer)), 7);  // cut to the buffer
  EXPECT_STREQ(buffer, "4000000");
  EXPECT_EQ(host.GetDlgItemText(9999, text), 0);  // no such control

  CButton radios[3];
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(radios[i].Create("档位", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | (i ? 0 : WS_GROUP),
                                 CRect(10, 40 + 24 * i, 200, 62 + 24 * i), &host, 32796 + i));
  }
  EXPECT_EQ(host.GetCheckedRadioButton(32796, 32798), 0);
  host.CheckRadioButton(32796, 32798, 32797);
  EXPECT_EQ(host.GetCheckedRadioButton(32796, 32798), 32797);
  EXPECT_EQ(host.IsDlgButtonChecked(32796), 0u);
  host.CheckDlgButton(32798, BST_CHECKED);
  EXPECT_EQ(host.IsDlgButtonChecked(32798), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(host.GetCheckedRadioButton(32796, 32798), 32797);  // the first checked one
  EXPECT_TRUE(host.clicked.empty());                           // none of this is a click
}

}  // namespace

}  // namespace buttons_test
