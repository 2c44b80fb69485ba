// The log-view upload tasks: their window and log (the step messages as lines, the clear past
// 1000 lines, completion and stop), the launch with its option dialogs, and the worker bodies
// against a service double that records the per-row procedures it is handed.
#include "publishing/tests/UploadTaskFixture.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "foundation/FileUtil.h"
#include "foundation/UrlCoding.h"
#include "pictures/ImageHelper.h"
#include "publishing/UploadTaskOutputFrame.h"
#include "publishing/UploadTaskOutputOperateWnd.h"
#include "service/TBService.h"
#include "service/tests/ServiceFixture.h"

namespace upload_task_output_test {

namespace {

using namespace Gdiplus;

// The per-row procedures of the service as calls, in order; uploads give addresses of their own.
class RecordingService : public CTBService {
 public:
  RecordingService() : CTBService(Settings()) {}

  int32_t CopyItemFromSource(const char* source, const char* target, const char* targetCid, int deleteSource,
                             CNotifyContext* notify) override {
    Add(std::string("copy ") + source + " " + target + " " + targetCid + " " + std::to_string(deleteSource));
    if (onRow) onRow(notify);
    return 0;
  }
  int32_t UploadThreeToFourImages(const char* numIid, const CString images[5], CNotifyContext* notify) override {
    std::string call = std::string("3:4 ") + numIid;
    for (int k = 0; k < 5; ++k) call += std::string(" [") + images[k].GetString() + "]";
    Add(call);
    if (onRow) onRow(notify);
    return 0;
  }
  // A picture 300 wide stands for one the picture space refuses.
  int UploadPictureFile(const char*, const char* path, HANDLE, CString& url) override {
    int w = 0, h = 0;
    GetImageDimensions(path, w, h);
    Add("upload " + std::to_string(w) + "x" + std::to_string(h));
    if (w == 300) {
      SetLastErrorText("图片空间容量不足");
      return 0;
    }
    url.Format("https://img.fake.example/%dx%d.jpg", w, h);
    return 1;
  }

  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_calls;
  }
  std::function<void(CNotifyContext*)> onRow;

 private:
  static CTBHttpSettings Settings() {
    CTBHttpSettings s;
    s.threads = 1;
    return s;
  }
  void Add(const std::string& call) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_calls.push_back(call);
  }
  std::mutex m_lock;
  std::vector<std::string> m_calls;
};

class OutputHost : public TestPublishingHost {
 public:
  BOOL SelectUpdateGoodsParams(DWORD& mask) override {
    if (!paramsChoice) return FALSE;
    mask = *paramsChoice;
    return TRUE;
  }
  std::optional<DWORD> paramsChoice;
};

class OutputTaskTest : public UploadTaskTest {
 protected:
  void SetUp() override {
    UploadTaskTest::SetUp();
    outputHost.db = &db;
    outputHost.service = &service;
    SetPublishingHost(&outputHost);
    SetUploadTaskOutputObserver([this](CUploadTaskOutputFrame* frame) {
      std::lock_guard<std::mutex> lock(frameLock);
      frames.push_back(frame);
      windows.push_back(frame->m_hWnd);
    });
  }
  void TearDown() override {
    for (HWND hwnd : Windows())
      if (IsWindow(hwnd)) CloseTask(hwnd);
    SetUploadTaskOutputObserver(nullptr);
    UploadTaskTest::TearDown();
  }

