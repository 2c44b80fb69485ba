// The local picture tools (dialogs 1271, 274 and 1262) driven by messages on small pictures in
// a scratch folder: each target's result and what became of its file, the folder tree and its
// log, the start button's states, stopping a job, and a folder that cannot be written.
#include "pictures/tests/PictureToolsFixture.h"

#include <linux/capability.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <regex>

#include "pictures/FolderListing.h"
#include "pictures/ImageMarkWaterDlg.h"
#include "pictures/ImageSize211Dlg.h"
#include "pictures/ImageSize234Dlg.h"
#include "pictures/MarkWaterImgDirDlg.h"
#include "platform/base/SystemTime.h"
#include "platform/user/tests/UserTestSupport.h"

namespace picture_tools_fixture {
namespace local_picture_tools_test {

namespace {

namespace fs = std::filesystem;

// The calling thread gives up root's right to write past folder permissions; threads it starts
// meanwhile inherit that, so the tool's worker writes as an ordinary seller would. Restored
// at the end (the right stays permitted).
class FolderRightsLowered {
 public:
  FolderRightsLowered() { Set(false); }
  ~FolderRightsLowered() { Set(true); }

 private:
  static void Set(bool on) {
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0) return;
    const unsigned rights = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    data[0].effective = on ? (data[0].effective | (data[0].permitted & rights)) : (data[0].effective & ~rights);
    syscall(SYS_capset, &header, data);
  }
};

class LocalPictureToolsTest : public PictureToolsTest {
 protected:
  LocalPictureToolsTest() : PictureToolsTest("local_picture_tools_") {}

  static bool IsJpeg(const std::string& gbk) { return Bytes(gbk).compare(0, 3, "\xFF\xD8\xFF") == 0; }
  static bool IsPng(const std::string& gbk) { return Bytes(gbk).compare(0, 8, "\x89PNG\r\n\x1A\n") == 0; }
  // Starts the job and waits for its end.
  static bool Run(CPictureToolDlg& dlg) {
    Click(dlg, IDC_TOOL_START);
    return UiPumpUntil([&] { return dlg.GetJobState() == CPictureToolDlg::kFinished; }, kEventWaitMs);
  }
  static std::vector<std::string> Column(CPictureFileListDlg& dlg, int column) {
    std::vector<std::string> texts;
    for (int i = 0; i < dlg.GetTargetList().GetItemCount(); ++i)
      texts.push_back(dlg.GetTargetList().GetItemText(i, column).GetString());
    return texts;
  }
  // Runs the folder watermark tool once over a folder below the scratch folder, chosen through
  // the chooser, with mark.png as the mark; its log is put in log.
  void WatermarkFolder(const std::string& folder, std::string* log) {
    CMarkWaterImgDirDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_MARKWATERIMGDIR_DLG));
    chooserAnswers = {{Gbk(folder)}};
    Click(dlg, IDC_TOOL_ADD_DIR);
    dlg.SetDlgItemText(IDC_TOOL_MARK_EDIT, Gbk("mark.png").c_str());
    ASSERT_TRUE(Run(dlg));
    CString text;
    dlg.GetLog().GetWindowText(text);
    dlg.DestroyWindow();
    *log = text.GetString();
  }
};

// The targets of the list tools, in list order.
const char* const kTargets[] = {"sq.jpg", "tall.jpg", "wide.jpg", "missing.jpg", "text.jpg", "a.png"};

struct ToolCase {
  const char* name;
  int tool;  // 0 the 1:1 dialog, 1 the 3:4 dialog, 2 the watermark dialog
  bool option;
  const char* results[6];
  const char* sizes[6];  // after the job; "" for files that must keep their bytes
};

const char kSkip11[] = "跳过，图片尺寸1：1";
const char kSkip34[] = "跳过，图片尺寸3：4";
const char kSkip0[] = "跳过，图片尺寸为0";

