// The edit view as the description editor's source view uses it: margins, the text limit
// (also against typing), Windows' one-step undo (typing, undoable replacements, a new text
// emptying it), the clipboard messages, the first visible line, find and replace, and the
// colour and font dialogs answered as a person would.
#include <gtest/gtest.h>

#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>

#include "platform/shell/Clipboard.h"
#include "platform/shell/GlobalMemory.h"
#include "platform/ui/EditView.h"
#include "platform/ui/Face.h"
#include "platform/ui/FontDialog.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/UiText.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace edit_view_test {

namespace {

class EditViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "edit view", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 400)));
    view = new CEditView;  // deletes itself with its window
    ASSERT_TRUE(view->Create(nullptr, nullptr, CEditView::dwStyleDefault, CRect(0, 0, 480, 300), frame, 0xE901));
  }
  void TearDown() override {
    UiSetModalDialogHook(nullptr);
    frame->DestroyWindow();
  }
  CString Text() const {
    CString text;
    view->GetWindowText(text);
    return text;
  }
  // Typing as the person does: into the face, which reports back.
  void Type(LPCSTR gbk) {
    QString text = UiQString(gbk);
    UiRef w = UiFind(view->m_hWnd);
    UiGuiWait([&] {
      auto* e = qobject_cast<QPlainTextEdit*>(w->face.data());
      ASSERT_NE(e, nullptr);
      e->moveCursor(QTextCursor::End);
      e->insertPlainText(text);
    });
    UiPumpFor(50);
  }
  CFrameWnd* frame = nullptr;
  CEditView* view = nullptr;
};

TEST_F(EditViewTest, MarginsAndTextLimitAlsoAgainstTyping) {
  Watchdog dog;
  view->SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(30, 0));
  EXPECT_EQ(view->SendMessage(EM_GETMARGINS), MAKELONG(30, 0));
  view->SendMessage(EM_LIMITTEXT, 10);
  EXPECT_EQ(view->SendMessage(EM_GETLIMITTEXT), 10);
  view->SetWindowText("12345678");
  Type("abcd");
  EXPECT_EQ(Text(), CString("12345678ab"));
  // A replacement is cut at the limit as well.
  view->SendMessage(EM_SETSEL, 0, 2);
  view->SendMessage(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("xyz"));
  EXPECT_EQ(Text(), CString("xy345678ab"));
}

TEST_F(EditViewTest, OneStepUndoForTypingAndUndoableReplacements) {
  Watchdog dog;
  view->SetWindowText("连衣裙");
  EXPECT_FALSE(view->SendMessage(EM_CANUNDO));  // a new text empties the undo buffer
  Type("夏");
  Type("季");
  ASSERT_TRUE(view->SendMessage(EM_CANUNDO));
  view->SendMessage(EM_UNDO);
  EXPECT_EQ(Text(), CString("连衣裙"));  // the typing was one step
  view->SendMessage(EM_UNDO);
  EXPECT_EQ(Text(), CString("连衣裙夏季"));  // undoing again redoes
  view->SendMessage(EM_SETSEL, 0, 0);
  view->SendMessage(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("新款"));
  EXPECT_EQ(Text(), CString("新款连衣裙夏季"));
  view->SendMessage(EM_UNDO);
  EXPECT_EQ(Text(), CString("连衣裙夏季"));
  view->SendMessage(EM_EMPTYUNDOBUFFER);
  EXPECT_FALSE(view->SendMessage(EM_UNDO));
  view->SendMessage(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("x"));  // not undoable
  EXPECT_FALSE(view->SendMessage(EM_CANUNDO));
}

TEST_F(EditViewTest, ClipboardMessagesAndFirstVisibleLine) {
  Watchdog dog;
  view->SetWindowText("<p>宝贝</p>\r\n<p>描述</p>");
  view->SendMessage(EM_SETSEL, 0, 9);  // selections count UTF-16 units and "\n" line ends
  view->SendMessage(WM_CUT);
  EXPECT_EQ(Text(), CString("\r\n<p>描述</p>"));
  view->SendMessage(EM_SETSEL, 1, 1);
  view->SendMessage(WM_PASTE);
  EXPECT_EQ(Text(), CString("\r\n<p>宝贝</p><p>描述</p>"));
  view->SendMessage(EM_SETSEL, 0, 1);
  view->SendMessage(WM_CLEAR);
  view->SendMessage(EM_SETSEL, 0, 3);
  view->SendMessage(WM_COPY);
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE block = GetClipboardData(CF_TEXT);
  EXPECT_STREQ(block ? static_cast<const char*>(GlobalLock(block)) : "", "<p>");
  CloseClipboard();

  CString lines;
  for (int i = 1; i <= 100; ++i) lines.AppendFormat("%d\r\n", i);
  view->SetWindowText(lines);
  EXPECT_EQ(view->SendMessage(EM_GETLINECOUNT), 101);
  EXPECT_EQ(view->SendMessage(EM_GETFIRSTVISIBLELINE), 0);
  view->SendMessage(EM_LINESCROLL, 0, 40);
  EXPECT_EQ(view->SendMessage(EM_GETFIRSTVISIBLELINE), 40);
  // The face follows.
  UiRef w = UiFind(view->m_hWnd);
  int shown = -1;
  EXPECT_TRUE(UiPumpUntil([&] {
    UiGuiWait([&] { shown = qobject_cast<QPlainTextEdit*>(w->face.data())->verticalScrollBar()->value(); });
    return shown == 40;
  }, kEventWaitMs)) << shown;
}