  std::vector<HWND> Windows() {
    std::lock_guard<std::mutex> lock(frameLock);
    return windows;
  }
  // Starts the task and waits for its window.
  CUploadTaskOutputFrame* Launch(DWORD kind, const char* title) {
    size_t before = Windows().size();
    EXPECT_TRUE(StartUploadOutputTask(kind, title, nullptr));
    EXPECT_TRUE(UiPumpUntil([&] { return Windows().size() > before; }, kEventWaitMs));
    std::lock_guard<std::mutex> lock(frameLock);
    return frames.size() > before ? frames.back() : nullptr;
  }
  // The log's lines without their time stamps ("YYYY-MM-DD hh:mm:ss mmm ").
  static std::vector<std::string> Lines(CUploadTaskOutputFrame* frame) {
    std::vector<std::string> lines;
    std::istringstream in(frame->GetLogText().GetString());
    std::string line;
    static const std::regex stamp(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} \d{3} )");
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      EXPECT_TRUE(std::regex_search(line, stamp)) << line;
      lines.push_back(line.size() >= 24 ? line.substr(24) : line);
    }
    return lines;
  }
  static bool Logged(CUploadTaskOutputFrame* frame, const std::string& line) {
    auto lines = Lines(frame);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  void Stage(const char* sql) { ASSERT_GT(db.UserExecDML(sql), 0) << sql; }
  std::string Picture(const std::string& name, int w, int h) {
    std::string path = dir_ + name;
    Bitmap b(w, h);
    Graphics g(&b);
    g.Clear(Color(235, 228, 215));
    SolidBrush body(Color(255, 150, 60, 40));
    g.FillRectangle(&body, w / 4, h / 4, w / 2, h / 2);
    SaveBitmapAsJpegFile(&b, path.c_str());
    return path;
  }

  RecordingService service;
  OutputHost outputHost;
  std::mutex frameLock;
  std::vector<CUploadTaskOutputFrame*> frames;
  std::vector<HWND> windows;
};

LRESULT Send(CUploadTaskOutputFrame* frame, UINT message, WPARAM wParam, const char* text) {
  return SendMessage(frame->m_hWnd, message, wParam, reinterpret_cast<LPARAM>(text));
}

