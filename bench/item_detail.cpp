// The item detail window walking a list: ShowItem over 1,000 items of a scratch user database
// with the base-info page shown, as the docked pane does while the seller moves the focus
// through a report, the window's loop running once after each item (its layout and paint, as
// between two items of the seller's walk). Baseline in the same run: a peer doing the same
// work with the bare library, a plain Qt form with the same fields (PlainForm.h: the pane's
// widgets copied, same classes and places) that reads each item and fills every field with
// what the pane showed for it, painted the same way. Prints milliseconds per item for both and
// the wall-clock ratio (plain / ours; target at least 0.5: ours within twice the plain form),
// then the same walks over 100 items counted in instructions under callgrind and their work
// ratio, which a busy machine does not move (not in the quick run). Reading the items alone
// is printed beside them.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchTime.h"
#include "PlainForm.h"
#include "BenchWork.h"
#include "bench/BenchQuick.h"
#include "itemeditor/windows/GoodsDetailFrame.h"
#include "itemlists/ItemListsHost.h"
#include "itemlists/tests/ShopItems.h"
#include "platform/ui/Face.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"

namespace {

const int kItems = getenv("BENCH_ITEMS") ? atoi(getenv("BENCH_ITEMS")) : BenchSize(1000, 20);

// The application as the window asks it: an ordinary shop whose main pictures were not
// downloaded yet.
class BenchListsHost : public IItemListsHost {
 public:
  explicit BenchListsHost(std::string folder) : m_folder(std::move(folder)) {}
  int NewLocalItemId() override { return 1; }
  CString MakePicturePathByNumIid(int, const CGoodsNumIID& numIid) const override {
    return CString(m_folder.c_str()) + "/image/" + numIid.ToString() + "_0.jpg";
  }
  void CopyItemPictures(const char*, int, const char*, int) override {}
  void CopyItemPropPictures(const char*, int, const char*, int) override {}
  CString ListsShopId() const override { return "57300123"; }
  CString ListsSellerType() const override { return "C"; }
  CString ItemPageBase() const override { return "https://item.example.com"; }
  CString EditPageBase() const override { return "https://upload.example.com"; }
  int OpenWebPage(const char*) override { return 0; }
  BOOL PutTextOnClipboard(HWND, const char*) override { return FALSE; }
  void OpenDescPictureMover(CGoodsNumIID, int, CWnd*) override {}
  HWND ShopFrameWnd() const override { return nullptr; }

 private:
  std::string m_folder;
};

constexpr int kWorkItems = 100;

}  // namespace

// The two walks, by names callgrind collects in.
extern "C" __attribute__((noinline)) void ItemDetailReadWalk(CLocalDB* db, LONGLONG first, int items) {
  for (int i = 0; i < items; ++i) {
    CGoodsInfo g;
    db->GetItem(first + i, 8192, &g);
  }
}

extern "C" __attribute__((noinline)) void ItemDetailShowWalk(CGoodsDetailFrame* window, LONGLONG first, int items) {
  for (int i = 0; i < items; ++i) {
    window->ShowItem(first + i, 8192);
    UiPumpFor(0);
  }
}

extern "C" __attribute__((noinline)) void ItemDetailPlainWalk(PlainForm* form, CLocalDB* db,
                                                             const std::vector<PlainForm::Values>* values,
                                                             LONGLONG first, int items) {
  for (int i = 0; i < items; ++i) {
    CGoodsInfo g;
    db->GetItem(first + i, 8192, &g);
    form->Fill((*values)[static_cast<size_t>(i)]);
    UiPumpFor(0);
  }
}

namespace {

// What the pane shows for each item, read from its fields.
std::vector<PlainForm::Values> RecordShown(CGoodsDetailFrame* window, const PlainForm& form, LONGLONG first,
                                           int items) {
  std::vector<PlainForm::Values> values;
  for (int i = 0; i < items; ++i) {
    window->ShowItem(first + i, 8192);
    UiPumpFor(0);
    values.push_back(form.Record());
  }
  return values;
}

}  // namespace

