// What a seller waits for when he closes the task window of a large upload: the program's own
// 上传到淘宝 of 33,334 edited online items (the list command's road: the service's launcher, the
// task window on its own thread, its worker with 16 slots, the edit schema and the submit of
// every item against the fake marketplace on 127.0.0.1, the first mobile description made from
// each item's description). Once a tenth of the rows are done the window gets the desktop's
// close (its face's close, which the platform turns into the window's SC_CLOSE) and asks
// 是否停止上传操作？ in a real message box on the GUI thread. Measured:
//   - from the close until the question is shown and painted (its 是 button painted: the
//     seller can see what to press), and
//   - from a click on 是 until the task window is gone and its work has stopped (the worker
//     ended, no transfer of the task on the wire).
// The baseline is the bare library's: a plain QMessageBox with the same text and buttons on
// the GUI thread while nothing else runs, shown until its 是 is painted, and from the click on
// 是 until the box is closed and gone. Rounds alternate the plain box and an upload; the
// median round of each counts.
#include <QtCore/QTimer>
#include <QtGui/QWindow>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchDescription.h"
#include "bench/BenchQuick.h"
#include "bench/BenchServiceHost.h"
#include "bench/BenchTime.h"
#include "foundation/ProgramLog.h"
#include "foundation/TextList.h"
#include "pictures/DescImageManager.h"
#include "platform/base/FileApi.h"
#include "platform/ui/Face.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/UiText.h"
#include "publishing/PublishingHost.h"
#include "publishing/UploadTaskFrame.h"
#include "schema/SchemaHost.h"
#include "service/ServiceHost.h"
#include "service/TBService.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"
#include "tests/fakes/FakeEditMethods.h"
#include "tests/fakes/FakeGateway.h"
#include "tests/fakes/FakeSchemaMethods.h"
#include "transport/TransportContext.h"
#include "transport/tests/GatewaySettings.h"

namespace {

const int kItems = BenchSize(33334, 400);
const int kRounds = BenchSize(3, 1);
constexpr int kOnlineList = 16;  // the edited online items
const char kCid[] = "50010";
const char kQuestion[] = "是否停止上传操作？";
// Long enough for a loaded machine under the sanitizers; a stall past it fails the bench.
constexpr DWORD kWaitMs = 180000;

class BenchPublishingHost : public IPublishingHost {
 public:
  CString SellerNick() const override { return "bench"; }
  CLocalDB* LocalDB() const override { return db; }
  CTBService* Service() const override { return service; }
  CLocalDB* db = nullptr;
  CTBService* service = nullptr;
};

// Online items as a seller left them after editing: a title, a price, SKUs of two colours, a
// description of a real shop's shape (no mobile one: the fill makes it from this one), and
// the marketplace's copy as it was before.
void SeedItems(CLocalDB& db, fakes::FakeEditMethods& edits, int64_t first) {
  db.UserExecDML("begin;");
  for (int i = 0; i < kItems; ++i) {
    const int64_t number = first + i;
    const std::string n = std::to_string(number);
    CGoodsInfo item;
    item.num_iid = CGoodsNumIID(number);
    item.item_state = kOnlineList;
    item.edit_state = 1;
    item.cid = kCid;
    item.title.Format("新款碎花雪纺连衣裙 %d号", i);
    item.desc = MakeBenchDescription(i, 1500);
    item.postage_id = "31";
    item.price = (std::to_string(50 + number % 100) + ".50").c_str();
    item.num = int(number % 7) + 1;
    item.outer_id = ("OUT-" + n).c_str();
    item.pic_path = ("https://img.example.com/bao/" + n + ".jpg").c_str();
    item.seller_cids = "1001,1002,";
    item.props = "20000:3271;1627207:28341;1627207:28332";
    item.sku_num = 2;
    item.sku_properties = "1627207:28341,1627207:28332";
    item.sku_prices = ("1" + std::to_string(number % 10) + ".00,2" + std::to_string(number % 10) + ".00").c_str();
    item.sku_quantities = "3,4";
    item.sku_outer_ids = ("S" + n + "a,S" + n + "b").c_str();
    db.UserExecDML(db.InsertItem(&item));
    fakes::FakeOnlineItem online;
    online.numIid = n;
    online.title = "old title " + n;
    online.price = "1.00";
    online.pictures = {"https://img.example.com/bao/old.jpg"};
    edits.SetItem(online);
  }
  db.UserExecDML("commit;");
}

constexpr int kFailedEditState = 14;

// Rows whose item has its outcome stored: updated, or failed.
int RowsDone(CLocalDB& db, int editState = -1) {
  CString sql = editState < 0 ? CString("select count(*) from items where edit_state in (2,14);")
                              : CString("select count(*) from items where edit_state=") +
                                    std::to_string(editState).c_str() + ";";
  CppSQLite3Table t = db.UserGetTable(sql);
  return t.NumRows() > 0 ? atoi(t.GetStringField(0, "0")) : -1;
}

// The moment the stop question's 是 button is first painted: the box is on the screen with
// the answer in sight. Watches every paint of the GUI thread while it lives.
class QuestionPaintWatch : public QObject {
 public:
  QuestionPaintWatch() : m_text(UiQString(kQuestion)) { qApp->installEventFilter(this); }
  ~QuestionPaintWatch() override { qApp->removeEventFilter(this); }
  double PaintedAt() const { return m_paintedAt; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || m_paintedAt > 0) return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    auto* box = button ? qobject_cast<QMessageBox*>(button->window()) : nullptr;
    if (box && box->text() == m_text && button->text().startsWith(UiQString("是"))) {
      QWindow* window = box->windowHandle();
      if (window && window->isExposed()) m_paintedAt = BenchNow();
    }
    return false;
  }