TEST_F(OutputTaskTest, TheItemListsSquarePictureTaskOpensAnEmptyLogAndStepMessagesWriteTheirLines) {
  Watchdog dog;
  EXPECT_EQ(service.StartBatchOutputTask("更新本地宝贝图片为1:1主图", OUTPUT_TASK_SQUARE_LOCAL_PICTURES), 0);
  ASSERT_TRUE(UiPumpUntil([&] { return !Windows().empty(); }, kEventWaitMs));
  CUploadTaskOutputFrame* frame = nullptr;
  {
    std::lock_guard<std::mutex> lock(frameLock);
    frame = frames[0];
  }
  ASSERT_TRUE(UiPumpUntil([&] { return !frame->IsRunning(); }, kEventWaitMs));
  UiPumpFor(QuietMs(200));
  EXPECT_EQ(Title(frame->m_hWnd), "【演示卖家】更新本地宝贝图片为1:1主图");
  EXPECT_TRUE(frame->GetLogText().IsEmpty());

  struct Case {
    UINT message;
    WPARAM row;
    LPARAM lParam;
    const char* line;  // nullptr: no line
  };
  const Case cases[] = {
      {12841, 3, 0, "任务ID:3 执行成功"},
      {12841, 3, 1, "任务ID:3 执行失败"},
      {12932, 4, 0, "任务ID:4 执行成功"},
      {12932, 4, 7, "任务ID:4 执行失败"},
      {12848, 5, LPARAM("ignored"), "任务ID:5 宝贝上传成功"},
      {12849, 6, 0, "任务ID:6 图片上传成功"},
      {12855, 7, LPARAM("已提交"), "任务ID:7  已提交"},
      {12855, 7, 0, nullptr},
      {12856, 8, LPARAM("读取该商品记录失败"), "任务ID:8 【错误原因】：读取该商品记录失败"},
      {12857, 9, LPARAM("中断传输"), "任务ID:9 图片上传失败，【错误原因】：中断传输"},
      {12864, 10, 0, "任务ID:10 描述中本地图片上传图片空间成功"},
      {12865, 11, LPARAM("网络超时"), "任务ID:11 描述中本地图片上传图片空间失败，【错误原因】：网络超时"},
      {12933, 12, 0, nullptr},
  };
  for (const Case& c : cases) {
    size_t before = Lines(frame).size();
    EXPECT_EQ(SendMessage(frame->m_hWnd, c.message, c.row, c.lParam), 0);
    auto lines = Lines(frame);
    if (!c.line) {
      EXPECT_EQ(lines.size(), before) << c.message;
      continue;
    }
    ASSERT_EQ(lines.size(), before + 1) << c.message;
    EXPECT_EQ(lines.back(), c.line);
  }
  // 2026: a text is a line of its own, NULL clears the log.
  Send(frame, WM_OUTPUT_LOG_TEXT, WPARAM("开始翻新"), nullptr);
  EXPECT_EQ(Lines(frame).back(), "开始翻新");
  Send(frame, WM_OUTPUT_LOG_TEXT, 0, nullptr);
  EXPECT_TRUE(frame->GetLogText().IsEmpty());
  EXPECT_EQ(frame->GetLogLineCount(), 0);
  // Completions of rows that never took a slot change nothing.
  SendMessage(frame->m_hWnd, WM_UPLOAD_STEP_FINISHED, 0, LPARAM(OUTPUT_TASK_SQUARE_LOCAL_PICTURES));
  EXPECT_EQ(Title(frame->m_hWnd).find("(任务完成)"), std::string::npos);
  // Closing a task whose worker has returned asks nothing.
  CloseTask(frame->m_hWnd);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(OutputTaskTest, TheLogIsClearedWhenItPassesAThousandLines) {
  Watchdog dog;
  CUploadTaskOutputFrame* frame = nullptr;
  ASSERT_NE(frame = Launch(OUTPUT_TASK_SQUARE_LOCAL_PICTURES, "更新本地宝贝图片为1:1主图"), nullptr);
  char text[32];
  for (int i = 1; i <= 1000; ++i) {
    snprintf(text, sizeof text, "第%d行", i);
    Send(frame, WM_OUTPUT_LOG_TEXT, WPARAM(text), nullptr);
  }
  EXPECT_EQ(frame->GetLogLineCount(), 1000);
  auto lines = Lines(frame);
  ASSERT_EQ(lines.size(), 1000u);
  EXPECT_EQ(lines.front(), "第1行");
  Send(frame, WM_OUTPUT_LOG_TEXT, WPARAM("第1001行"), nullptr);
  EXPECT_EQ(frame->GetLogLineCount(), 0);
  EXPECT_TRUE(frame->GetLogText().IsEmpty());
  Send(frame, WM_OUTPUT_LOG_TEXT, WPARAM("第1002行"), nullptr);
  EXPECT_EQ(Lines(frame), std::vector<std::string>{"第1002行"});
}

// The local items upload reads its range from "tbuserupdate.ini"; an item numbered 0 logs
// nothing but still completes.
TEST_F(OutputTaskTest, LocalItemsComeFromTheConfiguredRange) {
  Watchdog dog;
  for (int i = 1; i <= 12; ++i) {
    CString sql;
    sql.Format("insert into local_items(id,num_iid,title) values(%d,'%d','');", i, i == 5 ? 0 : 800 + i);
    Stage(sql);
  }
  struct Case {
    const char* startid;
    const char* limitnum;
    int first, count;
  };
  const Case cases[] = {{"0", "0", 1, 12}, {"10", "0", 11, 2}, {"0", "3", 1, 3}, {"2", "4", 3, 4}, {"-4", "x", 1, 12}};
  std::string ini = dir_ + "tbuserupdate.ini";
  outputHost.paramsChoice = 0x2 | 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.startid) + "/" + c.limitnum);
    WritePrivateProfileString("system", "startid", c.startid, ini.c_str());
    WritePrivateProfileString("system", "limitnum", c.limitnum, ini.c_str());
    CUploadTaskOutputFrame* frame = Launch(OUTPUT_TASK_LOCAL_ITEMS, "上传本地宝贝");
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(UiPumpUntil([&] { return Finished(frame->m_hWnd); }, kEventWaitMs));
    EXPECT_EQ(frame->GetLaunchText(), "<xml><uploadparam>3</uploadparam><piccategoryid>0</piccategoryid></xml>");
    std::vector<std::string> expected;
    for (int k = 0; k < c.count; ++k) {
      int id = c.first + k;
      if (id != 5) expected.push_back("任务ID:" + std::to_string(k) + "  商品id：" + std::to_string(800 + id) + " 开始执行上传");
    }
    expected.push_back("任务完成");
    EXPECT_EQ(Lines(frame), expected);
    EXPECT_EQ(Title(frame->m_hWnd), "【演示卖家】上传本地宝贝(任务完成)");
    EXPECT_EQ(Title(OperateBar(frame->m_hWnd)), "        任务结束");
    CloseTask(frame->m_hWnd);
  }
  EXPECT_TRUE(Boxes().empty());
}

