// The item detail window walking a list: ShowItem over 1,000 items of a scratch user database
// with the base-info page shown, as the docked pane does while the seller moves the focus
// through a report. Baseline in the same run: CLocalDB::GetItem of the same items alone.
// Prints milliseconds per item for both and "ratio" (read / shown; target at least 0.2).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchTime.h"
#include "bench/BenchQuick.h"
#include "itemeditor/windows/GoodsDetailFrame.h"
#include "itemlists/ItemListsHost.h"
#include "itemlists/tests/ShopItems.h"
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
  const LONGLONG first = liststest::ShopItem(0).num_iid.GetValue();
  // Best of three walks each, so a passing hiccup of the shared machine does not count.
  double read = BenchBestSeconds(3, [&](int) {
    for (int i = 0; i < kItems; ++i) {
      CGoodsInfo g;
      db.GetItem(first + i, 8192, &g);
    }
  });
  double shown = BenchBestSeconds(3, [&](int) {
    for (int i = 0; i < kItems; ++i) window->ShowItem(first + i, 8192);
    UiPumpFor(1);
  });
  std::printf("GetItem alone:           %.3f ms per item (%d items)\n", read * 1000.0 / kItems, kItems);
  std::printf("ShowItem, base page:     %.3f ms per item (%d items)\n", shown * 1000.0 / kItems, kItems);
  std::printf("ratio %.2f (read / shown, target >= 0.2)\n", read / shown);
  window->DestroyWindow();
  SetItemListsHost(nullptr);
  SetStoreLocalDB(nullptr);
  db.CloseUserDB();
  std::filesystem::remove_all(dir);
  return 0;
}