 private:
  QString m_text;
  double m_paintedAt = 0;
};

QAbstractButton* YesButton(QMessageBox* box) {
  for (QAbstractButton* b : box->buttons())
    if (b->text().startsWith(UiQString("是"))) return b;
  return nullptr;
}

// Waits on the GUI thread with the loop woken every millisecond, so a wait's end is seen
// within about a millisecond of its cause.
bool PumpFinely(const std::function<bool()>& done, DWORD timeoutMs) {
  QTimer tick;
  tick.start(1);
  return UiPumpUntil(done, timeoutMs);
}

struct Times {
  double paintMs = 0, closeMs = 0;
  double windowGoneMs = 0;  // of the close: until the task window's face was gone
};

// The bare library: the same question in a plain QMessageBox on this idle thread.
bool RunPlainBox(Times& out) {
  QuestionPaintWatch watch;
  double start = BenchNow();
  auto* box = new QMessageBox(QMessageBox::Question, UiQString("操作提示"), UiQString(kQuestion));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->addButton(UiQString("是(&Y)"), QMessageBox::AcceptRole);
  box->addButton(UiQString("否(&N)"), QMessageBox::AcceptRole);
  box->show();
  if (!PumpFinely([&] { return watch.PaintedAt() > 0; }, kWaitMs)) return false;
  out.paintMs = (watch.PaintedAt() - start) * 1000;
  std::atomic<double> goneAt{0};
  QObject listener;  // ends the connection with this call, whenever the box goes
  QObject::connect(box, &QObject::destroyed, &listener, [&] { goneAt = BenchNow(); });
  QAbstractButton* yes = YesButton(box);
  if (!yes) return false;
  double clicked = BenchNow();
  yes->click();
  if (!PumpFinely([&] { return goneAt.load() > 0; }, kWaitMs)) return false;
  out.closeMs = (goneAt.load() - clicked) * 1000;
  return true;
}

struct UploadRound {
  Times times;
  // Rows done (answered and stored) at the close and at the end; failed before the close;
  // ended by the stop (the transfers on the wire at 是 are cut, and their items stored as
  // failed).
  int doneAtClose = 0, doneAtEnd = 0, failedBeforeClose = 0, cutByStop = 0;
  double underWaySeconds = 0;
};