const ToolCase kToolCases[] = {
    {"image_size_211_dlg", 0, true, {kSkip11, kSkip34, "成功", kSkip0, kSkip0, "成功"}, {"", "", "80x80", "", "", "80x80"}},
    {"", 0, false, {kSkip11, "成功", "成功", kSkip0, kSkip0, "成功"}, {"", "100x100", "80x80", "", "", "80x80"}},
    {"image_size_234_dlg", 1, true, {kSkip11, kSkip34, "成功", kSkip0, kSkip0, "成功"}, {"", "", "80x106", "", "", "80x106"}},
    {"", 1, false, {"成功", kSkip34, "成功", kSkip0, kSkip0, "成功"}, {"100x133", "", "80x106", "", "", "80x106"}},
    {"image_mark_water_dlg", 2, false, {"成功", "成功", "成功", "失败", "失败", "成功"},
     {"100x100", "75x100", "80x60", "", "", "80x60"}},
};

}  // namespace

TEST_F(LocalPictureToolsTest, EachTargetGetsItsResultAndOnlyRewrittenFilesChange) {
  Watchdog dog;
  Folder("图片");
  Picture(Gbk("水印.png"), 40, 40);
  for (const ToolCase& c : kToolCases) {
    SCOPED_TRACE(c.tool * 2 + c.option);
    fs::remove_all(Utf8(Gbk("图片")));
    Folder("图片");
    Picture(Gbk("图片/sq.jpg"), 100, 100);
    Picture(Gbk("图片/tall.jpg"), 75, 100);
    Picture(Gbk("图片/wide.jpg"), 80, 60);
    Write(Gbk("图片/text.jpg"), "not a picture");
    Picture(Gbk("图片/a.png"), 80, 60);
    std::vector<std::string> before;
    for (const char* t : kTargets) before.push_back(Bytes(Gbk("图片/") + t));

    std::unique_ptr<CPictureFileListDlg> dlg;
    if (c.tool == 0) dlg = std::make_unique<CImageSize211Dlg>();
    if (c.tool == 1) dlg = std::make_unique<CImageSize234Dlg>();
    if (c.tool == 2) dlg = std::make_unique<CImageMarkWaterDlg>();
    ASSERT_TRUE(dlg->Create(c.tool == 2 ? IDD_IMAGEMARKWATER_DLG : IDD_IMAGESIZE_DLG));
    EXPECT_EQ(Text(*dlg, IDC_TOOL_WARNING), kPictureToolWarning);
    // Several files through the chooser, one through a call.
    chooserAnswers = {{Gbk("图片/sq.jpg"), Gbk("图片/tall.jpg"), Gbk("图片/wide.jpg")}};
    Click(*dlg, IDC_TOOL_ADD_FILES);
    for (int i = 3; i < 6; ++i) dlg->AddTarget((Gbk("图片/") + kTargets[i]).c_str());
    EXPECT_EQ(Column(*dlg, 0), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    if (c.tool == 2) {
      EXPECT_EQ(dlg->IsDlgButtonChecked(IDC_TOOL_STRETCH), static_cast<UINT>(BST_CHECKED));
      boxes.clear();
      Click(*dlg, IDC_TOOL_START);  // no watermark yet: the job stays idle
      EXPECT_EQ(boxes, std::vector<std::string>{"请选择有效的水印图片"});
      EXPECT_EQ(dlg->GetJobState(), CPictureToolDlg::kIdle);
      dlg->SetDlgItemText(IDC_TOOL_MARK_EDIT, ("  " + Gbk("水印.png") + " ").c_str());
    } else {
      EXPECT_EQ(Text(*dlg, IDC_TOOL_SKIP), c.tool == 0 ? "跳过图片3：4" : "跳过图片1：1");
      dlg->CheckDlgButton(IDC_TOOL_SKIP, c.option ? BST_CHECKED : BST_UNCHECKED);
    }
    ASSERT_TRUE(Run(*dlg));
    EXPECT_EQ(Text(*dlg, IDC_TOOL_START), "关闭");
    for (int i = 0; i < 6; ++i) {
      std::string path = Gbk("图片/") + kTargets[i];
      EXPECT_EQ(dlg->GetTargetList().GetItemText(i, 3).GetString(), std::string(c.results[i])) << kTargets[i];
      EXPECT_EQ(dlg->GetTargetList().GetItemText(i, 2).GetLength(), 19) << kTargets[i];  // the time it was reached
      if (*c.sizes[i]) {
        EXPECT_EQ(Size(path), c.sizes[i]) << kTargets[i];
        // Every tool writes what the file's name says.
        bool png = std::string(kTargets[i]) == "a.png";
        EXPECT_TRUE(png ? IsPng(path) : IsJpeg(path)) << kTargets[i];
        EXPECT_NE(Bytes(path), before[size_t(i)]) << kTargets[i];
      } else {
        EXPECT_EQ(Bytes(path), before[size_t(i)]) << kTargets[i];
      }
    }
    // Nothing but the pictures stays in the folder.
    EXPECT_EQ(Names("图片"), (std::vector<std::string>{"a.png", "sq.jpg", "tall.jpg", "text.jpg", "wide.jpg"}));
    if (*c.name) {
      dlg->ShowWindow(SW_SHOW);
      UiPumpFor(50);
      UiTestSavePng(dlg->m_hWnd, c.name);
    }
    dlg->DestroyWindow();
  }
  EXPECT_EQ(chooserTitles, std::vector<std::u16string>(std::size(kToolCases), u"选择图片文件"));
}

// Files chosen below a folder longer than Windows' 260 characters keep their whole paths.
TEST_F(LocalPictureToolsTest, ChosenFilesKeepPathsOfAnyLength) {
  Watchdog dog;
  std::string folder = std::string(150, 'a') + "/" + std::string(150, 'b');
  Folder(folder);
  std::string one = Picture(Gbk(folder + "/一.jpg"), 80, 60), two = Picture(Gbk(folder + "/二.jpg"), 80, 60);
  CImageSize211Dlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_IMAGESIZE_DLG));
  chooserAnswers = {{one, two}};
  Click(dlg, IDC_TOOL_ADD_FILES);
  EXPECT_EQ(Column(dlg, 1), (std::vector<std::string>{one, two}));
  ASSERT_TRUE(Run(dlg));
  EXPECT_EQ(Column(dlg, 3), (std::vector<std::string>{"成功", "成功"}));
  EXPECT_EQ(Size(one), "80x80");
  dlg.DestroyWindow();
}