int main() {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  UiTestInitialize();
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("bench_item_detail_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  CLocalDB db;
  db.OpenUserDB((dir / "user.db").string().c_str());
  SetStoreLocalDB(&db);
  BenchListsHost host(dir.string());
  SetItemListsHost(&host);
  CString batch = "begin transaction;";
  for (int i = 0; i < kItems; ++i) {
    CGoodsInfo g = liststest::ShopItem(i, 8192);
    g.desc = "<p>碎花连衣裙，春季新品</p>";
    batch += db.InsertItem(&g) + ";";
  }
  batch += "commit;";
  db.UserExecDML(batch);

  auto* window = new CGoodsDetailFrame;
  window->Create(nullptr, "商品详细信息", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600));
  UiPumpFor(300);
  // The seller's keyboard is in the report he walks, not in a field of the pane: the window
  // alone would hand it to its first field, whose every new text the input method then follows.
  ::SetFocus(window->GetSafeHwnd());
  const LONGLONG first = liststest::ShopItem(0).num_iid.GetValue();
  window->ShowItem(first, 8192);
  UiPumpFor(100);
  PlainForm form(UiFind(window->GetSafeHwnd())->face.data());
  UiPumpFor(100);
  if (const char* phase = BenchWorkPhase()) {
    // A run under callgrind: the phase's walk once, counted.
    if (strcmp(phase, "read") == 0) {
      ItemDetailReadWalk(&db, first, kItems);
    } else if (strcmp(phase, "plain") == 0) {
      const std::vector<PlainForm::Values> values = RecordShown(window, form, first, kItems);
      ItemDetailPlainWalk(&form, &db, &values, first, kItems);
    } else {
      ItemDetailShowWalk(window, first, kItems);
    }
  } else {
    const std::vector<PlainForm::Values> values = RecordShown(window, form, first, kItems);
    std::printf("plain form: %zu fields (%s)\n", form.Fields(), form.Census().c_str());
    // Best of five walks each, taken in turns, so a passing hiccup of the shared machine
    // counts for neither and a slow stretch of it does not fall on one side only.
    double read = 1e9, plain = 1e9, shown = 1e9;
    for (int round = 0; round < 5; ++round) {
      read = std::min(read, BenchBestSeconds(1, [&](int) { ItemDetailReadWalk(&db, first, kItems); }));
      plain = std::min(plain, BenchBestSeconds(1, [&](int) { ItemDetailPlainWalk(&form, &db, &values, first, kItems); }));
      shown = std::min(shown, BenchBestSeconds(1, [&](int) { ItemDetailShowWalk(window, first, kItems); }));
    }
    std::printf("GetItem alone:           %.3f ms per item (%d items)\n", read * 1000.0 / kItems, kItems);
    std::printf("plain form, shown:       %.3f ms per item (%d items)\n", plain * 1000.0 / kItems, kItems);
    std::printf("ShowItem, base page:     %.3f ms per item (%d items)\n", shown * 1000.0 / kItems, kItems);
    std::printf("wall-clock ratio %.3f (plain form / ShowItem, each painted, target >= 0.5)\n", plain / shown);
    const long long readWork = BenchQuick() ? -1 : BenchCountWork("read", "*ItemDetailReadWalk*", kWorkItems);
    const long long plainWork = BenchQuick() ? -1 : BenchCountWork("plain", "*ItemDetailPlainWalk*", kWorkItems);
    const long long showWork = BenchQuick() ? -1 : BenchCountWork("show", "*ItemDetailShowWalk*", kWorkItems);
    if (readWork > 0 && plainWork > 0 && showWork > 0) {
      std::printf("GetItem alone:           %lld instructions per item (%d items, callgrind)\n", readWork / kWorkItems,
                  kWorkItems);
      std::printf("plain form, shown:       %lld instructions per item (%d items, callgrind)\n", plainWork / kWorkItems,
                  kWorkItems);
      std::printf("ShowItem, base page:     %lld instructions per item (%d items, callgrind)\n", showWork / kWorkItems,
                  kWorkItems);
      std::printf("work ratio %.3f (plain form / ShowItem in instructions, each painted, target >= 0.5)\n",
                  static_cast<double>(plainWork) / static_cast<double>(showWork));
    } else {
      std::printf("work count: not taken (%s)\n", BenchQuick() ? "quick run" : "valgrind did not run");
    }
  }
  window->DestroyWindow();
  SetItemListsHost(nullptr);
  SetStoreLocalDB(nullptr);
  db.CloseUserDB();
  std::filesystem::remove_all(dir);
  return 0;
}