// One upload of every item, closed once a tenth of its rows are done and stopped with 是.
bool RunUpload(CTBService& service, CLocalDB& db, const CArray<CGoodsNumIID>& items, UploadRound& out) {
  db.UserExecDML("update items set edit_state=1;");
  std::atomic<CUploadTaskFrame*> frame{nullptr};
  std::atomic<bool> workerDone{false};
  SetUploadTaskRunner([&](CUploadTaskFrame* f) {
    frame = f;
    int result = f->RunItemTasks();  // the window's own runner for this kind
    workerDone = true;
    return result;
  });
  double launched = BenchNow();
  service.StartUploadNetDataExTask(kOnlineList, items);
  bool ok = UiPumpUntil([&] { return frame.load() != nullptr; }, kWaitMs);
  HWND hwnd = ok ? frame.load()->m_hWnd : nullptr;
  const int total = int(items.GetSize());
  // The worker starts once the rows are filled: the count of rows pending is set by then.
  ok = ok && UiPumpUntil([&] { return frame.load()->GetPendingCount() <= total - total / 10; }, kWaitMs);
  UiRef window = ok ? UiFind(hwnd) : UiRef();
  QWidget* face = window ? window->face.data() : nullptr;
  if (!face) {
    SetUploadTaskRunner(nullptr);
    return false;
  }
  out.underWaySeconds = BenchNow() - launched;
  out.doneAtClose = RowsDone(db);
  out.failedBeforeClose = RowsDone(db, kFailedEditState);
  std::atomic<double> faceGoneAt{0};
  QObject listener;  // ends the connection with this call, whenever the face goes
  QObject::connect(face, &QObject::destroyed, &listener, [&] { faceGoneAt = BenchNow(); });

  QuestionPaintWatch watch;
  double closed = BenchNow();
  face->close();  // the desktop's close, as the window manager's close button gives it
  ok = PumpFinely([&] { return watch.PaintedAt() > 0; }, kWaitMs);
  const QString question = UiQString(kQuestion);
  QMessageBox* box = ok ? UiTestShownBox(&question) : nullptr;
  QAbstractButton* yes = box ? YesButton(box) : nullptr;
  if (!yes) {
    SetUploadTaskRunner(nullptr);
    return false;
  }
  out.times.paintMs = (watch.PaintedAt() - closed) * 1000;
  double answered = BenchNow();
  yes->click();
  double stopped = 0;
  ok = PumpFinely(
      [&] {
        if (faceGoneAt.load() == 0 || IsWindow(hwnd) || !workerDone.load() || service.InFlightCount() != 0)
          return false;
        stopped = BenchNow();
        return true;
      },
      kWaitMs);
  SetUploadTaskRunner(nullptr);
  if (!ok) return false;
  out.times.closeMs = (stopped - answered) * 1000;
  out.times.windowGoneMs = (faceGoneAt.load() - answered) * 1000;
  out.doneAtEnd = RowsDone(db);
  out.cutByStop = RowsDone(db, kFailedEditState) - out.failedBeforeClose;
  return true;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

std::string List(const std::vector<double>& v) {
  std::string s;
  char one[32];
  for (double x : v) {
    std::snprintf(one, sizeof one, "%s%.1f", s.empty() ? "" : " ", x);
    s += one;
  }
  return s;
}

}  // namespace