// A picture the seller may not write, in a folder he may not write: the picture keeps its
// bytes and no new file is left (the result is written through the file's own opening, so
// the file's rights decide).
TEST_F(LocalPictureToolsTest, AFolderThatCannotBeWrittenKeepsThePicture) {
  Watchdog dog;
  Folder("只读");
  std::string wide = Picture(Gbk("只读/wide.jpg"), 80, 60);
  std::string before = Bytes(wide);
  std::unique_ptr<CImageSize211Dlg> dlg;
  {
    FolderRightsLowered lowered;  // the worker starts with the dialog
    dlg = std::make_unique<CImageSize211Dlg>();
    ASSERT_TRUE(dlg->Create(IDD_IMAGESIZE_DLG));
  }
  ASSERT_EQ(0, chmod(Utf8(wide).c_str(), 0444));
  ASSERT_EQ(0, chmod(Utf8(Gbk("只读")).c_str(), 0555));
  dlg->AddTarget(wide.c_str());
  bool finished = Run(*dlg);
  chmod(Utf8(Gbk("只读")).c_str(), 0755);
  chmod(Utf8(wide).c_str(), 0644);
  ASSERT_TRUE(finished);
  EXPECT_EQ(dlg->GetTargetList().GetItemText(0, 3), "失败");
  EXPECT_EQ(Bytes(wide), before);
  EXPECT_EQ(Names("只读"), std::vector<std::string>{"wide.jpg"});
  dlg->DestroyWindow();
}