// The option dialog's cancel ends the launch; moving description pictures asks for the
// category, whose cancel ends it too and whose choice becomes the uploads' category.
TEST_F(OutputTaskTest, TheLocalItemsLaunchAsksForItsOptionsAndTheCategory) {
  Watchdog dog;
  EXPECT_FALSE(StartUploadOutputTask(OUTPUT_TASK_LOCAL_ITEMS, "上传本地宝贝", nullptr));
  outputHost.paramsChoice = 0x10 | 0x4 | 1;
  EXPECT_FALSE(StartUploadOutputTask(OUTPUT_TASK_LOCAL_ITEMS, "上传本地宝贝", nullptr));
  UiPumpFor(QuietMs(300));
  EXPECT_TRUE(Windows().empty());
  EXPECT_TRUE(outputHost.pictureCategory.IsEmpty());

  outputHost.pictureChoice = CPictureCategoryChoice{"1088<&>", "夏季新品"};
  CUploadTaskOutputFrame* frame = Launch(OUTPUT_TASK_LOCAL_ITEMS, "上传本地宝贝");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(outputHost.pictureCategory, "1088<&>");
  EXPECT_EQ(frame->GetLaunchText(),
            "<xml><uploadparam>21</uploadparam><piccategoryid>1088&lt;&amp;&gt;</piccategoryid></xml>");
  // The other kinds ask nothing and carry no launch text.
  outputHost.paramsChoice.reset();
  CUploadTaskOutputFrame* renew = Launch(OUTPUT_TASK_COPY_FROM_SOURCE, "翻新宝贝（A复制B）");
  ASSERT_NE(renew, nullptr);
  EXPECT_TRUE(renew->GetLaunchText().IsEmpty());
}

TEST_F(OutputTaskTest, RenewRowsCopyEachStagedItemFromItsSource) {
  Watchdog dog;
  auto stage = [&](int id, const char* src, const char* des, int state) {
    CString sql;
    sql.Format(
        "insert into updategoodsitemsfromsel(id,num_iid_src,num_iid_des,title_src,title_des,cid_src,cid_des,state) "
        "values(%d,'%d','%d','%s','%s','50010','%d',%d);",
        id, 100 + id, 200 + id, Base64EncodeString(src).GetString(), Base64EncodeString(des).GetString(), 16000 + id,
        state);
    Stage(sql);
  };
  stage(1, "纯棉短袖T恤 & 夏季", "旧款短袖", 1);
  stage(2, "不选的宝贝", "不选", 0);
  stage(3, "真丝连衣裙", "雪纺裙", 1);
  struct Case {
    DWORD kind;
    const char* title;
    int mode;
  };
  for (const Case& c : {Case{OUTPUT_TASK_COPY_FROM_SOURCE, "翻新宝贝（A复制B）", 0},
                        Case{OUTPUT_TASK_COPY_AND_DELETE_SOURCE, "翻新宝贝（A复制B后删除B）", 1}}) {
    SCOPED_TRACE(c.title);
    size_t before = service.Calls().size();
    CUploadTaskOutputFrame* frame = Launch(c.kind, c.title);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(UiPumpUntil([&] { return Finished(frame->m_hWnd); }, kEventWaitMs));
    auto calls = service.Calls();
    std::string mode = std::to_string(c.mode);
    EXPECT_EQ(std::vector<std::string>(calls.begin() + long(before), calls.end()),
              (std::vector<std::string>{"copy 101 201 16001 " + mode, "copy 103 203 16003 " + mode}));
    EXPECT_EQ(Lines(frame), (std::vector<std::string>{"任务ID:0  商品：旧款短袖  修改为：纯棉短袖T恤 & 夏季 开始执行上传",
                                                      "任务ID:1  商品：雪纺裙  修改为：真丝连衣裙 开始执行上传",
                                                      "任务完成"}));
    CloseTask(frame->m_hWnd);
  }
}

