// The option dialogs of the upload-task kinds, run modally and answered as a seller would: the
// part masks of the check boxes, the texts that must not be blank, the delivery choice, the
// SKU test on one item against the fake marketplace, the picture-space folder of the copy
// dialog, and the server channel that changes at once. Pictures of the seven dialogs.
#include "service/tests/AccountFixture.h"

#include <functional>

#include "batch/SystemSetDlg.h"
#include "batch/UpdateGoodsDeliveryTimeDlg.h"
#include "batch/UpdateGoodsParamDlg.h"
#include "batch/UpdateFieldsDlg.h"
#include "batch/UpdateInputParamDlg.h"
#include "batch/UpdateInputParamExDlg.h"
#include "batch/UploadAddItemSelectItemFieldDlg.h"
#include "pictures/PictureCategorySelectDlg.h"
#include "pictures/tests/FakePicturesHost.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "publishing/PublishingHost.h"
#include "tests/fakes/FakePictureSpaceMethods.h"
#include "tests/fakes/FakeSkuMethods.h"

namespace batchtest {
namespace upload_option_dlgs_test {
namespace {

// One message box as the hook in SetUp saw it: nothing is drawn, and the tests compare both texts
// afterwards.
struct ShownBox {
  std::string caption, text;
};

// Stands in for the application and keeps every folder id it is given, in order, so a test can
// tell a folder set once from one set twice or not at all.
class CategoryHost : public IPublishingHost {
 public:
  void SetPictureCategoryId(const char* id) override { categories.push_back(id); }
  std::vector<std::string> categories;
};

// Shared ground for the dialog tests: message boxes are recorded instead of shown, and the
// publishing host is a recorder. A test drives a dialog through Run, which hooks the modal loop,
// and then reads the dialog's members, `boxes` and `publishing`.
class UploadOptionDlgsTest : public AccountTest {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    AccountTest::SetUp();
    // Answering IDOK at once keeps a refusal from blocking the script that provoked it. The lambda
    // holds `this`, so TearDown has to remove the hook before the fixture goes.
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString& caption, UINT) {
      boxes.push_back({caption.GetString(), text.GetString()});
      return IDOK;
    });
    SetPublishingHost(&publishing);
  }
  // Hooks and hosts are global and outlive a test, so all are reset here, also when a failed
  // assertion left the test early. The pictures host is set by one test only, but clearing it for
  // each costs nothing.
  void TearDown() override {
    UiSetModalDialogHook(nullptr);
    UiSetMessageBoxHook(nullptr);
    SetPublishingHost(nullptr);
    SetPicturesHost(nullptr);
    AccountTest::TearDown();
  }

 public:
  // Runs the dialog modally; the script acts on it once it is shown. A dialog the script
  // leaves open is closed by its close box.
  static INT_PTR Run(CDialog& dialog, const std::function<void(CDialog&)>& script) {
    // The hook must be set before DoModal, which returns only when the dialog has ended. It
    // captures the arguments by reference, which holds because it is removed again before Run
    // returns.
    UiSetModalDialogHook([&](CDialog* shown) {
      // A dialog opened from within the script also reaches this hook; it gets neither the script
      // nor the close message.
      if (shown != &dialog) return;
      script(*shown);
      // Because of this close, a script that is refused, or that leaves early on a failed ASSERT,
      // ends in IDCANCEL instead of hanging. A test expecting IDCANCEL after a click on OK thereby
      // proves that OK did not end the dialog.
      shown->PostMessage(WM_CLOSE);  // reaches only a dialog still open
    });
    INT_PTR result = dialog.DoModal();
    UiSetModalDialogHook(nullptr);
    return result;
  }
  // Sent, not posted: the handler, with any message box or nested dialog it opens, has finished
  // when Click returns. Only the notification is sent, so a check box does not change its state;
  // Tick does that.
  static void Click(CWnd& dialog, int id) {
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(::GetDlgItem(dialog.m_hWnd, id)));
  }
  // Sets the state without a BN_CLICKED, so no click handler of the dialog runs; the new state
  // counts when the dialog reads its boxes.
  static void Tick(CWnd& dialog, int id, UINT state = BST_CHECKED) { dialog.CheckDlgButton(id, state); }
  // Pumps messages for a moment first, so that pending paints are done before the window is
  // captured.
  static void Picture(CWnd& dialog, const char* name) {
    UiPumpFor(80);
    UiTestSavePng(dialog.m_hWnd, name);
  }
  static std::string Text(CWnd& dialog, int id) {
    CString text;
    dialog.GetDlgItemText(id, text);
    return text.GetString();
  }

  // Every box since SetUp or the last clear(), oldest first. Tests that loop over cases clear it
  // per case so that index 0 is that case's own message.
  std::vector<ShownBox> boxes;
  CategoryHost publishing;
};