// The folder tool walks the tree depth first in listing order; only the five picture
// extensions, in lower case, are watermarked; the log shows every step.
TEST_F(LocalPictureToolsTest, AFolderTreeIsWatermarkedAndLogged) {
  Watchdog dog;
  Folder("店铺/sub");
  Picture(Gbk("水印.png"), 40, 40);
  std::string a = Picture(Gbk("店铺/a.jpg"), 60, 60);
  std::string upper = Picture(Gbk("店铺/B.JPG"), 60, 60);
  std::string b = Picture(Gbk("店铺/sub/b.jpg"), 50, 40);
  Write(Gbk("店铺/notes.txt"), "notes");
  Write(Gbk("店铺/.hidden"), "hidden");
  std::string aBefore = Bytes(a), upperBefore = Bytes(upper), bBefore = Bytes(b);

  CMarkWaterImgDirDlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_MARKWATERIMGDIR_DLG));
  std::string root = Gbk("店铺");
  chooserAnswers = {{root}};
  Click(dlg, IDC_TOOL_ADD_DIR);
  EXPECT_EQ(chooserTitles, std::vector<std::u16string>{u"请选择要加水印的图片文件夹"});
  Click(dlg, IDC_TOOL_ADD_DIR);  // cancelled: nothing added
  EXPECT_EQ(dlg.GetFolderList().GetCount(), 1);
  dlg.SetDlgItemText(IDC_TOOL_MARK_EDIT, Gbk("水印.png").c_str());
  dlg.CheckDlgButton(IDC_TOOL_MIRROR, BST_CHECKED);
  ASSERT_TRUE(Run(dlg));

  CString log;
  dlg.GetLog().GetWindowText(log);
  std::vector<std::string> lines;
  std::regex stamp("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \\d{3} ");
  std::string text = log.GetString();
  for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    std::string line = text.substr(at, end - at);
    EXPECT_TRUE(std::regex_search(line, stamp)) << line;
    lines.push_back(line.size() > 24 ? line.substr(24) : line);
  }
  std::vector<std::string> want = {
      "开始执行图片处理",
      root + "文件夹开始执行图片处理",
      root + "/.hidden不是图片格式文件",
      root + "/a.jpg成功",
      root + "/B.JPG不是图片格式文件",
      root + "/notes.txt不是图片格式文件",
      root + "/sub文件夹开始执行图片处理",
      root + "/sub/b.jpg成功",
      root + "/sub文件夹完成图片处理",
      root + "文件夹完成图片处理",
      "全部文件夹图片处理完成",
  };
  EXPECT_EQ(lines, want);
  EXPECT_NE(Bytes(a), aBefore);
  EXPECT_EQ(Size(a), "60x60");
  EXPECT_NE(Bytes(b), bBefore);
  EXPECT_EQ(Size(b), "50x40");
  EXPECT_EQ(Bytes(upper), upperBefore);
  EXPECT_EQ(Names("店铺"), (std::vector<std::string>{".hidden", "B.JPG", "a.jpg", "notes.txt", "sub"}));
  dlg.ShowWindow(SW_SHOW);
  UiPumpFor(50);
  UiTestSavePng(dlg.m_hWnd, "mark_water_img_dir_dlg");
  dlg.DestroyWindow();
}

TEST_F(LocalPictureToolsTest, TheThousandAndFirstLineEmptiesTheLog) {
  Watchdog dog;
  CMarkWaterImgDirDlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_MARKWATERIMGDIR_DLG));
  auto lines = [&] {
    CString text;
    dlg.GetLog().GetWindowText(text);
    int n = 0;
    for (int at = text.Find("\r\n"); at >= 0; at = text.Find("\r\n", at + 2)) ++n;
    return n;
  };
  for (int i = 1; i <= 1000; ++i) dlg.AppendLog("一行");
  EXPECT_EQ(lines(), 1000);
  dlg.AppendLog("第1001行");
  EXPECT_EQ(lines(), 0);
  dlg.AppendLog("又一行");
  EXPECT_EQ(lines(), 1);
  dlg.DestroyWindow();
}