int main() {
  UiTestInitialize();
  char root[] = "/tmp/bench_upload_stop_XXXXXX";
  if (!mkdtemp(root)) return 1;
  const std::string dir = std::string(root) + "/";
  SetModuleFileNameOverride((dir + "merchora").c_str());
  CProgramLog::Open((dir + "bench.log").c_str(), 300);
  std::filesystem::create_directories(dir + "bench");

  fakes::FakeGateway gateway;
  gateway.AddApp("21000001", "bench-secret");
  gateway.SetSession("6100benchsession");
  fakes::FakeSchemaMethods schemas(gateway);
  schemas.SetSchema("taobao", kCid, fakes::FakeSchemaMethods::TaobaoSample());
  fakes::FakeEditMethods edits(gateway);  // after the schema methods, whose edit schema it answers
  if (!gateway.Start()) return 1;
  CTransportContext& ctx = CTransportContext::Get();
  ctx.SetKeyPairs({"21000001", "bench-secret"}, {"21000001", "bench-secret"});
  ctx.SetSessionKey("6100benchsession");

  CLocalDB db;
  db.OpenSystemDB((dir + "tbsystem312.db").c_str());
  db.OpenUserDB((dir + "userm312.db").c_str());
  SetStoreLocalDB(&db);
  BenchServiceHost host;
  host.dataDir = (dir + "bench").c_str();
  host.db = &db;
  SetServiceHost(&host);
  TopSchema::CSchemaHost::SetSellerType("C");
  TBGoodsDescImageManage::CDescWapDescConverter converter;
  TopSchema::CSchemaHost::SetWapDescConverter(&converter);

  const int64_t first = 30000001;
  SeedItems(db, edits, first);
  CArray<CGoodsNumIID> items;
  for (int i = 0; i < kItems; ++i) items.Add(CGoodsNumIID(first + i));

  std::vector<double> plainPaint, plainClose, oursPaint, oursClose;
  std::vector<UploadRound> uploads;
  bool ok = true;
  {
    CTBService service(SettingsForGateway(gateway.Port()));
    // The marketplace checks timestamps against its own clock (China time): learn it as the
    // program does at start-up.
    ctx.serverTimeOffset = service.GetServerTime();
    TopSchema::CSchemaHost::SetServerTimeOffset(ctx.serverTimeOffset);
    SetStoreService(&service);
    BenchPublishingHost publishing;
    publishing.db = &db;
    publishing.service = &service;
    SetPublishingHost(&publishing);

    auto plain = [&] {
      Times t;
      if (!RunPlainBox(t)) return false;
      plainPaint.push_back(t.paintMs);
      plainClose.push_back(t.closeMs);
      return true;
    };
    // A first box loads what every later box finds ready (fonts, icons, the style's pieces):
    // shown once, unmeasured, it leaves neither side a cost the other has not.
    Times warm;
    ok = RunPlainBox(warm);
    for (int round = 0; ok && round < kRounds; ++round) {
      ok = plain();
      if (!ok) break;
      UploadRound u;
      ok = RunUpload(service, db, items, u);
      if (!ok) break;
      uploads.push_back(u);
      oursPaint.push_back(u.times.paintMs);
      oursClose.push_back(u.times.closeMs);
      gateway.ClearRequests();
    }
    SetPublishingHost(nullptr);
    SetStoreService(nullptr);
    service.StopService();
  }
  TopSchema::CSchemaHost::SetWapDescConverter(nullptr);
  SetServiceHost(nullptr);
  SetStoreLocalDB(nullptr);
  db.CloseUserDB();
  db.CloseSystemDB();
  gateway.Stop();
  CProgramLog::Close();
  SetModuleFileNameOverride(nullptr);
  std::filesystem::remove_all(root);
  if (!ok) {
    std::fprintf(stderr, "bench_upload_stop: the question or the stop did not come within %u s\n",
                 unsigned(kWaitMs / 1000));
    return 1;
  }

  int failed = 0;
  for (const UploadRound& u : uploads) failed += u.failedBeforeClose;
  const double oursPaintMs = Median(oursPaint), oursCloseMs = Median(oursClose);
  const double plainPaintMs = Median(plainPaint), plainCloseMs = Median(plainClose);
  std::printf("closing the task window of an upload of %d edited items (16 in flight, fake marketplace) once a "
              "tenth is done; median of %d rounds\n",
              kItems, kRounds);
  std::printf("stop question paint ratio %.4f (plain box on an idle thread / ours during the upload)\n",
              plainPaintMs / oursPaintMs);
  std::printf("stop question close ratio %.4f (plain box answered and closed / ours: window gone, work stopped)\n",
              plainCloseMs / oursCloseMs);
  std::printf("  close to the question shown and painted:        %8.1f ms  (rounds: %s)\n", oursPaintMs,
              List(oursPaint).c_str());
  std::printf("  Yes to the window gone and the workers stopped: %8.1f ms  (rounds: %s)\n", oursCloseMs,
              List(oursClose).c_str());
  std::printf("  plain box shown and painted:                    %8.1f ms  (rounds: %s)\n", plainPaintMs,
              List(plainPaint).c_str());
  std::printf("  plain box from Yes to closed and gone:          %8.1f ms  (rounds: %s)\n", plainCloseMs,
              List(plainClose).c_str());
  for (size_t r = 0; r < uploads.size(); ++r)
    std::printf("  round %zu: Yes to the window gone %.1f ms, to its worker and transfers ended %.1f ms\n", r + 1,
                uploads[r].times.windowGoneMs, uploads[r].times.closeMs);
  for (size_t r = 0; r < uploads.size(); ++r)
    std::printf("  round %zu: rows done at the close %d of %d (%.1f s after the start); at the end %d, of them %d cut "
                "off by the stop\n",
                r + 1, uploads[r].doneAtClose, kItems, uploads[r].underWaySeconds, uploads[r].doneAtEnd,
                uploads[r].cutByStop);
  if (failed) {
    std::fprintf(stderr, "bench_upload_stop: %d items failed before the close\n", failed);
    return 1;
  }
  return 0;
}
