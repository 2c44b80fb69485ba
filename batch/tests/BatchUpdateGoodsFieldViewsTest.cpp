// The merchant-code, postage and publish-mode tabs as a seller uses them: what each refuses,
// what it writes into the loaded items and which items it leaves unmarked; the GBK-safe
// replacing of merchant codes on its own, as one table.
#include <QtWidgets/QTabBar>

#include "batch/BatchOuterIdText.h"
#include "batch/BatchUpdateGoodsApprovestatusView.h"
#include "batch/BatchUpdateGoodsOuteridView.h"
#include "batch/BatchUpdateGoodsPostageView.h"
#include "batch/tests/BatchEditTabsFixture.h"
#include "platform/ui/DateTimeCtrl.h"
#include "platform/ui/Face.h"

#include <cstdio>

namespace batchtest {
namespace batch_update_goods_field_views_test {
namespace {

using Outerid = CBatchUpdateGoodsOuteridView;
using Postage = CBatchUpdateGoodsPostageView;
using Publish = CBatchUpdateGoodsApprovestatusView;

const char* const kOuteridTab = "  商家编码  ";
const char* const kPostageTab = "   邮费   ";
const char* const kPublishTab = "  发布方式  ";

// Plain texts are replaced character by character; patterns match bytes, but a match that
// starts or ends inside a double-byte character is passed over. "中" is D6 D0, "文" CE C4.
TEST(BatchOuterIdTextTest, ReplacingNeverSplitsADoubleByteCharacter) {
  struct Case {
    const char* name;
    bool pattern;
    const char *text, *find, *replacement, *result;
    bool replaced;
  } cases[] = {
      {"plain", false, "A-1-A", "A", "B", "B-1-B", true},
      {"plain, no overlaps", false, "aaa", "aa", "b", "ba", true},
      {"plain bytes across two characters", false, "中文", "\xD0\xCE", "x", "中文", false},
      {"plain trail byte 'A'", false, "\x81" "A-A", "A", "B", "\x81" "A-B", true},
      {"plain Chinese", false, "红色-中号", "中号", "M", "红色-M", true},
      {"pattern", true, "HZ-001-HZ", "HZ", "SH", "SH-001-SH", true},
      {"pattern bytes across two characters", true, "中文", "\xD0\xCE", "x", "中文", false},
      {"pattern one byte of a character", true, "a中b", ".", "x", "x中x", true},
      {"pattern ending inside a character", true, "1中", "\\d.", "x", "1中", false},
      {"pattern of a whole character", true, "a中b", "中", "-", "a-b", true},
      {"empty matches end", true, "ab", "z*", "-", "-a-b-", true},
      {"empty matches step over characters", true, "中b", "z*", "-", "-中-b-", true},
      {"group of digits", true, "A12B3", "\\d+", "#", "A#B#", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CString text = c.text;
    BOOL replaced;
    if (c.pattern) {
      CAtlRegExp<> re;
      ASSERT_EQ(re.Parse(c.find, TRUE), REPARSE_ERROR_OK);
      replaced = ReplaceGbkPattern(text, re, c.replacement);
    } else {
      replaced = ReplaceGbkText(text, c.find, c.replacement);
    }
    EXPECT_EQ(text, CString(c.result));
    EXPECT_EQ(replaced != FALSE, c.replaced);
  }
  CStringArray entries;
  SplitBatchCommaList("a,,b,", entries);
  ASSERT_EQ(entries.GetSize(), 3);
  EXPECT_EQ(entries[1], CString(""));
  SplitBatchCommaList("", entries);
  EXPECT_EQ(entries.GetSize(), 0);
}

class FieldViewsTest : public BatchEditTabsTest {
 public:
  // Ticks the radio, types the edits and presses the button.
  void Apply(CWnd* view, int radio, std::vector<std::pair<int, const char*>> edits, int button) {
    if (radio) view->CheckDlgButton(radio, BST_CHECKED);
    for (const auto& [id, text] : edits) view->SetDlgItemText(id, text);
    boxes.clear();
    Click(view, button);
  }
  void ClearRadios(CWnd* view, std::initializer_list<int> radios) {
    for (int id : radios) view->CheckDlgButton(id, BST_UNCHECKED);
  }
  static void SetPicker(CWnd* view, int id, const char* time) {
    SYSTEMTIME st{};
    if (time) {
      sscanf(time, "%hu-%hu-%hu %hu:%hu:%hu", &st.wYear, &st.wMonth, &st.wDay, &st.wHour, &st.wMinute, &st.wSecond);
      view->SendDlgItemMessage(id, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
    } else {
      view->SendDlgItemMessage(id, DTM_SETSYSTEMTIME, GDT_NONE, 0);
    }
  }
  void ResetStates() {
    for (INT_PTR i = 0; i < frame->GetRecordCount(); ++i) Record(static_cast<int>(i)).edit_state = 1;
  }
};

TEST_F(FieldViewsTest, MerchantCodesRefuseEmptyChoicesAndPadTheSkuList) {
  OpenItems(3, [](int i, CGoodsInfo& g) {
    g.outer_id = i == 2 ? "中文" : "X1";
    g.sku_outer_ids = i == 0 ? "S1" : "S1,S2";
    g.sku_properties = i == 0 ? "1627207:28320,1627207:28321,1627207:28322" : "";
  });
  auto* view = ShowTab<Outerid>(kOuteridTab);
  ASSERT_NE(view, nullptr);
  struct Refusal {
    int radio, edit;
    const char* box;
  } refusals[] = {{0, 0, "请选择商家编码的修改方式"},
                  {Outerid::kPrefix, Outerid::kPrefixEdit, "请输入前缀字符串"},
                  {Outerid::kSuffix, Outerid::kSuffixEdit, "请输入后缀字符串"},
                  {Outerid::kReplace, Outerid::kFindEdit, "请输入需要替换的字符串"}};
  for (const Refusal& r : refusals) {
    ClearRadios(view, {Outerid::kPrefix, Outerid::kSuffix, Outerid::kReplace, Outerid::kSetAll});
    Apply(view, r.radio, r.edit ? std::vector<std::pair<int, const char*>>{{r.edit, ""}} : std::vector<std::pair<int, const char*>>{},
          Outerid::kApply);
    EXPECT_EQ(BoxTexts(), r.box);
  }
  EXPECT_EQ(frame->GetState(), CBatchUpdateGoodsFrame::kClean);

  // A prefix with the SKU box: three SKU properties pad the one SKU outer id to three.
  ClearRadios(view, {Outerid::kReplace});
  view->CheckDlgButton(Outerid::kSkuOuterIds, BST_CHECKED);
  Apply(view, Outerid::kPrefix, {{Outerid::kPrefixEdit, "A-"}}, Outerid::kApply);
  EXPECT_EQ(Record(0).outer_id, CString("A-X1"));
  EXPECT_EQ(Record(0).sku_outer_ids, CString("A-S1,A-,A-"));
  EXPECT_EQ(Record(1).sku_outer_ids, CString("S1,S2"));  // no SKU properties: left as it was
  EXPECT_EQ(EditStates(), (std::vector<int>{8, 8, 8}));

  // Replacing a text that occurs nowhere, or only across two characters, marks nothing.
  ResetStates();
  ClearRadios(view, {Outerid::kPrefix});
  Apply(view, Outerid::kReplace, {{Outerid::kFindEdit, "\xD0\xCE"}, {Outerid::kReplaceEdit, "x"}}, Outerid::kApply);
  EXPECT_EQ(EditStates(), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(Record(2).outer_id, CString("A-中文"));
  view->CheckDlgButton(Outerid::kRegExp, BST_CHECKED);
  Click(view, Outerid::kApply);
  EXPECT_EQ(EditStates(), (std::vector<int>{1, 1, 1}));
  // A pattern that does not compile changes nothing; one that does, only where it matched.
  Apply(view, 0, {{Outerid::kFindEdit, "(S"}}, Outerid::kApply);
  EXPECT_EQ(EditStates(), (std::vector<int>{1, 1, 1}));
  Apply(view, 0, {{Outerid::kFindEdit, "A-\\a*"}, {Outerid::kReplaceEdit, "B"}}, Outerid::kApply);
  EXPECT_EQ(Record(0).outer_id, CString("B"));
  EXPECT_EQ(Record(0).sku_outer_ids, CString("B,B,B"));
  EXPECT_EQ(Record(2).outer_id, CString("B中文"));
  EXPECT_EQ(EditStates(), (std::vector<int>{8, 8, 8}));
  // A new value for all, also empty.
  ClearRadios(view, {Outerid::kReplace});
  view->CheckDlgButton(Outerid::kSkuOuterIds, BST_UNCHECKED);
  Apply(view, Outerid::kSetAll, {{Outerid::kSetAllEdit, ""}}, Outerid::kApply);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Record(2).outer_id, CString(""));
  EXPECT_EQ(EditStates(), (std::vector<int>{8, 8, 8}));
}

TEST_F(FieldViewsTest, PostageTemplatesAndFees) {
  // 0 the seller pays; 1 a template; 2 template 0; 3 none.
  const char* const postageIds[] = {"", "123", "0", ""};
  OpenItems(4, [&](int i, CGoodsInfo& g) {
    g.freight_payer = i == 0 ? "seller" : "buyer";
    g.postage_id = postageIds[i];
    g.post_fee = g.express_fee = g.ems_fee = "10.00";
  });
  auto* view = ShowTab<Postage>(kPostageTab);
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(Enabled(view, Postage::kSellerPays));
  EXPECT_FALSE(Enabled(view, Postage::kBuyerPays));
  EXPECT_TRUE(view->IsDlgButtonChecked(Postage::kByTemplate));

  // Fees: "原价减" 1 on each tab skips the seller's item and the template's.
  CWnd* kinds = view->GetDlgItem(Postage::kFeeKinds);
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    ResetStates();
    kinds->SendMessage(TCM_SETCURSEL, WPARAM(kind));
    NMHDR change{kinds->m_hWnd, UINT_PTR(Postage::kFeeKinds), UINT(TCN_SELCHANGE)};
    view->SendMessage(WM_NOTIFY, Postage::kFeeKinds, reinterpret_cast<LPARAM>(&change));
    Apply(view, Postage::kNewFee + 2, {{Postage::kNewFeeEdit + 2, "1"}}, Postage::kApplyFee);
    EXPECT_EQ(EditStates(), (std::vector<int>{1, 1, 8, 8}));
    for (int i = 0; i < 4; ++i) {
      const CString fees[3] = {Record(i).post_fee, Record(i).express_fee, Record(i).ems_fee};
      for (int k = 0; k < 3; ++k) EXPECT_EQ(fees[k], CString(i >= 2 && k <= kind ? "9.00" : "10.00")) << i << " " << k;
    }
  }
  view->CheckDlgButton(Postage::kNewFee + 2, BST_UNCHECKED);
  struct FeeCase {
    int step;
    const char *typed, *box, *fee;
  } fees[] = {{0, "5.125", "", "5.125"},         {0, "五元", "请输入新价格", "5.125"}, {0, "1e3", "请输入新价格", "5.125"},
              {3, "2", "", "10.25"},             {4, "0", "", "10.25"},             {4, "", "请输入除数", "10.25"},
              {1, "", "请输入增加值", "10.25"}, {-1, "", "请选择邮费更新方式", "10.25"}};
  for (const FeeCase& f : fees) {
    SCOPED_TRACE(f.typed);
    for (int k = 0; k < 5; ++k) view->CheckDlgButton(Postage::kNewFee + k, BST_UNCHECKED);
    if (f.step >= 0) Apply(view, Postage::kNewFee + f.step, {{Postage::kNewFeeEdit + f.step, f.typed}}, Postage::kApplyFee);
    else Apply(view, 0, {}, Postage::kApplyFee);
    EXPECT_EQ(BoxTexts(), f.box);
    EXPECT_EQ(Record(3).ems_fee, CString(f.fee));
  }
  // A fee below 0 is refused for every item, named in one box, as the number tabs refuse
  // theirs; down to 0 is a fee.
  for (int k = 0; k < 5; ++k) view->CheckDlgButton(Postage::kNewFee + k, BST_UNCHECKED);
  Apply(view, Postage::kNewFee + 2, {{Postage::kNewFeeEdit + 2, "10.26"}}, Postage::kApplyFee);
  EXPECT_EQ(0u, BoxTexts().find("修改后的邮费(不能小于0元)超出了宝贝能保存的范围，本次修改没有执行")) << BoxTexts();
  EXPECT_EQ(Record(2).ems_fee, CString("10.25"));
  EXPECT_EQ(Record(3).ems_fee, CString("10.25"));
  Apply(view, Postage::kNewFee + 2, {{Postage::kNewFeeEdit + 2, "10.25"}}, Postage::kApplyFee);
  EXPECT_EQ(BoxTexts(), "");
  EXPECT_EQ(Record(3).ems_fee, CString("0.00"));
  view->CheckDlgButton(Postage::kNewFee + 2, BST_UNCHECKED);

  // Templates: none chosen is refused; the chosen one's id, the buyer paying, fees "0.0".
  Apply(view, 0, {}, Postage::kApplyTemplate);
  EXPECT_EQ(BoxTexts(), "请选择邮费模板，邮费模板不能为空");
  ResetStates();
  view->SendDlgItemMessage(Postage::kTemplates, CB_SETCURSEL, 1);
  Command(view, Postage::kTemplates, CBN_SELCHANGE);
  Apply(view, 0, {}, Postage::kApplyTemplate);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(view->m_strTemplateId, CString("9000000002"));
  EXPECT_EQ(EditStates(), (std::vector<int>{8, 8, 8, 8}));
  EXPECT_EQ(Record(0).freight_payer, CString("buyer"));
  EXPECT_EQ(Record(0).postage_id, CString("9000000002"));
  EXPECT_EQ(Record(3).ems_fee, CString("0.0"));
  UiPumpFor(100);
  UiTestSavePng(frameHwnd, "batch_editor_postage_tab");
  // The whole form on the express tab: the view alone at its template's size.
  kinds->SendMessage(TCM_SETCURSEL, 1);
  view->MoveWindow(0, 0, 620, 460);
  UiPumpFor(100);
  UiTestSavePng(view->m_hWnd, "batch_editor_postage_express_fees");
  // The three fee kinds fit their control: none hides behind the scroll arrows.
  UiFlushFaceCalls();
  QWidget* face = UiFind(kinds->m_hWnd)->face;
  ASSERT_NE(face, nullptr);
  QTabBar* bar = face->findChild<QTabBar*>();
  ASSERT_EQ(bar->count(), 3);
  EXPECT_GE(bar->tabRect(0).left(), 0);
  EXPECT_LE(bar->tabRect(2).right(), face->width()) << bar->tabRect(2).right();
  // The templates' id texts go with the view (the sanitizer sees a leak or a double free).
}

TEST_F(FieldViewsTest, PublishModesAndListTimes) {
  // 0 onsale without a list time, 1 in the warehouse, 2 and 3 scheduled.
  const char* const statuses[] = {"onsale", "instock", "onsale", "onsale"};
  const char* const times[] = {"", "", "2024-05-01 10:00:00", "2024-06-01 10:00:00"};
  OpenItems(4, [&](int i, CGoodsInfo& g) {
    g.approve_status = statuses[i];
    g.list_time = times[i];
  });
  auto* view = ShowTab<Publish>(kPublishTab);
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(Enabled(view, Publish::kScheduleDate));
  Tick(view, Publish::kScheduled);
  EXPECT_TRUE(Enabled(view, Publish::kScheduleDate));
  EXPECT_TRUE(Enabled(view, Publish::kScheduleTime));

  // Refusals: no mode, a cleared picker, a zero interval, no unit.
  view->CheckDlgButton(Publish::kScheduled, BST_UNCHECKED);
  Apply(view, 0, {}, Publish::kApplyMode);
  EXPECT_EQ(BoxTexts(), "请选择发布方式");
  SetPicker(view, Publish::kScheduleDate, nullptr);
  Apply(view, Publish::kScheduled, {}, Publish::kApplyMode);
  EXPECT_EQ(BoxTexts(), "请输入定时发布的日期");
  SetPicker(view, Publish::kScheduleDate, "2024-05-01 00:00:00");
  SetPicker(view, Publish::kScheduleTime, nullptr);
  Apply(view, 0, {}, Publish::kApplyMode);
  EXPECT_EQ(BoxTexts(), "请输入定时发布的时间");
  Apply(view, 0, {}, Publish::kApplyTime);
  EXPECT_EQ(BoxTexts(), "请选择修改定时发布时间的方式");
  Apply(view, Publish::kOneByOne, {{Publish::kInterval, "0"}}, Publish::kApplyTime);
  EXPECT_EQ(BoxTexts(), "逐个发布商品中的时间间隔值输入无效，请重新输入");
  view->SendDlgItemMessage(Publish::kIntervalUnit, CB_SETCURSEL, WPARAM(-1));
  Apply(view, 0, {{Publish::kInterval, "30"}}, Publish::kApplyTime);
  EXPECT_EQ(BoxTexts(), "逐个发布商品中的时间间隔单位选择无效，请重新选择");
  EXPECT_EQ(frame->GetState(), CBatchUpdateGoodsFrame::kClean);

  // One by one from 08:00 every 30 minutes: the items in the warehouse and without a list
  // time are skipped and take no turn.
  Record(1).list_time = "2024-01-01 00:00:00";
  view->SendDlgItemMessage(Publish::kIntervalUnit, CB_SETCURSEL, 0);
  SetPicker(view, Publish::kStartDate, "2024-05-01 00:00:00");
  SetPicker(view, Publish::kStartTime, "2000-01-01 08:00:00");
  Record(0).approve_status = "onsale";
  Record(0).list_time = "2024-04-01 09:00:00";
  Apply(view, 0, {}, Publish::kApplyTime);
  EXPECT_EQ(Record(0).list_time, CString("2024-05-01 08:00:00"));
  EXPECT_EQ(Record(1).list_time, CString("2024-01-01 00:00:00"));
  EXPECT_EQ(Record(2).list_time, CString("2024-05-01 08:30:00"));
  EXPECT_EQ(Record(3).list_time, CString("2024-05-01 09:00:00"));
  EXPECT_EQ(EditStates(), (std::vector<int>{8, 1, 8, 8}));

  // Later by a day, earlier by a day.
  view->CheckDlgButton(Publish::kOneByOne, BST_UNCHECKED);
  view->SendDlgItemMessage(Publish::kExtendUnit, CB_SETCURSEL, 2);
  Apply(view, Publish::kExtend, {{Publish::kExtendAmount, "1"}}, Publish::kApplyTime);
  EXPECT_EQ(Record(3).list_time, CString("2024-05-02 09:00:00"));
  view->CheckDlgButton(Publish::kExtend, BST_UNCHECKED);
  view->SendDlgItemMessage(Publish::kShortenUnit, CB_SETCURSEL, 2);
  Apply(view, Publish::kShorten, {{Publish::kShortenAmount, "1"}}, Publish::kApplyTime);
  EXPECT_EQ(Record(3).list_time, CString("2024-05-01 09:00:00"));

  // The modes: listed at once leaves an onsale item without a list time unmarked.
  Record(0).list_time.Empty();
  ResetStates();
  view->CheckDlgButton(Publish::kScheduled, BST_UNCHECKED);
  Apply(view, Publish::kListNow, {}, Publish::kApplyMode);
  EXPECT_EQ(EditStates(), (std::vector<int>{1, 8, 8, 8}));
  EXPECT_EQ(Record(1).approve_status, CString("onsale"));
  EXPECT_TRUE(Record(2).list_time.IsEmpty());
  ResetStates();
  Record(1).approve_status = "instock";
  view->CheckDlgButton(Publish::kListNow, BST_UNCHECKED);
  Apply(view, Publish::kWarehouse, {}, Publish::kApplyMode);
  EXPECT_EQ(EditStates(), (std::vector<int>{8, 1, 8, 8}));
  view->CheckDlgButton(Publish::kWarehouse, BST_UNCHECKED);
  SetPicker(view, Publish::kScheduleTime, "2000-01-01 21:15:30");
  Apply(view, Publish::kScheduled, {}, Publish::kApplyMode);
  EXPECT_EQ(Record(1).approve_status, CString("onsale"));
  EXPECT_EQ(Record(1).list_time, CString("2024-05-01 21:15:30"));
  UiPumpFor(100);
  UiTestSavePng(frameHwnd, "batch_editor_publish_tab");
  view->MoveWindow(0, 0, 640, 330);
  UiPumpFor(100);
  UiTestSavePng(view->m_hWnd, "batch_editor_publish_form");

  auto* outerid = ShowTab<Outerid>(kOuteridTab);
  outerid->CheckDlgButton(Outerid::kReplace, BST_CHECKED);
  outerid->CheckDlgButton(Outerid::kRegExp, BST_CHECKED);
  outerid->SetDlgItemText(Outerid::kFindEdit, "HZ-\\d+");
  outerid->SetDlgItemText(Outerid::kReplaceEdit, "杭州仓-");
  UiPumpFor(100);
  UiTestSavePng(frameHwnd, "batch_editor_merchant_code_tab");
}

}  // namespace
}  // namespace batch_update_goods_field_views_test
}  // namespace batchtest