// A local file goes up as a padded 3:4 copy and the seller's file stays as it was; an
// address goes as it is. A row with a path that gives no address sends nothing (the update
// would clear its other 3:4 pictures online) and says why; a row without paths still sends
// five empty addresses.
TEST_F(OutputTaskTest, ThreeToFourRowsSendOnlyWhatEveryGivenPathYields) {
  Watchdog dog;
  // The batch picture tool stages copies in the account's picture folders, where the rule
  // takes them.
  FakeServiceHost account;
  account.dataDir = (dir_ + "seller").c_str();
  SetServiceHost(&account);
  struct Restore {
    ~Restore() { SetServiceHost(nullptr); }
  } restore;
  std::filesystem::create_directories(dir_ + "seller/image");
  std::string square = Picture("seller/image/main.jpg", 400, 400);
  std::string refused = Picture("seller/image/refused.jpg", 300, 100);
  std::string notPicture = dir_ + "seller/image/notes.jpg";
  std::ofstream(notPicture) << "not a picture";
  std::string original = ReadFileToString(square.c_str());
  struct Row {
    const char* title;
    std::vector<std::string> paths;
  };
  const Row rows[] = {
      {"带本地图", {"", square, "", "https://img.fake.example/a.jpg?x=1&y=2", ""}},
      {"盘符路径", {"C:\\a.jpg", "", "", "", ""}},
      {"相对路径", {"https://img.fake.example/b.jpg", "pics/a.jpg", "", "", ""}},
      {"非图片", {notPicture, "", "", "", ""}},
      {"上传失败", {refused, "", "", "", ""}},
      {"不存在", {dir_ + "missing.jpg", "", "", "", ""}},
      {"全空", {"", "", "", "", ""}},
  };
  int id = 0;
  for (const Row& row : rows) {
    CString sql;
    sql.Format("insert into updateitem324img(id,num_iid,title,filepath1,filepath2,filepath3,filepath4,filepath5) "
               "values(%d,'%d','%s'",
               id + 1, 700 + id, Base64EncodeString(row.title).GetString());
    for (const std::string& p : row.paths) sql += ",'" + Base64EncodeString(p.c_str()) + "'";
    Stage(sql + ");");
    ++id;
  }
  CUploadTaskOutputFrame* frame = Launch(OUTPUT_TASK_THREE_TO_FOUR_IMAGES, "添加和翻新宝贝3:4主图");
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(UiPumpUntil([&] { return Finished(frame->m_hWnd); }, kEventWaitMs));
  EXPECT_EQ(service.Calls(), (std::vector<std::string>{
                                 "upload 400x533",
                                 "3:4 700 [https://img.fake.example/400x533.jpg] "
                                 "[https://img.fake.example/a.jpg?x=1&y=2] [] [] []",
                                 "upload 300x400",
                                 "3:4 706 [] [] [] [] []",
                             }));
  EXPECT_EQ(ReadFileToString(square.c_str()), original);
  EXPECT_EQ(Lines(frame),
            (std::vector<std::string>{
                "任务ID:0  商品：带本地图  开始执行上传3:4主图",
                "任务ID:1 【错误原因】：商品：盘符路径  3:4主图未上传，C:\\a.jpg不是本地图片文件或网络图片地址",
                "任务ID:2 【错误原因】：商品：相对路径  3:4主图未上传，pics/a.jpg不是本地图片文件或网络图片地址",
                "任务ID:3 【错误原因】：商品：非图片  3:4主图未上传，" + notPicture + "不是图片文件",
                "任务ID:4 【错误原因】：商品：上传失败  3:4主图未上传，" + refused + "图片上传失败：图片空间容量不足",
                "任务ID:5 【错误原因】：商品：不存在  3:4主图未上传，" + dir_ + "missing.jpg文件不存在",
                "任务ID:6  商品：全空  开始执行上传3:4主图",
                "任务完成",
            }));
}