// Each box of 1238 alone, and "其他" standing for everything no other box names.
TEST_F(UploadOptionDlgsTest, UpdateFieldsGiveTheMaskOfTheTickedBoxes) {
  Watchdog dog;
  using D = CUpdateGoodsSpecialDlg;
  // A box may stand for several bits: the description is 0x400000 and 0x2000, the sale properties
  // 0x100 and 0x80. The first ten rows together give 0x517783, and 0xE8830 of "其他" shares no bit
  // with it.
  const std::pair<int, DWORD> cases[] = {
      {D::kTitle, 0x1},          {D::kMainPictures, 0x1000},    {D::kShopCategories, 0x4000},
      {D::kPrice, 0x200},        {D::kQuantity, 0x400},         {D::kPostage, 0x10000},
      {D::kDescription, 0x402000}, {D::kPublishMode, 0x100000}, {D::kProperties, 0x2},
      {D::kSaleProperties, 0x180}, {D::kOthers, 0xE8830},
  };
  for (const auto& [box, mask] : cases) {
    SCOPED_TRACE(box);
    // A new dialog for each row, so a tick from the row before cannot add its bits to the mask.
    D dialog;
    EXPECT_EQ(IDOK, Run(dialog, [&](CDialog& d) {
                Tick(d, box);
                Click(d, IDOK);
              }));
    EXPECT_EQ(mask, dialog.m_dwFieldMask);
  }
  EXPECT_TRUE(boxes.empty());

  // Nothing ticked: said, and the dialog stays until the seller closes it.
  D dialog;
  // OK is clicked before anything is ticked; the two ticks afterwards only dress the picture.
  // Nothing clicks OK again, so the close from Run gives IDCANCEL.
  EXPECT_EQ(IDCANCEL, Run(dialog, [&](CDialog& d) {
              Click(d, IDOK);
              EXPECT_TRUE(::IsWindow(d.m_hWnd));
              Tick(d, D::kTitle);
              Tick(d, D::kPrice);
              Picture(d, "upload_option_1238_update_fields");
            }));
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("请勾选需要修改的宝贝信息", boxes[0].text);
  EXPECT_EQ(std::string(AfxGetAppName()), boxes[0].caption);
}

TEST_F(UploadOptionDlgsTest, TemplateFieldsStartFromThePresetsAndNeedATemplateItem) {
  Watchdog dog;
  using D = CUploadAddItemSelectItemFieldDlg;
  D presets;
  // One run covers both answers: the blank number leaves the dialog open, so the second text can
  // be typed into it. Exactly one box must result, and the accepted number loses its blanks.
  EXPECT_EQ(IDOK, Run(presets, [&](CDialog& d) {
              d.SetDlgItemText(D::kNumIid, "   ");
              Click(d, IDOK);  // blank: refused
              d.SetDlgItemText(D::kNumIid, "  5201314 ");
              Click(d, IDOK);
            }));
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("请输入模板宝贝ID", boxes[0].text);
  EXPECT_EQ(CString("5201314"), presets.m_strNumIid);
  // The mask of the preset boxes alone, as the script ticks nothing.
  EXPECT_EQ(DWORD(0x8114582), presets.m_dwFieldMask);
  EXPECT_TRUE(presets.m_strCategoryId.IsEmpty());

  // Every box ticked, the move of description pictures off.
  D all;
  // Against the presets the three ticked boxes add 0x403200 and the cleared one takes away
  // 0x8000000: 0x8114582 becomes 0x0517782.
  EXPECT_EQ(IDOK, Run(all, [&](CDialog& d) {
              for (int box : {D::kMainPictures, D::kPrice, D::kDescriptions}) Tick(d, box);
              Tick(d, D::kMovePictures, BST_UNCHECKED);
              d.SetDlgItemText(D::kNumIid, "1");
              Click(d, IDOK);
            }));
  EXPECT_EQ(DWORD(0x0517782), all.m_dwFieldMask);
  // Neither run opened the folder picker, so OK by itself must not hand the application a folder.
  EXPECT_TRUE(publishing.categories.empty());
}

