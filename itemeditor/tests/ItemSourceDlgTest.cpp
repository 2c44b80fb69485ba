// The upstream-source dialog driven by messages: an online item read into the fields, the
// read's failures, OK refused with each mode's text, and the typed mode keeping what a read
// filled.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "itemeditor/ItemEditorHost.h"
#include "itemeditor/ItemSourceDlg.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "schema/SchemaReader.h"

namespace item_source_dlg_test {

namespace {

// Item 123 costs 12.5, item 456 has no price field, any other item cannot be read.
class SourceHost : public IItemEditorHost {
 public:
  // The id is logged before it is looked up, so reads that fail show up in the list as well.
  // Returning nullptr is how this host reports an item that cannot be read.
  std::map<std::string, TopSchema::CField*>* GetEditSchemaFieldMap(const char* itemId) override {
    read.push_back(itemId);
    std::string schema;
    if (std::string(itemId) == "123")
      schema = "<itemRule><field id=\"price\" name=\"p\" type=\"input\"><value>12.5</value></field></itemRule>";
    else if (std::string(itemId) == "456")
      schema = "<itemRule><field id=\"title\" name=\"t\" type=\"input\"><value>dress</value></field></itemRule>";
    else
      return nullptr;
    return TopSchema::CSchemaReader::ReadXmlForMap(schema.c_str(), long(schema.size()), 1);
  }
  CString EditorShopId() const override { return "57300123"; }
  CString EditorSellerType() const override { return sellerType; }
  CString EditorItemPageBase() const override { return "https://item.example.com"; }

  std::vector<std::string> read;
  // Set before the dialog runs: the tests see "C" shown as 淘宝 and "B" as 天猫 in the type field.
  CString sellerType = "C";
};

CString Text(CWnd* d, int id) {
  CString text;
  d->GetDlgItemText(id, text);
  return text;
}

// SendMessage returns only after the dialog has handled the command, message boxes included, so
// the next line can check the result. Only the notification is sent, so a radio button's check
// does not move by itself.
void Click(CWnd* d, int id) { d->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

}  // namespace

class ItemSourceDlgTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    SetItemEditorHost(&host);
    // Answering IDOK at once keeps a refusal from waiting for a user; the texts pile up in the
    // order shown.
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString&, UINT) {
      boxes.push_back(text.GetString());
      return IDOK;
    });
  }
  // The host pointer and the hooks outlive a single test but refer to this fixture, so they are
  // cleared before its members are destroyed.
  void TearDown() override {
    UiSetModalDialogHook(nullptr);
    UiSetMessageBoxHook(nullptr);
    SetItemEditorHost(nullptr);
  }
  // Runs the dialog with hand playing the user. The cast holds only while no other kind of dialog
  // is shown modally, and hand has to end the dialog with an accepted OK or a cancel. The hook
  // refers to hand by reference, so it is removed before returning.
  INT_PTR Run(CItemSourceDlg& dialog, const std::function<void(CItemSourceDlg*)>& hand) {
    UiSetModalDialogHook([&](CDialog* shown) { hand(static_cast<CItemSourceDlg*>(shown)); });
    INT_PTR result = dialog.DoModal();
    UiSetModalDialogHook(nullptr);
    return result;
  }

  SourceHost host;
  std::vector<std::string> boxes;
};

TEST_F(ItemSourceDlgTest, ReadingAnOnlineItemFillsEveryField) {
  Watchdog dog;
  CItemSourceDlg dialog;
  INT_PTR result = Run(dialog, [&](CItemSourceDlg* d) {
    // The dialog starts in the reading mode: the item fields are locked and only the read controls
    // can be used.
    EXPECT_FALSE(d->GetDlgItem(IDC_SOURCE_ITEM_ID)->IsWindowEnabled());
    EXPECT_TRUE(d->GetDlgItem(IDC_SOURCE_READ)->IsWindowEnabled());
    // The blanks around the id are dropped before the host is asked; the host log below holds
    // "123".
    d->SetDlgItemText(IDC_SOURCE_READ_ID, "  123 ");
    Click(d, IDC_SOURCE_READ);
    EXPECT_EQ(Text(d, IDC_SOURCE_ITEM_ID), "123");
    // Prices are whole hundredths, so 12.5 becomes 1250, and a single price fills both ends of the
    // range.
    EXPECT_EQ(Text(d, IDC_SOURCE_HIGHEST), "1250");
    EXPECT_EQ(Text(d, IDC_SOURCE_LOWEST), "1250");
    EXPECT_EQ(Text(d, IDC_SOURCE_SHOP_ID), "57300123");
    EXPECT_EQ(Text(d, IDC_SOURCE_TYPE), "淘宝");
    EXPECT_EQ(Text(d, IDC_SOURCE_URL), "https://item.example.com/item.htm?id=123");
    UiPumpFor(200);
    UiTestSavePng(d->GetSafeHwnd(), "item_source_dialog_read");
    Click(d, IDOK);
    if (!boxes.empty()) Click(d, IDCANCEL);  // refused: the test ends anyway
  });
  EXPECT_EQ(result, IDOK);
  // One entry shows that OK uses what was read and does not ask the host again.
  EXPECT_EQ(host.read, std::vector<std::string>{"123"});
  const CItemSourceInfo& s = dialog.GetSourceInfo();
  EXPECT_EQ(s.item_id, "123");
  EXPECT_EQ(s.item_highest_price, 1250);
  EXPECT_EQ(s.item_lowest_price, 1250);
  EXPECT_EQ(s.item_url, "https://item.example.com/item.htm?id=123");
  EXPECT_TRUE(s.num_iid.IsEmpty());
}