// A running task asks before it closes; the stop button lets the rows in flight end (12934
// completes a row as 12854 does), starts no new one and never shows "(任务完成)".
TEST_F(OutputTaskTest, StopAndTheCloseQuestion) {
  Watchdog dog;
  SetTaskNum(1);
  for (int i = 1; i <= 3; ++i) {
    CString sql;
    sql.Format("insert into updategoodsitemsfromsel(id,num_iid_src,num_iid_des,title_src,title_des,cid_src,cid_des,"
               "state) values(%d,'%d','%d','','','1','2',1);",
               i, i, 10 + i);
    Stage(sql);
  }
  std::mutex heldLock;
  std::vector<CNotifyContext*> held;
  service.onRow = [&](CNotifyContext* ctx) {
    AddRefContext(ctx);  // a request in flight
    std::lock_guard<std::mutex> lock(heldLock);
    held.push_back(ctx);
  };
  auto heldCount = [&] {
    std::lock_guard<std::mutex> lock(heldLock);
    return held.size();
  };
  CUploadTaskOutputFrame* frame = Launch(OUTPUT_TASK_COPY_FROM_SOURCE, "翻新宝贝（A复制B）");
  ASSERT_NE(frame, nullptr);
  HWND hwnd = frame->m_hWnd;
  ASSERT_TRUE(UiPumpUntil([&] { return heldCount() == 1; }, kEventWaitMs));
  boxAnswer = IDNO;
  PostMessage(hwnd, WM_CLOSE, 0, 0);
  ASSERT_TRUE(UiPumpUntil([&] { return !Boxes().empty(); }, kEventWaitMs));
  UiPumpFor(QuietMs(200));
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_EQ(Boxes().back(), "是否停止上传操作？");
  {
    std::lock_guard<std::mutex> lock(boxMutex);
    EXPECT_EQ(boxCaptions.back(), "操作提示");
  }

  HWND bar = OperateBar(hwnd);
  PostMessage(bar, WM_COMMAND, MAKEWPARAM(IDC_UPLOAD_TASK_STOP, BN_CLICKED), LPARAM(GetDlgItem(bar, IDC_UPLOAD_TASK_STOP)));
  ASSERT_TRUE(UiPumpUntil([&] { return Title(bar) == "        任务中止"; }, kEventWaitMs));
  {
    std::lock_guard<std::mutex> lock(heldLock);
    // The request's reply ends the row with the service's own completion message.
    for (CNotifyContext* ctx : held) NotifyAndReleaseContext(ctx, WM_TASK_FINISHED);
  }
  ASSERT_TRUE(UiPumpUntil([&] { return !frame->IsRunning(); }, kEventWaitMs));
  UiPumpFor(QuietMs(300));
  EXPECT_EQ(heldCount(), 1u);
  EXPECT_EQ(frame->GetPendingCount(), 2);
  EXPECT_FALSE(Finished(hwnd));
  size_t asked = Boxes().size();
  CloseTask(hwnd);
  EXPECT_EQ(Boxes().size(), asked);
}