// 1789: the folder chosen in the picker is the dialog's and the application's, and 1382 names
// it; a cancelled picker changes nothing.
TEST_F(UploadOptionDlgsTest, TheChosenFolderBecomesTheApplicationsAndIsNamed) {
  Watchdog dog;
  using D = CUploadAddItemSelectItemFieldDlg;
  service = std::make_unique<CTBService>(SettingsForGateway(gateway.Port()));
  // A local of the test, handed over as a bare pointer; TearDown takes it out of the global again.
  picture_test_host::FakePicturesHost pictures;
  pictures.service = service.get();
  SetPicturesHost(&pictures);
  fakes::FakePictureSpaceMethods space{gateway};
  space.SetCategories({{"101", U8(u8"主图"), "0"}, {"205", U8(u8"详情图"), "0"}});
  const char* const defaultCaption = "新宝贝上传时，执行宝贝描述中图片搬家；上传到图片空间默认路径";

  D dialog;
  std::string pick;  // the picker's answer: a category's name, or "" to close it
  // Run does not fit here, since its hook ignores the picker. This hook serves both dialogs and is
  // entered again: the click on the folder button opens the picker, which is answered in the first
  // branch before that click returns. `pick` must therefore be set before the click.
  UiSetModalDialogHook([&](CDialog* shown) {
    if (auto* picker = dynamic_cast<CPictureCategorySelectDlg*>(shown)) {
      // Walks only the top level of the tree, which is enough as long as the folders given to the
      // fake are shown there. A name that matches nothing leaves the selection as it was.
      auto* tree = dynamic_cast<CTreeCtrl*>(picker->GetDlgItem(IDC_PICCAT_TREE));
      for (HTREEITEM i = tree ? tree->GetRootItem() : nullptr; i; i = tree->GetNextSiblingItem(i))
        if (tree->GetItemText(i) == pick.c_str()) tree->SelectItem(i);
      picker->SendMessage(WM_COMMAND, pick.empty() ? IDCANCEL : IDOK);
      return;
    }
    // First pass: the picker is cancelled, and neither the caption nor the application's folder
    // may change. Second pass: "详情图" is chosen, and the caption names it at once, before OK.
    EXPECT_EQ(defaultCaption, Text(*shown, D::kMovePictures));
    pick = "";
    Click(*shown, D::kChooseFolder);
    EXPECT_EQ(defaultCaption, Text(*shown, D::kMovePictures));
    EXPECT_TRUE(publishing.categories.empty());
    pick = "详情图";
    Click(*shown, D::kChooseFolder);
    EXPECT_EQ("新宝贝上传时，执行宝贝描述中图片搬家；上传到图片空间路径为 详情图", Text(*shown, D::kMovePictures));
    // Needed for OK to be accepted: with a blank number the dialog would stay, and this hook posts
    // no WM_CLOSE to end it.
    shown->SetDlgItemText(D::kNumIid, "5201314");
    Picture(*shown, "upload_option_1268_template_fields");
    Click(*shown, IDOK);
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
  UiSetModalDialogHook(nullptr);
  EXPECT_EQ(CString("205"), dialog.m_strCategoryId);
  // Exactly one entry: the cancelled pick sent nothing, and OK did not send the folder a second
  // time.
  EXPECT_EQ((std::vector<std::string>{"205"}), publishing.categories);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(UploadOptionDlgsTest, NewUploadParametersAlwaysSendTheTextAndTheFirstPicture) {
  Watchdog dog;
  using D = CUpdateGoodsParamDlg;
  D presets;
  EXPECT_EQ(IDOK, Run(presets, [&](CDialog& d) {
              CString caption;
              d.GetWindowText(caption);
              EXPECT_EQ(CString("新增上传宝贝参数选择"), caption);
              // Ticked and disabled, so the seller sees that these two parts go along but cannot
              // clear them.
              for (int fixed : {D::kTextInfo, D::kFirstPicture}) {
                EXPECT_EQ(UINT(BST_CHECKED), d.IsDlgButtonChecked(fixed));
                EXPECT_FALSE(d.GetDlgItem(fixed)->IsWindowEnabled());
              }
              Picture(d, "upload_option_262_new_upload_params");
              Click(d, IDOK);
            }));
  EXPECT_EQ(DWORD(0x3F), presets.m_dwUploadFlags);

  D fewer;
  EXPECT_EQ(IDOK, Run(fewer, [&](CDialog& d) {
              for (int box : {D::kOtherPictures, D::kMoveDescPictures, D::kMobileDetails}) Tick(d, box, BST_UNCHECKED);
              Click(d, IDOK);
            }));
  // Three boxes cleared take three bits from the presets: 0x3F less 0x34 is 0x0B. The bits of the
  // two fixed boxes remain in any case.
  EXPECT_EQ(DWORD(0x0B), fewer.m_dwUploadFlags);
}

// A field of blanks is empty: each is named in turn, under "参数错误", and the dialog stays;
// the values are taken trimmed.
TEST_F(UploadOptionDlgsTest, BlankSkuFieldsAreRefusedInTheirOrder) {
  Watchdog dog;
  struct Case {
    std::vector<const char*> texts;  // 277: properties, quantity; 1266: outer id, quantity, price
    const char* message;
  };
  // The second row has both fields blank and still expects one message: the check stops at the
  // first blank field. The second row of the price cases shows the same for quantity before price.
  const Case skuCases[] = {
      {{"  ", "5"}, "请输入有效的销售属性ID字符串"},
      {{"", ""}, "请输入有效的销售属性ID字符串"},
      {{"1627207:28341", " "}, "请输入有效的SKU数量"},
  };
  for (const Case& c : skuCases) {
    SCOPED_TRACE(c.message);
    boxes.clear();
    CUpdateInputParamDlg dialog;
    // IDCANCEL shows that the refused OK left the dialog open until Run closed it.
    EXPECT_EQ(IDCANCEL, Run(dialog, [&](CDialog& d) {
                d.SetDlgItemText(CUpdateInputParamDlg::kProperties, c.texts[0]);
                d.SetDlgItemText(CUpdateInputParamDlg::kQuantity, c.texts[1]);
                Click(d, IDOK);
              }));
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(c.message, boxes[0].text);
    EXPECT_EQ("参数错误", boxes[0].caption);
  }
  const Case priceCases[] = {
      {{" ", "3", "9.90"}, "请输入有效的销售属性自定义编码"},
      {{"OUT1", "  ", ""}, "请输入有效的数量"},
      {{"OUT1", "3", "   "}, "请输入有效的价格"},
  };
  for (const Case& c : priceCases) {
    SCOPED_TRACE(c.message);
    boxes.clear();
    CUpdateInputParamExDlg dialog;
    EXPECT_EQ(IDCANCEL, Run(dialog, [&](CDialog& d) {
                d.SetDlgItemText(CUpdateInputParamExDlg::kOuterId, c.texts[0]);
                d.SetDlgItemText(CUpdateInputParamExDlg::kQuantity, c.texts[1]);
                d.SetDlgItemText(CUpdateInputParamExDlg::kPrice, c.texts[2]);
                Click(d, IDOK);
              }));
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(c.message, boxes[0].text);
    EXPECT_EQ("参数错误", boxes[0].caption);
  }

  boxes.clear();
  CUpdateInputParamDlg sku;
  EXPECT_EQ(IDOK, Run(sku, [&](CDialog& d) {
              d.SetDlgItemText(CUpdateInputParamDlg::kProperties, " 1627207:28341 ");
              d.SetDlgItemText(CUpdateInputParamDlg::kQuantity, "7 ");
              Picture(d, "upload_option_277_sku_quantity");
              Click(d, IDOK);
            }));
  EXPECT_EQ(CString("1627207:28341"), sku.m_strProperties);
  EXPECT_EQ(CString("7"), sku.m_strQuantity);
  CUpdateInputParamExDlg price;
  EXPECT_EQ(IDOK, Run(price, [&](CDialog& d) {
              d.SetDlgItemText(CUpdateInputParamExDlg::kOuterId, " OUT1");
              d.SetDlgItemText(CUpdateInputParamExDlg::kQuantity, "3");
              d.SetDlgItemText(CUpdateInputParamExDlg::kPrice, "9.90 ");
              Tick(d, CUpdateInputParamExDlg::kUniqueOnly);
              Picture(d, "upload_option_1266_sku_quantity_price");
              Click(d, IDOK);
            }));
  EXPECT_EQ(CString("OUT1"), price.m_strOuterId);
  EXPECT_EQ(CString("3"), price.m_strQuantity);
  EXPECT_EQ(CString("9.90"), price.m_strPrice);
  EXPECT_TRUE(price.m_bUniqueOnly);
  EXPECT_TRUE(boxes.empty());
}

// "执行" sets the quantity of the item's SKU on the marketplace at once and says how it went;
// the dialog stays open. A blank item number is refused before anything is sent.
TEST_F(UploadOptionDlgsTest, TheSkuTestSetsTheQuantityOfOneItem) {
  Watchdog dog;
  using D = CUpdateInputParamDlg;
  service = std::make_unique<CTBService>(SettingsForGateway(gateway.Port()));
  fakes::FakeSkuMethods skus{gateway};
  D dialog;
  dialog.m_pService = service.get();
  // Three clicks, three outcomes: a blank number, a call that succeeds, a call that fails. The
  // fault is pushed only after the second click, so that the good call does not meet it.
  EXPECT_EQ(IDCANCEL, Run(dialog, [&](CDialog& d) {
              d.SetDlgItemText(D::kProperties, "1627207:28341 ");
              d.SetDlgItemText(D::kQuantity, "12");
              d.SetDlgItemText(D::kTestNumIid, "  ");
              Click(d, D::kTest);
              d.SetDlgItemText(D::kTestNumIid, " 600001 ");
              Click(d, D::kTest);
              fakes::GatewayFault fault = fakes::GatewayFault::Error("15", "Remote service error", "isv.item-not-exist", "no item");
              fault.method = "taobao.item.sku.update";
              gateway.PushFault(fault);
              Click(d, D::kTest);
              EXPECT_TRUE(::IsWindow(d.m_hWnd));
            }));
  // One box for each click, in click order. Only the refused input has the caption "参数错误"; the
  // result of a call comes under the application's name.
  ASSERT_EQ(3u, boxes.size());
  EXPECT_EQ("请输入有效的宝贝ID", boxes[0].text);
  EXPECT_EQ("参数错误", boxes[0].caption);
  EXPECT_EQ("修改成功", boxes[1].text);
  EXPECT_EQ(std::string(AfxGetAppName()), boxes[1].caption);
  EXPECT_EQ("修改失败", boxes[2].text);
  auto updates = skus.Updates();
  ASSERT_EQ(1u, updates.size());  // the refused call is not recorded
  EXPECT_EQ("600001", updates[0]["num_iid"]);
  EXPECT_EQ("1627207:28341", updates[0]["properties"]);
  EXPECT_EQ("12", updates[0]["quantity"]);
  // This dialog has no price field, so the request must not carry a price at all, not even an
  // empty one.
  EXPECT_EQ(0u, updates[0].count("price"));
  // Two calls reached the gateway, the good one and the faulted one; the blank number sent none.
  EXPECT_EQ(2, gateway.CountMethod("taobao.item.sku.update"));

  // Without a service the test cannot succeed.
  boxes.clear();
  D offline;
  Run(offline, [&](CDialog& d) {
    d.SetDlgItemText(D::kProperties, "1:2");
    d.SetDlgItemText(D::kQuantity, "1");
    d.SetDlgItemText(D::kTestNumIid, "600001");
    Click(d, D::kTest);
  });
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("修改失败", boxes[0].text);
}

TEST_F(UploadOptionDlgsTest, DeliveryTimeTypesAndDays) {
  Watchdog dog;
  using D = CUpdateGoodsDeliveryTimeDlg;
  D preset;
  EXPECT_EQ(IDOK, Run(preset, [&](CDialog& d) {
              auto* combo = dynamic_cast<CComboBox*>(d.GetDlgItem(D::kDaysCombo));
              // A failed ASSERT leaves only this lambda. Run then closes the dialog, and the
              // expected IDOK fails as well.
              ASSERT_NE(combo, nullptr);
              std::vector<std::string> entries;
              for (int i = 0; i < combo->GetCount(); ++i) {
                CString text;
                combo->GetLBText(i, text);
                // Joins the shown text and the item data, so one comparison covers the order, the
                // wording and the number behind each entry.
                entries.push_back(std::string(text.GetString()) + "=" + std::to_string(combo->GetItemData(i)));
              }
              EXPECT_EQ((std::vector<std::string>{"3天=3", "5天=5", "7天=7", "10天=10", "15天=15", "20天=20", "30天=30",
                                                  "45天=45", "90天=90"}),
                        entries);
              EXPECT_EQ(0, combo->GetCurSel());
              EXPECT_EQ(UINT(BST_CHECKED), d.IsDlgButtonChecked(D::kWithin48Hours));
              Picture(d, "upload_option_283_delivery_time");
              Click(d, IDOK);
            }));
  EXPECT_EQ(0, preset.m_nType);
  EXPECT_EQ(0, preset.m_nDays);

  // The days count only with the third radio button: index 4 is the entry of 15 days, yet both
  // hour choices give 0. With kDays, index 0 gives 3 and index 8 gives 90.
  struct Case {
    int radio, comboIndex, type, days;
  } const cases[] = {
      {D::kWithin24Hours, 4, 3, 0},
      {D::kWithin48Hours, 4, 0, 0},
      {D::kDays, 0, 2, 3},
      {D::kDays, 8, 2, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radio * 100 + c.comboIndex);
    D dialog;
    EXPECT_EQ(IDOK, Run(dialog, [&](CDialog& d) {
                // Clears the other buttons from the first id to the last, so the three ids must
                // stay in one run with these two at its ends.
                d.CheckRadioButton(D::kWithin24Hours, D::kDays, c.radio);
                // CB_SETCURSEL sends the parent no CBN_SELCHANGE, so the dialog has to take the
                // days from the combo itself when OK is clicked.
                d.SendDlgItemMessage(D::kDaysCombo, CB_SETCURSEL, c.comboIndex);
                Click(d, IDOK);
              }));
    EXPECT_EQ(c.type, dialog.m_nType);
    EXPECT_EQ(c.days, dialog.m_nDays);
  }
  D cancelled;
  EXPECT_EQ(IDCANCEL, Run(cancelled, [&](CDialog& d) { Click(d, IDCANCEL); }));
}

// The channel opens on the one in force and changes with the selection, before any button;
// "取消" keeps it.
TEST_F(UploadOptionDlgsTest, TheServerChannelChangesAtOnceAndStaysAfterCancel) {
  Watchdog dog;
  CTBHttpSettings settings = SettingsForGateway(gateway.Port());
  settings.threads = 1;
  CTBHttp http(settings);
  // Not the first channel, so that a selection of 1 below shows the dialog read the one in force
  // and did not just start at the top.
  http.SelectGateway(1);
  CSystemSetDlg dialog(&http);
  EXPECT_EQ(IDCANCEL, Run(dialog, [&](CDialog& d) {
              auto* channel = dynamic_cast<CComboBox*>(d.GetDlgItem(CSystemSetDlg::kChannel));
              ASSERT_NE(channel, nullptr);
              EXPECT_EQ(3, channel->GetCount());
              EXPECT_EQ(1, channel->GetCurSel());
              EXPECT_FALSE(d.GetDlgItem(CSystemSetDlg::kEditMode)->IsWindowVisible());
              channel->SetCurSel(2);
              // SetCurSel does not notify the parent as a seller's choice would, so the
              // notification is sent by hand. It is handled before SendMessage returns, and the
              // next line can already see the change.
              d.SendMessage(WM_COMMAND, MAKEWPARAM(CSystemSetDlg::kChannel, CBN_SELCHANGE), LPARAM(channel->m_hWnd));
              EXPECT_EQ(2, http.ServerChoice());
              Picture(d, "upload_option_276_system_settings");
              Click(d, IDCANCEL);
            }));
  EXPECT_EQ(2, http.ServerChoice());
  // The client is a local; its pools are stopped before it goes out of scope.
  http.StopPools();
}

}  // namespace
}  // namespace upload_option_dlgs_test
}  // namespace batchtest
