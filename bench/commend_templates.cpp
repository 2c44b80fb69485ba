// Recommendation templates in descriptions: two templates added at the end of 2,000 item
// descriptions of about 20 KB (Chinese text, styled spans, pictures, tables) through the batch
// editor's ApplyToAllGoods, each description parsed into a document, changed and written back
// as the parser serialises its body; against parsing each description (UTF-8, converted
// beforehand) with libxml2's HTML parser and serialising its body, nothing else.
// Target: ratio (bare / ours) at least 0.4. Each figure is the best of three rounds; every
// round starts from the original descriptions.
#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchDescription.h"
#include "BenchTime.h"
#include "batch/BatchHost.h"
#include "batch/BatchUpdateGoodsCommendModeView.h"
#include "batch/BatchUpdateGoodsFrame.h"
#include "batch/tests/PumpingBatchHost.h"
#include "bench/BenchQuick.h"
#include "foundation/CodePage.h"
#include "itemlists/tests/ShopItems.h"
#include "platform/base/FileApi.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"

namespace {

const int kItems = getenv("BENCH_ITEMS") ? atoi(getenv("BENCH_ITEMS")) : BenchSize(2000, 50);
constexpr int kBand = 1;
constexpr int kDescriptionBytes = 20000;

class BenchStoreHost : public IStoreHost {
 public:
  bool IsExiting() const override { return false; }
  HWND GetGoodsFrameWnd() const override { return nullptr; }
  CString MakePicturePath(int, const char*) const override { return CString(); }
  CString GetShopType() const override { return "C"; }
};

CString MakeDescription(int item) { return MakeBenchDescription(item, kDescriptionBytes); }

// Parses the UTF-8 description as a body and serialises the body's children.
size_t BareParseAndWrite(const std::string& utf8) {
  const std::string framed = "<html><body>" + utf8 + "</body></html>";
  htmlDocPtr doc = htmlReadMemory(framed.data(), static_cast<int>(framed.size()), nullptr, "UTF-8",
                                  HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
  size_t written = 0;
  if (xmlNodePtr root = xmlDocGetRootElement(doc)) {
    xmlNodePtr body = root->children;
    while (body && !(body->type == XML_ELEMENT_NODE && xmlStrcmp(body->name, BAD_CAST "body") == 0)) body = body->next;
    xmlBufferPtr buffer = xmlBufferCreate();
    for (xmlNodePtr n = body ? body->children : nullptr; n; n = n->next) htmlNodeDump(buffer, doc, n);
    written = static_cast<size_t>(xmlBufferLength(buffer));
    xmlBufferFree(buffer);
  }
  xmlFreeDoc(doc);
  return written;
}

}  // namespace

int main() {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  UiTestInitialize();
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("bench_commend_templates_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  SetModuleFileNameOverride((dir.string() + "/merchora").c_str());
  CLocalDB db;
  db.OpenUserDB((dir / "user.db").string().c_str());
  SetStoreLocalDB(&db);
  BenchStoreHost store;
  SetStoreHost(&store);
  PumpingBatchHost host;
  SetBatchHost(&host);

  std::vector<CString> originals;
  std::vector<std::string> utf8;
  size_t bytes = 0;
  CString batch = "begin transaction;";
  CArray<CGoodsNumIID> ids;
  for (int i = 0; i < kItems; ++i) {
    CGoodsInfo g = liststest::ShopItem(i, kBand);
    g.desc = MakeDescription(i);
    originals.push_back(g.desc);
    utf8.push_back(AnsiToUtf8String(g.desc).GetString());
    bytes += static_cast<size_t>(g.desc.GetLength());
    batch += db.InsertItem(&g) + ";";
    ids.Add(g.num_iid);
  }
  batch += "commit;";
  db.UserExecDML(batch);

  CBatchUpdateGoodsFrame* frame = OpenBatchUpdateGoodsFrame(ids, kBand);
  if (!frame) {
    std::printf("the editor did not open\n");
    return 1;
  }
  ::SendMessage(frame->m_hWnd, WM_TIMER, CBatchUpdateGoodsFrame::kLoadTimer, 0);

  // The options as the view's OnApply leaves them: add two templates at the end.
  CBatchUpdateGoodsCommendModeView options;
  options.m_nOperation = CBatchUpdateGoodsCommendModeView::kOperationAdd;
  options.m_nPosition = CBatchUpdateGoodsCommendModeView::kAtEnd;
  options.m_modeIds.Add("hot_sale");
  options.m_modeHtmls.Add("<div title=\"hot_sale\"><p>热卖推荐</p><img src=\"https://img.example.com/hot.jpg\"></div>");
  options.m_modeIds.Add("match");
  options.m_modeHtmls.Add("<div title=\"match\"><table><tr><td>搭配推荐</td></tr></table></div>");

  int unchanged = 0;
  const double ours = BenchBestSeconds(3, [&](int) {
    for (INT_PTR i = 0; i < frame->GetRecordCount(); ++i)
      if (CGoodsInfo* g = frame->GetRecordAt(i)) g->desc = originals[static_cast<size_t>(i)];
    frame->ApplyToAllGoods(ApplyCommendModeToGoods, &options);
  });
  for (INT_PTR i = 0; i < frame->GetRecordCount(); ++i)
    if (frame->GetRecordAt(i) && frame->GetRecordAt(i)->desc.Find("title=\"match\"") < 0) ++unchanged;
  size_t written = 0;
  const double bare = BenchBestSeconds(3, [&](int) {
    for (const std::string& d : utf8) written += BareParseAndWrite(d);
  });
  std::printf("templates: %d descriptions of %zu KB, two templates added through ApplyToAllGoods: ours %.3f s, "
              "libxml2 parse and body serialisation alone %.3f s (%d left without a template, %zu bytes written)\n",
              kItems, bytes / static_cast<size_t>(kItems) / 1024, ours, bare, unchanged, written);
  std::printf("templates ratio %.2f (bare / ours, target >= 0.4)\n", bare / ours);

  // Discarded without a question.
  UiSetMessageBoxHook([](HWND, const CString&, const CString&, UINT) { return IDYES; });
  frame->DestroyWindow();
  UiSetMessageBoxHook(nullptr);
  SetBatchHost(nullptr);
  SetStoreHost(nullptr);
  SetStoreLocalDB(nullptr);
  db.CloseUserDB();
  SetModuleFileNameOverride(nullptr);
  std::filesystem::remove_all(dir);
  return 0;
}