// Start, then close; Enter and Esc close nothing.
TEST_F(LocalPictureToolsTest, TheStartButtonStartsOnceAndThenCloses) {
  Watchdog dog;
  Folder("p");
  std::string wide = Picture(Gbk("p/wide.jpg"), 80, 60);
  CImageSize211Dlg dlg;
  std::vector<int> states;
  UiSetModalDialogHook([&](CDialog* shown) {
    if (shown != &dlg) return;
    for (WPARAM key : {WPARAM(VK_ESCAPE), WPARAM(VK_RETURN)}) {
      MSG msg{dlg.m_hWnd, WM_KEYDOWN, key, 0, 0, {0, 0}};
      EXPECT_TRUE(static_cast<CDialog&>(dlg).PreTranslateMessage(&msg));
    }
    EXPECT_EQ(Text(dlg, IDC_TOOL_START), "执行图片处理");
    dlg.AddTarget(wide.c_str());
    states.push_back(dlg.GetJobState());
    Click(dlg, IDC_TOOL_START);
    // Started; the worker may have taken the job already.
    states.push_back(std::min(dlg.GetJobState(), int(CPictureToolDlg::kStarted)));
    EXPECT_EQ(Text(dlg, IDC_TOOL_START), "关闭");
    EXPECT_TRUE(UiPumpUntil([&] { return dlg.GetJobState() == CPictureToolDlg::kFinished; }, kEventWaitMs));
    states.push_back(dlg.GetJobState());
    Click(dlg, IDC_TOOL_START);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  UiSetModalDialogHook(nullptr);
  EXPECT_EQ(states, (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(Size(wide), "80x80");
}

// A press while the job runs stops it before its next target; the rest keep no time and no
// result, and their files are not touched.
TEST_F(LocalPictureToolsTest, APressWhileTheJobRunsStopsItBeforeTheNextTarget) {
  Watchdog dog;
  Folder("p");
  std::vector<std::string> pictures, before;
  for (int i = 0; i < 5; ++i) {
    pictures.push_back(Picture(Gbk("p/w" + std::to_string(i) + ".jpg"), 80, 60));
    before.push_back(Bytes(pictures.back()));
  }
  CImageSize211Dlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_IMAGESIZE_DLG));
  for (const std::string& p : pictures) dlg.AddTarget(p.c_str());
  Click(dlg, IDC_TOOL_START);
  // The job reaches the rows only through messages it sends this thread, waiting on each.
  // Taken here one at a time, the press comes while the first row is on its way: after its
  // time, before its result.
  const ULONGLONG end = GetTickCount64() + kEventWaitMs;
  while (dlg.GetTargetList().GetItemText(0, 2).IsEmpty() && GetTickCount64() < end) {
    MSG msg;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE)) Sleep(1);
  }
  ASSERT_FALSE(dlg.GetTargetList().GetItemText(0, 2).IsEmpty());
  Click(dlg, IDC_TOOL_START);
  ASSERT_TRUE(UiPumpUntil([&] { return dlg.GetJobState() == CPictureToolDlg::kFinished; }, kEventWaitMs));
  int reached = 0;
  while (reached < 5 && !dlg.GetTargetList().GetItemText(reached, 2).IsEmpty()) ++reached;
  EXPECT_GE(reached, 1);
  EXPECT_LE(reached, 2);
  for (int i = 0; i < 5; ++i) {
    if (i < reached) {
      EXPECT_EQ(dlg.GetTargetList().GetItemText(i, 3), "成功") << i;
      continue;
    }
    EXPECT_TRUE(dlg.GetTargetList().GetItemText(i, 2).IsEmpty()) << i;
    EXPECT_TRUE(dlg.GetTargetList().GetItemText(i, 3).IsEmpty()) << i;
    EXPECT_EQ(Bytes(pictures[size_t(i)]), before[size_t(i)]) << i;
  }
  Click(dlg, IDC_TOOL_START);  // finished: closes
  EXPECT_FALSE(dlg.IsWindowVisible());
  dlg.DestroyWindow();
}

}  // namespace local_picture_tools_test
}  // namespace picture_tools_fixture

