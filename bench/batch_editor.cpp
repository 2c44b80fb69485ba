// The batch editor over a scratch user database of 2,000 stored items.
//  load: opening the editor over all of them (read into memory and listed), one price apply
//        through the price tab ("原价加" 1, SKU prices too) and the save of every record, the
//        save loop dispatching messages after each item as the program's does; against
//        CLocalDB::GetItem of each item, the same change and CLocalDB::UpdateItemAndNotify
//        alone. Target: ratio (bare / ours) at least 0.3.
//  desc: over 2,000 descriptions of about 20 KB (Chinese text, styled spans, pictures), a
//        literal replace with every folding option ticked (case, width, blanks, line breaks)
//        and a regular-expression replace, each through its description callback; against
//        converting each description to UTF-16, replacing the literal with std::u16string and
//        converting back, once per operation. Target: ratio (bare / ours) at least 0.2.
// Each figure is the best of three rounds; the rounds keep changing the same items.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchDescription.h"
#include "BenchTime.h"
#include "batch/BatchDescScan.h"
#include "batch/BatchDescText.h"
#include "batch/BatchHost.h"
#include "batch/BatchUpdateGoodsDescFindAndReplaceView.h"
#include "batch/BatchNumberOperations.h"
#include "batch/BatchUpdateGoodsFrame.h"
#include "batch/BatchUpdateGoodsOperateWnd.h"
#include "batch/BatchUpdateGoodsPriceView.h"
#include "batch/tests/PumpingBatchHost.h"
#include "bench/BenchQuick.h"
#include "foundation/CodePage.h"
#include "itemlists/tests/ShopItems.h"
#include "platform/base/FileApi.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"