TEST_F(OutputTaskTest, ReplaceMainPicturePathSetsThePathOfTheChosenItems) {
  Watchdog dog;
  Stage("insert into local_items(num_iid,picfilepath,pic_path,pic_md5) values('1','','http://a','m1');");
  const int states[] = {16, 4095, 4096, 16383, 16384};
  for (int s : states) {
    CString sql;
    sql.Format("insert into items(num_iid,item_state,picfilepath,pic_path,pic_md5) values('%d',%d,'','http://b','m');",
               s, s);
    Stage(sql);
  }
  CUploadTaskOutputFrame* frame = Launch(OUTPUT_TASK_SQUARE_LOCAL_PICTURES, "修改第一张主图");
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(UiPumpUntil([&] { return !frame->IsRunning(); }, kEventWaitMs));
  // The items whose path changed, as "table:num_iid" in order.
  auto changed = [&] {
    std::string out;
    for (const char* table : {"local_items", "items"}) {
      CppSQLite3Table rows = db.UserGetTable(CString("select num_iid,picfilepath,pic_path,pic_md5 from ") + table +
                                             " order by num_iid+0;");
      for (int r = 0; r < rows.NumRows(); ++r) {
        rows.SetRow(r);
        if (std::string(rows.GetStringField(1, "")).empty()) continue;
        EXPECT_STREQ(rows.GetStringField(1, ""), "/home/店主/新主图's.jpg");
        EXPECT_STREQ(rows.GetStringField(2, ""), "");
        EXPECT_STREQ(rows.GetStringField(3, ""), "");
        out += std::string(table) + ":" + rows.GetStringField(0, "") + " ";
      }
    }
    db.UserExecDML("update local_items set picfilepath='';");
    db.UserExecDML("update items set picfilepath='';");
    return out;
  };
  struct Case {
    const char* type;
    const char* path;
    const char* line;
    const char* changed;
  };
  const Case cases[] = {
      {"0", "/home/店主/新主图's.jpg", "修改第一张主图任务完成", "local_items:1 "},
      {"1", "/home/店主/新主图's.jpg", "修改第一张主图任务完成", "items:16 items:4095 "},
      {"2", "/home/店主/新主图's.jpg", "修改第一张主图任务完成", "items:4096 items:16383 "},
      {"3", "/home/店主/新主图's.jpg", "修改第一张主图任务完成", "items:16 items:4095 items:4096 items:16383 items:16384 "},
      {"4", "/home/店主/新主图's.jpg", "宝贝状态选择错误", ""},
      {"1", "", "新的主图路径长度为0，不合法", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.path);
    CString launch;
    launch.Format("<xml><itemtype>%s</itemtype><itempic>%s</itempic></xml>", c.type, HtmlEntityEncode(c.path).GetString());
    frame->SetTask(OUTPUT_TASK_SQUARE_LOCAL_PICTURES, launch);
    frame->ReplaceMainPicturePath();
    EXPECT_EQ(Lines(frame).back(), c.line);
    EXPECT_EQ(changed(), c.changed);
  }
}

// For review: the log of a renew run with Chinese titles, an error line and the finish.
TEST_F(OutputTaskTest, LogViewPicture) {
  Watchdog dog;
  const char* titles[][2] = {
      {"2025夏季新款纯棉短袖T恤 男女同款", "旧款短袖T恤"},
      {"真丝连衣裙 & 雪纺半身裙 套装", "雪纺连衣裙"},
      {"儿童运动鞋 春秋款 透气网面", "儿童跑步鞋"},
      {"北欧风陶瓷马克杯 带盖勺", "陶瓷杯"},
  };
  for (int i = 0; i < 4; ++i) {
    CString sql;
    sql.Format("insert into updategoodsitemsfromsel(id,num_iid_src,num_iid_des,title_src,title_des,cid_src,cid_des,"
               "state) values(%d,'%d','%d','%s','%s','1','2',1);",
               i + 1, 5000 + i, 6000 + i, Base64EncodeString(titles[i][0]).GetString(),
               Base64EncodeString(titles[i][1]).GetString());
    Stage(sql);
  }
  service.onRow = [](CNotifyContext* ctx) {
    if (ctx->m_wParam == 2) {
      CNotifyContext::SendNotify(ctx, WM_UPLOAD_ITEM_FAILED, LPARAM("读取商品发布规则出错"));
      CNotifyContext::SendNotify(ctx, WM_UPLOAD_MAIN_PICTURE_TEXT, LPARAM("中断传输"));
    } else {
      CNotifyContext::SendNotify(ctx, WM_UPLOAD_ITEM_SUCCEEDED, 0);
    }
  };
  CUploadTaskOutputFrame* frame = Launch(OUTPUT_TASK_COPY_AND_DELETE_SOURCE, "翻新宝贝（A复制B后删除B）");
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(UiPumpUntil([&] { return Finished(frame->m_hWnd); }, kEventWaitMs));
  EXPECT_TRUE(Logged(frame, "任务ID:2 【错误原因】：读取商品发布规则出错"));
  UiTestSavePng(frame->m_hWnd, "upload_task_output_finished");
}

}  // namespace

}  // namespace upload_task_output_test