namespace picture_tools_fixture {
namespace local_picture_tools_test {

TEST_F(LocalPictureToolsTest, AFolderLinkInTheChosenTreeLeadsNowhere) {
  Watchdog dog;
  Folder("supplier");
  Folder("mine");
  Picture(Gbk("mark.png"), 40, 40);
  std::string own = Picture(Gbk("supplier/a.jpg"), 60, 60);
  std::string photo = Picture(Gbk("mine/photo.jpg"), 60, 60, Gdiplus::Color(20, 90, 160));
  std::filesystem::create_directory_symlink("../mine", Utf8(Gbk("supplier/more")));
  std::filesystem::create_directory_symlink(".", Utf8(Gbk("supplier/again")));
  const std::string photoBefore = Bytes(photo);

  std::string text;
  ASSERT_NO_FATAL_FAILURE(WatermarkFolder("supplier", &text));

  EXPECT_EQ(Bytes(photo), photoBefore) << "a picture outside the chosen folder was rewritten";
  size_t times = 0;
  for (size_t at = text.find("a.jpg成功"); at != std::string::npos; at = text.find("a.jpg成功", at + 1)) ++times;
  EXPECT_EQ(times, 1u) << "the chosen folder's own picture was watermarked " << times << " times";
}

}  // namespace local_picture_tools_test
}  // namespace picture_tools_fixture