TEST_F(EditViewTest, FindAndReplaceDialogs) {
  Watchdog dog;
  view->SetWindowText("Red dress\r\nred shoes\r\nblue");
  view->SendMessage(WM_COMMAND, ID_EDIT_FIND);
  CFindReplaceDialog* find = view->GetFindReplaceDialog();
  ASSERT_NE(find, nullptr);
  EXPECT_TRUE(find->IsFindOnly());
  UiPumpFor(150);  // the faces painted
  UiTestSavePng(find->m_hWnd, "edit_view_find");
  find->SetDlgItemText(CFindReplaceDialog::kFindWhat, "red");
  find->SendMessage(WM_COMMAND, IDOK);
  DWORD start = 0, end = 0;
  view->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);  // any case
  find->CheckDlgButton(CFindReplaceDialog::kMatchCase, BST_CHECKED);
  find->SendMessage(WM_COMMAND, IDOK);
  view->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 10u);  // the next line (one unit per line end)
  view->SendMessage(WM_COMMAND, ID_EDIT_REPLACE);
  CFindReplaceDialog* replace = view->GetFindReplaceDialog();
  ASSERT_NE(replace, nullptr);
  EXPECT_FALSE(replace->IsFindOnly());
  UiPumpFor(150);  // the faces painted
  UiTestSavePng(replace->m_hWnd, "edit_view_replace");
  EXPECT_EQ(view->ReplaceAll("RED", "绿", FALSE), 2);
  EXPECT_EQ(Text(), CString("绿 dress\r\n绿 shoes\r\nblue"));
  view->SendMessage(EM_UNDO);
  EXPECT_EQ(Text(), CString("Red dress\r\nred shoes\r\nblue"));
  replace->SendMessage(WM_COMMAND, IDCANCEL);
  EXPECT_EQ(view->GetFindReplaceDialog(), nullptr);
}

TEST_F(EditViewTest, ColourAndFontDialogsAnsweredAsAPersonWould) {
  Watchdog dog;
  UiSetModalDialogHook([](CDialog* dialog) {
    UiPumpFor(150);  // the faces painted
    UiTestSavePng(dialog->m_hWnd, "color_dialog");
    dialog->SetDlgItemInt(CColorDialog::kRed, 255);
    dialog->SetDlgItemInt(CColorDialog::kGreen, 0);
    dialog->SetDlgItemInt(CColorDialog::kBlue, 0);
    dialog->SendMessage(WM_COMMAND, IDOK);
  });
  CColorDialog color(RGB(0, 0, 0), 0, frame);
  ASSERT_EQ(color.DoModal(), IDOK);
  EXPECT_EQ(color.GetColor(), RGB(255, 0, 0));

  CString firstFamily;
  EnumFontFamilies(nullptr, nullptr, [](const LOGFONT* lf, const TEXTMETRIC*, DWORD, LPARAM out) {
    *reinterpret_cast<CString*>(out) = lf->lfFaceName;
    return 0;  // stops at the first
  }, reinterpret_cast<LPARAM>(&firstFamily));
  ASSERT_FALSE(firstFamily.IsEmpty());
  UiSetModalDialogHook([&](CDialog* dialog) {
    UiPumpFor(150);  // the faces painted
    UiTestSavePng(dialog->m_hWnd, "font_dialog");
    dialog->SetDlgItemText(CFontDialog::kFace, firstFamily);
    dialog->SendDlgItemMessage(CFontDialog::kStyle, CB_SETCURSEL, 2);  // bold
    dialog->SetDlgItemText(CFontDialog::kSize, "14");
    dialog->CheckDlgButton(CFontDialog::kUnderline, BST_CHECKED);
    dialog->SendMessage(WM_COMMAND, IDOK);
  });
  LOGFONT lf{};
  lf.lfHeight = -12;
  CFontDialog font(&lf, CF_EFFECTS | CF_SCREENFONTS, nullptr, frame);
  ASSERT_EQ(font.DoModal(), IDOK);
  EXPECT_EQ(font.GetFaceName(), firstFamily);
  EXPECT_TRUE(font.IsBold());
  EXPECT_TRUE(font.IsUnderline());
  EXPECT_EQ(font.GetSize(), 140);
  UiSetModalDialogHook([](CDialog* dialog) { dialog->SendMessage(WM_COMMAND, IDCANCEL); });
  CFontDialog cancelled(&lf, CF_EFFECTS | CF_SCREENFONTS, nullptr, frame);
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
}

}  // namespace

}  // namespace edit_view_test