// Each failure keeps the dialog open with its own text.
TEST_F(ItemSourceDlgTest, FailedReadsAndIncompleteInformationKeepTheDialogOpen) {
  Watchdog dog;
  // Must be set before the read, which takes the type text from the host.
  host.sellerType = "B";
  CItemSourceDlg dialog;
  INT_PTR result = Run(dialog, [&](CItemSourceDlg* d) {
    Click(d, IDC_SOURCE_READ);  // nothing typed
    Click(d, IDOK);
    // The host has no item 999 and returns nullptr, which gives the third text.
    d->SetDlgItemText(IDC_SOURCE_READ_ID, "999");
    Click(d, IDC_SOURCE_READ);
    d->SetDlgItemText(IDC_SOURCE_READ_ID, "456");
    Click(d, IDC_SOURCE_READ);  // read, but without a price
    // A missing price does not fail the read; it shows as 0, and the OK below is then refused.
    EXPECT_EQ(Text(d, IDC_SOURCE_HIGHEST), "0");
    EXPECT_EQ(Text(d, IDC_SOURCE_TYPE), "天猫");
    Click(d, IDOK);
    // CheckRadioButton moves the check without notifying the dialog, and Click notifies it without
    // moving the check, so switching modes takes both.
    d->CheckRadioButton(IDC_SOURCE_FROM_SHOP, IDC_SOURCE_MANUAL, IDC_SOURCE_MANUAL);
    Click(d, IDC_SOURCE_MANUAL);
    Click(d, IDOK);
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  // The texts come in click order: read without an id, OK without an id, failed read, OK without a
  // price, OK in the typed mode.
  EXPECT_EQ(boxes, (std::vector<std::string>{"请输入来源宝贝ID", "请输入上游商品ID，读取信息后再确认！",
                                             "读取输入的商品ID信息失败，请确认输入的内容是否正确！",
                                             "请先读取商品信息，再确认", "请输入完整的上游商品信息，再确认"}));
  // The read with nothing typed is stopped in the dialog and never reaches the host.
  EXPECT_EQ(host.read, (std::vector<std::string>{"999", "456"}));
}

// The typed mode opens the fields a read filled, which can then be changed before OK.
TEST_F(ItemSourceDlgTest, ManualModeKeepsTheReadFields) {
  Watchdog dog;
  CItemSourceDlg dialog;
  INT_PTR result = Run(dialog, [&](CItemSourceDlg* d) {
    d->SetDlgItemText(IDC_SOURCE_READ_ID, "123");
    Click(d, IDC_SOURCE_READ);
    d->CheckRadioButton(IDC_SOURCE_FROM_SHOP, IDC_SOURCE_MANUAL, IDC_SOURCE_MANUAL);
    Click(d, IDC_SOURCE_MANUAL);
    EXPECT_TRUE(d->GetDlgItem(IDC_SOURCE_LOWEST)->IsWindowEnabled());
    EXPECT_FALSE(d->GetDlgItem(IDC_SOURCE_READ_ID)->IsWindowEnabled());
    EXPECT_EQ(Text(d, IDC_SOURCE_HIGHEST), "1250");
    d->SetDlgItemText(IDC_SOURCE_LOWEST, "990");
    // One empty field is enough for OK to be refused in the typed mode.
    d->SetDlgItemText(IDC_SOURCE_SHOP_ID, "");
    Click(d, IDOK);
    EXPECT_EQ(boxes, std::vector<std::string>{"请输入完整的上游商品信息，再确认"});
    // The quote must come back unchanged in the result, and the type may be a text that no read
    // gives.
    d->SetDlgItemText(IDC_SOURCE_SHOP_ID, "88'1");
    d->SetDlgItemText(IDC_SOURCE_TYPE, "1688");
    UiPumpFor(200);
    UiTestSavePng(d->GetSafeHwnd(), "item_source_dialog_manual");
    Click(d, IDOK);
    // The refusal above already left one box, so a second one means this OK was refused too and
    // the dialog must be cancelled to end.
    if (boxes.size() > 1) Click(d, IDCANCEL);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.GetSourceInfo().item_lowest_price, 990);
  EXPECT_EQ(dialog.GetSourceInfo().item_highest_price, 1250);
  EXPECT_EQ(dialog.GetSourceInfo().shop_id, "88'1");
  EXPECT_EQ(dialog.GetSourceInfo().type, "1688");
}

}  // namespace item_source_dlg_test