namespace picture_tools_fixture {
namespace local_picture_tools_test {

// Every local tool given a folder (the folder watermark tool 1262 with its sub-folders, and
// "添加图片目录" of the 1:1 and watermark list tools) works on the folder's own pictures only:
// a link to a folder elsewhere, a link to a file elsewhere, a link to a file of the folder and
// a link back to the folder are left out (the folder tool counts them in its log), and the
// seller's photo outside keeps its bytes.
TEST_F(LocalPictureToolsTest, NoFolderToolGoesThroughALink) {
  Watchdog dog;
  Picture(Gbk("mark.png"), 40, 40);
  for (int tool = 0; tool < 3; ++tool) {
    SCOPED_TRACE(tool);
    fs::remove_all(Utf8(Gbk("supplier")));
    fs::remove_all(Utf8(Gbk("mine")));
    Folder("supplier");
    Folder("mine");
    const std::string own = Picture(Gbk("supplier/a.jpg"), 60, 40);
    const std::string photo = Picture(Gbk("mine/photo.jpg"), 60, 40, Gdiplus::Color(20, 90, 160));
    fs::create_directory_symlink("../mine", Utf8(Gbk("supplier/more")));
    fs::create_symlink("../mine/photo.jpg", Utf8(Gbk("supplier/b.jpg")));
    fs::create_symlink("a.jpg", Utf8(Gbk("supplier/c.jpg")));
    fs::create_directory_symlink(".", Utf8(Gbk("supplier/again")));
    const std::string photoBefore = Bytes(photo), ownBefore = Bytes(own);

    std::unique_ptr<CPictureToolDlg> dlg;
    if (tool == 0) {
      auto folderTool = std::make_unique<CMarkWaterImgDirDlg>();
      ASSERT_TRUE(folderTool->Create(IDD_MARKWATERIMGDIR_DLG));
      chooserAnswers = {{Gbk("supplier")}};
      Click(*folderTool, IDC_TOOL_ADD_DIR);
      dlg = std::move(folderTool);
    } else {
      std::unique_ptr<CPictureFileListDlg> list;
      if (tool == 1) list = std::make_unique<CImageSize211Dlg>();
      if (tool == 2) list = std::make_unique<CImageMarkWaterDlg>();
      ASSERT_TRUE(list->Create(tool == 2 ? IDD_IMAGEMARKWATER_DLG : IDD_IMAGESIZE_DLG));
      list->AddFolderTargets(Gbk("supplier").c_str());
      EXPECT_EQ(Column(*list, 1), std::vector<std::string>{own});
      dlg = std::move(list);
    }
    if (tool != 1) dlg->SetDlgItemText(IDC_TOOL_MARK_EDIT, Gbk("mark.png").c_str());
    ASSERT_TRUE(Run(*dlg));
    EXPECT_EQ(Bytes(photo), photoBefore) << "a picture outside the chosen folder was rewritten";
    EXPECT_NE(Bytes(own), ownBefore) << "the folder's own picture was not worked on";
    if (tool == 0) {
      CString log;
      static_cast<CMarkWaterImgDirDlg&>(*dlg).GetLog().GetWindowText(log);
      const std::string text = log.GetString();
      EXPECT_NE(text.find(Gbk("supplier") + "文件夹中的4个链接未处理"), std::string::npos) << text;
      EXPECT_EQ(text.find("b.jpg"), std::string::npos) << text;
      EXPECT_EQ(text.find("again"), std::string::npos) << text;
    }
    dlg->DestroyWindow();
  }
}

// The one folder walk over a supplier's folder whose names the program's paths would split,
// and what the list tools' "添加图片目录" then does with each entry: a name holding a backslash
// is no entry (counted), a link neither, a line break is an ordinary character of a name, and
// a file with a second name is shown but never written through.
TEST_F(LocalPictureToolsTest, TheFolderWalkTakesOnlyNamesThatStayInTheFolder) {
  Watchdog dog;
  Folder("mine");
  Folder("supplier/x");
  const std::string photo = Picture(Gbk("mine/photo.jpg"), 60, 40, Gdiplus::Color(20, 90, 160));
  const std::string photoBefore = Bytes(photo);
  Picture(Gbk("supplier/a.jpg"), 60, 40);
  Picture(Gbk("supplier/n\nm.jpg"), 60, 40);
  fs::create_hard_link(Utf8(photo), Utf8(Gbk("supplier/h.jpg")));
  Write(Gbk("supplier/\\..\\mine\\photo.jpg"), Bytes(photo));
  Folder("supplier/x\\..");
  fs::create_directory_symlink("../mine", Utf8(Gbk("supplier/l")));
  Write(Gbk("supplier/l\\photo.jpg"), Bytes(photo));

  CFolderListing listing(Gbk("supplier").c_str());
  std::vector<std::string> listed;
  for (WIN32_FIND_DATA entry; listing.Next(entry);) listed.push_back(entry.cFileName);
  EXPECT_EQ(listed, (std::vector<std::string>{"a.jpg", "h.jpg", "n\nm.jpg", "x"}));
  EXPECT_EQ(listing.LinksLeftOut(), 1);
  EXPECT_EQ(listing.NamesLeftOut(), 3);

  CImageSize211Dlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_IMAGESIZE_DLG));
  dlg.AddFolderTargets(Gbk("supplier").c_str());
  EXPECT_EQ(Column(dlg, 1), (std::vector<std::string>{Gbk("supplier/a.jpg"), Gbk("supplier/h.jpg"),
                                                       Gbk("supplier/n\nm.jpg")}));
  ASSERT_TRUE(Run(dlg));
  EXPECT_EQ(Column(dlg, CPictureFileListDlg::kResultColumn),
            (std::vector<std::string>{"成功", "跳过，文件另有硬链接", "成功"}));
  EXPECT_TRUE(Bytes(photo) == photoBefore) << "a photo outside the chosen folder was rewritten";
  dlg.DestroyWindow();
}