namespace {

const int kItems = getenv("BENCH_ITEMS") ? atoi(getenv("BENCH_ITEMS")) : BenchSize(2000, 50);
constexpr int kBand = 1;

class BenchStoreHost : public IStoreHost {
 public:
  bool IsExiting() const override { return false; }
  HWND GetGoodsFrameWnd() const override { return nullptr; }
  CString MakePicturePath(int, const char*) const override { return CString(); }
  CString GetShopType() const override { return "C"; }
};

CGoodsInfo BenchItem(int i) {
  CGoodsInfo g = liststest::ShopItem(i, kBand);
  g.sku_num = 2;
  g.sku_prices = g.price + "," + g.price;
  g.sku_quantities = "5,5";
  g.desc = "<p>碎花连衣裙，春季新品，显瘦收腰</p>";
  return g;
}

// Opens the editor, loads, applies "原价加" 1 through the price tab and confirms.
void EditorRound(const CArray<CGoodsNumIID>& ids) {
  CBatchUpdateGoodsFrame* frame = OpenBatchUpdateGoodsFrame(ids, kBand);
  if (!frame) {
    std::printf("the editor did not open\n");
    std::exit(1);
  }
  ::SendMessage(frame->m_hWnd, WM_TIMER, CBatchUpdateGoodsFrame::kLoadTimer, 0);
  CXTPTabControl& tabs = frame->GetTabCtrl();
  CWnd* price = nullptr;
  for (int i = 0; i < tabs.GetItemCount(); ++i)
    if (tabs.GetItem(i)->GetCaption() == "   价格   ") price = reinterpret_cast<CWnd*>(tabs.GetItem(i)->GetData());
  price->CheckDlgButton(CBatchUpdateGoodsPriceView::kAddPrice, BST_CHECKED);
  price->SetDlgItemText(CBatchUpdateGoodsPriceView::kNewPriceEdit + 1, "1");
  price->SendMessage(WM_COMMAND, MAKEWPARAM(CBatchUpdateGoodsPriceView::kApply, BN_CLICKED), 0);
  CBatchUpdateGoodsOperateWnd* bar = frame->GetOperateWnd();
  bar->SendMessage(WM_COMMAND, MAKEWPARAM(CBatchUpdateGoodsOperateWnd::kConfirm, BN_CLICKED), 0);
}

// The same work with the store alone.
void BareRound(CLocalDB& db, const CArray<CGoodsNumIID>& ids) {
  std::vector<CGoodsInfo> items(static_cast<size_t>(ids.GetSize()));
  for (INT_PTR i = 0; i < ids.GetSize(); ++i) db.GetItem(ids[i], kBand, &items[static_cast<size_t>(i)]);
  for (CGoodsInfo& g : items) {
    float p = DecimalTextToFloat(g.price);
    ApplyPriceToSkuPrices(g.sku_prices, kBatchAdd, 1, 0);
    g.price = FormatRoundedPrice(p + 1, 0);
    g.edit_state = 8;
    db.UpdateItemAndNotify(&g, 0);
  }
}

const int kDescriptions = BenchSize(2000, 50);
constexpr int kDescriptionBytes = 20000;

CString MakeDescription(int item) { return MakeBenchDescription(item, kDescriptionBytes); }

// Every occurrence of `find` replaced, as a plain program would do it on UTF-16 text.
void BareReplace(CString& desc, const std::u16string& find, const std::u16string& replacement) {
  CStringW wide = ToWideString(desc);
  std::u16string& text = wide.str();
  for (size_t at = text.find(find); at != std::u16string::npos; at = text.find(find, at + replacement.size()))
    text.replace(at, find.size(), replacement);
  desc = FromWideString(wide);
}

double BestOf(int rounds, std::vector<CGoodsInfo>& items, const std::vector<CString>& originals,
              void (*run)(std::vector<CGoodsInfo>&, const void*), const void* arg) {
  double best = 1e9;
  for (int r = 0; r < rounds; ++r) {
    for (size_t i = 0; i < items.size(); ++i) items[i].desc = originals[i];
    const double start = BenchNow();
    run(items, arg);
    best = std::min(best, BenchNow() - start);
  }
  return best;
}

struct DescViews {
  const CBatchUpdateGoodsDescFindAndReplaceView* literal;
  const CBatchUpdateGoodsDescFindAndReplaceView* pattern;
};

int g_changed = 0;

void RunDescCallbacks(std::vector<CGoodsInfo>& items, const void* arg) {
  const DescViews* views = static_cast<const DescViews*>(arg);
  for (CGoodsInfo& goods : items) {
    g_changed += ReplaceDescText(&goods, const_cast<CBatchUpdateGoodsDescFindAndReplaceView*>(views->literal));
    g_changed += ReplaceDescText(&goods, const_cast<CBatchUpdateGoodsDescFindAndReplaceView*>(views->pattern));
  }
}

void RunBare(std::vector<CGoodsInfo>& items, const void*) {
  const std::u16string find = u"font-size:14px";
  const std::u16string replacement = u"font-size:16px";
  const std::u16string width = u"width=\"7";
  const std::u16string widthReplacement = u"width=\"8";
  for (CGoodsInfo& goods : items) {
    BareReplace(goods.desc, find, replacement);
    BareReplace(goods.desc, width, widthReplacement);
    g_changed += 2;
  }
}

void BenchDesc() {
  std::vector<CString> originals;
  originals.reserve(kDescriptions);
  size_t bytes = 0;
  for (int i = 0; i < kDescriptions; ++i) {
    originals.push_back(MakeDescription(i));
    bytes += static_cast<size_t>(originals.back().GetLength());
  }
  std::vector<CGoodsInfo> items(kDescriptions);

  // As the view's handler leaves them: the literal normalised, the pattern as typed.
  CBatchUpdateGoodsDescFindAndReplaceView literal;
  literal.m_nIgnoreCase = literal.m_nIgnoreWidth = literal.m_nIgnoreSpace = literal.m_nIgnoreNewline = 1;
  literal.m_nMatchAll = 1;
  const BatchDescFolding folding = {1, 1, 1, 1};
  literal.m_strFind = NormalizeBatchDescSearchText(ToWideString(CString("Font-Size: 14px")), folding);
  literal.m_strReplace = ToWideString(CString("font-size:16px"));
  CBatchUpdateGoodsDescFindAndReplaceView pattern;
  pattern.m_nRegExp = 1;
  pattern.m_nMatchAll = 1;
  pattern.m_strFind = ToWideString(CString("width=\"\\z\""));
  pattern.m_strReplace = ToWideString(CString("width=\"750\""));
  const DescViews views = {&literal, &pattern};

  const double ours = BestOf(3, items, originals, RunDescCallbacks, &views);
  const double bare = BestOf(3, items, originals, RunBare, nullptr);
  std::printf("desc: %d descriptions of %zu KB, a folding literal and a regex replace: ours %.3f s, bare UTF-16 "
              "round trips with std::u16string replaces %.3f s\n",
              kDescriptions, bytes / kDescriptions / 1024, ours, bare);
  std::printf("desc ratio %.2f (bare / ours, target >= 0.2)\n", bare / ours);
}

}  // namespace

int main() {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  UiTestInitialize();
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("bench_batch_editor_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  SetModuleFileNameOverride((dir.string() + "/merchora").c_str());
  CLocalDB db;
  db.OpenUserDB((dir / "user.db").string().c_str());
  SetStoreLocalDB(&db);
  BenchStoreHost store;
  SetStoreHost(&store);
  PumpingBatchHost host;
  SetBatchHost(&host);
  CString batch = "begin transaction;";
  CArray<CGoodsNumIID> ids;
  for (int i = 0; i < kItems; ++i) {
    CGoodsInfo g = BenchItem(i);
    batch += db.InsertItem(&g) + ";";
    ids.Add(g.num_iid);
  }
  batch += "commit;";
  db.UserExecDML(batch);

  double bare = BenchBestSeconds(3, [&](int) { BareRound(db, ids); });
  double ours = BenchBestSeconds(3, [&](int) {
    EditorRound(ids);
    UiPumpFor(1);
  });
  std::printf("load: %d items opened, priced and saved: ours %.3f s, GetItem and UpdateItemAndNotify alone %.3f s\n",
              kItems, ours, bare);
  std::printf("load ratio %.2f (bare / ours, target >= 0.3)\n", bare / ours);
  BenchDesc();

  SetBatchHost(nullptr);
  SetStoreHost(nullptr);
  SetStoreLocalDB(nullptr);
  db.CloseUserDB();
  SetModuleFileNameOverride(nullptr);
  std::filesystem::remove_all(dir);
  return 0;
}