// A file is read and rewritten through its opening only: a link put at its name after the
// tool listed it leads the rewrite nowhere.
TEST_F(LocalPictureToolsTest, ALinkPutAtAListedNameIsNotRewritten) {
  Watchdog dog;
  Folder("supplier");
  Folder("mine");
  const std::string photo = Picture(Gbk("mine/photo.jpg"), 60, 40);
  const std::string listed = Picture(Gbk("supplier/a.jpg"), 60, 40);
  const std::string photoBefore = Bytes(photo);
  CImageSize211Dlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_IMAGESIZE_DLG));
  dlg.AddFolderTargets(Gbk("supplier").c_str());
  fs::remove(Utf8(listed));
  fs::create_symlink("../mine/photo.jpg", Utf8(listed));
  ASSERT_TRUE(Run(dlg));
  EXPECT_EQ(Bytes(photo), photoBefore);
  EXPECT_TRUE(fs::is_symlink(Utf8(listed)));
  dlg.DestroyWindow();
}

// The folder watermark tool on a supplier's extracted folder whose entries have names holding
// backslashes (an archive made on Unix keeps them as they are), which the program's paths
// would read as separators: a sub-folder "x\\.." (beside a real "x") would be the chosen
// folder again at every level, "..\\mine" the folder beside it. Both are left out of the walk.
// And a hard link: "h.jpg" is the same file as a photo outside the folder; writing through it
// would change that photo too, so it is left out and counted. a.jpg is written exactly once.
TEST_F(LocalPictureToolsTest, TheFolderToolStaysInTheChosenFolderWhateverANameHolds) {
  Watchdog dog;
  Picture(Gbk("mark.png"), 40, 40);
  Folder("mine");
  const std::string photo = Picture(Gbk("mine/photo.jpg"), 60, 40, Gdiplus::Color(20, 90, 160));
  const std::string photoBefore = Bytes(photo);
  struct Case {
    const char* name;  // a sub-folder of supplier/
    bool hardLink;     // supplier/h.jpg is the same file as mine/photo.jpg
  } cases[] = {{"x\\..", false}, {"..\\mine", false}, {nullptr, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "hard link");
    fs::remove_all(Utf8(Gbk("supplier")));
    Folder("supplier/x");
    Picture(Gbk("supplier/a.jpg"), 60, 40);
    if (c.name) Folder(std::string("supplier/") + c.name);
    if (c.hardLink) fs::create_hard_link(Utf8(photo), Utf8(Gbk("supplier/h.jpg")));
    // Each rewrite of a.jpg closes a file written (an open in between keeps two such events
    // from being merged into one).
    int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(inotify_add_watch(watch, Utf8(Gbk("supplier/a.jpg")).c_str(), IN_OPEN | IN_CLOSE_WRITE), 0);

    std::string log;
    ASSERT_NO_FATAL_FAILURE(WatermarkFolder("supplier", &log));
    int writes = 0;
    alignas(inotify_event) char events[4096];
    for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;)
      for (char* e = events; e < events + n; e += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(e)->len)
        writes += (reinterpret_cast<inotify_event*>(e)->mask & IN_CLOSE_WRITE) != 0;
    close(watch);

    EXPECT_TRUE(Bytes(photo) == photoBefore) << "a photo outside the chosen folder was rewritten";
    EXPECT_EQ(log.find("photo.jpg"), std::string::npos) << "the walk went outside the chosen folder";
    EXPECT_EQ(writes, 1) << "a.jpg was rewritten " << writes << " times";
    const char* counted = c.name ? "个名称含路径分隔符的条目未处理" : "个另有硬链接的文件未处理";
    EXPECT_NE(log.find(Gbk("supplier") + "文件夹中的1" + counted), std::string::npos) << log;
    Picture(photo, 60, 40, Gdiplus::Color(20, 90, 160));
  }
}

}  // namespace local_picture_tools_test
}  // namespace picture_tools_fixture
