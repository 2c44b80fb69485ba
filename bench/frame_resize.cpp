// Resizes a demo main frame (ribbon, status bar, a navigation pane with a shortcut bar, two
// docked panes) through 200 sizes. The frame lives on a user-interface thread of its own; for
// each size the GUI thread asks that thread to move the frame and paint every bar and pane
// (a round trip), then shows the pictures. The same sizes go to a QMainWindow with a
// QToolBar, a QStatusBar and three QDockWidgets holding like widgets, laid out and painted.
// Prints both times and "resize ratio" of qt / frame (1.0: as fast as the plain Qt window).
#include <QtCore/QCoreApplication>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/BenchQuick.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DockingPane.h"
#include "platform/ui/RibbonBar.h"
#include "platform/ui/ShortcutBar.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/WinThread.h"

namespace {

int kSizes = BenchSize(200, 10);
constexpr UINT kResize = WM_APP + 31;
using Clock = std::chrono::steady_clock;

const StringTableEntry kStrings[] = {{33068, "自动橱窗推荐未启动"}, {33069, "线上智能调整上架未启动"}, {33070, "自动评价未启动"}};
REGISTER_STRING_TABLE(kStrings);

double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

QSize SizeAt(int i) { return QSize(900 + (i * 37) % 700, 600 + (i * 23) % 400); }

void PaintAll(HWND hwnd) {
  ::UpdateWindow(hwnd);
  for (HWND child = ::GetWindow(hwnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) PaintAll(child);
}

std::atomic<HWND> g_frame{nullptr};

class DemoFrame : public CXTPFrameWnd {
 public:
  CXTPStatusBar status;
  CXTPDockingPaneManager panes;
  CXTPShortcutBar shortcuts;
  CXTPShortcutBarPane section;
  CTreeCtrl tree, taskTree;
  CStatic log;
  CWnd view;
  int OnCreate(LPCREATESTRUCT cs) {
    if (CXTPFrameWnd::OnCreate(cs) == -1 || !InitCommandBars()) return -1;
    view.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, AFX_IDW_PANE_FIRST);
    static const UINT indicators[] = {ID_SEPARATOR, 33068, 33069, 33070};
    status.Create(this);
    status.SetIndicators(indicators, 4);
    auto* ribbon = static_cast<CXTPRibbonBar*>(GetCommandBars()->Add("Ribbon", xtpBarTop, RUNTIME_CLASS(CXTPRibbonBar)));
    ribbon->AddSystemButton();
    ribbon->GetQuickAccessControls()->Add(xtpControlLabel, 0, "demo_seller");
    static const char* captions[] = {"新建宝贝", "下载宝贝", "导入CSV文件", "视图", "自动管理", "工具"};
    for (int i = 0; i < 6; ++i) {
      CXTPControl* c = ribbon->GetControls()->Add(i == 1 ? xtpControlSplitButtonPopup : xtpControlButton, 32990 + i, captions[i]);
      c->SetWidth(120);
      c->SetHeight(36);
    }
    panes.InstallDockingPanes(this);
    panes.SetClientMargin(2);
    shortcuts.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 400), this, 32881);
    section.Create("库存宝贝", &shortcuts);
    tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &section, 32787);
    tree.InsertItem("库存的所有宝贝");
    section.AddItem("本地宝贝", &tree, 120);
    shortcuts.SelectItem(shortcuts.AddItem(32847, &section));
    panes.CreatePane(32828, CRect(0, 0, 200, 120), xtpPaneDockLeft)->Attach(&shortcuts);
    log.Create("操作日志", WS_CHILD, CRect(0, 0, 10, 10), this, 32829);
    panes.CreatePane(32829, CRect(0, 0, 250, 120), xtpPaneDockBottom)->Attach(&log);
    taskTree.Create(WS_CHILD, CRect(0, 0, 10, 10), this, 32830);
    panes.CreatePane(32830, CRect(0, 0, 250, 120), xtpPaneDockRight)->Attach(&taskTree);
    return 0;
  }
  LRESULT OnResize(WPARAM w, LPARAM h) {
    MoveWindow(0, 0, static_cast<int>(w), static_cast<int>(h));
    PaintAll(m_hWnd);
    return 1;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(DemoFrame, CXTPFrameWnd)
  ON_WM_CREATE()
  ON_MESSAGE(kResize, OnResize)
END_MESSAGE_MAP()

class FrameThread : public CWinThread {
 public:
  BOOL InitInstance() override {
    auto* frame = new DemoFrame;
    if (!frame->Create(nullptr, "Zarvik网店管理软件", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700))) return FALSE;
    m_pMainWnd = frame;
    g_frame = frame->m_hWnd;
    return TRUE;
  }
  DECLARE_DYNCREATE(FrameThread)
};
IMPLEMENT_DYNCREATE(FrameThread, CWinThread)

double RunFrame() {
  AfxBeginThread(RUNTIME_CLASS(FrameThread));
  UiPumpUntil([] { return g_frame.load() != nullptr; }, 30000);
  UiPumpFor(100);
  auto start = Clock::now();
  for (int i = 0; i < kSizes; ++i) {
    QSize s = SizeAt(i);
    ::SendMessage(g_frame.load(), kResize, static_cast<WPARAM>(s.width()), s.height());
    QCoreApplication::processEvents();  // the posted pictures reach the faces
  }
  double ms = Ms(start);
  ::PostMessage(g_frame.load(), WM_CLOSE, 0, 0);
  UiPumpUntil([] { return !::IsWindow(g_frame.load()); }, 30000);
  return ms;
}

double RunQt() {
  QMainWindow window;
  QToolBar* bar = window.addToolBar("Ribbon");
  for (const char* caption : {"新建宝贝", "下载宝贝", "导入CSV文件", "视图", "自动管理", "工具"}) bar->addAction(QString::fromUtf8(caption));
  window.statusBar()->addWidget(new QLabel(QStringLiteral("客服联系")), 1);
  for (const char* text : {"自动橱窗推荐未启动", "线上智能调整上架未启动", "自动评价未启动"}) {
    window.statusBar()->addPermanentWidget(new QLabel(QString::fromUtf8(text)));
  }
  auto dock = [&](const QString& title, QWidget* content, Qt::DockWidgetArea area) {
    auto* widget = new QDockWidget(title, &window);
    widget->setWidget(content);
    window.addDockWidget(area, widget);
  };
  auto* tree = new QTreeWidget;
  tree->addTopLevelItem(new QTreeWidgetItem(QStringList(QStringLiteral("库存的所有宝贝"))));
  dock(QStringLiteral("导航栏"), tree, Qt::LeftDockWidgetArea);
  dock(QStringLiteral("操作日志"), new QLabel(QStringLiteral("操作日志")), Qt::BottomDockWidgetArea);
  dock(QStringLiteral("网络下载任务"), new QTreeWidget, Qt::RightDockWidgetArea);
  window.setCentralWidget(new QWidget);
  window.resize(1000, 700);
  window.show();
  QCoreApplication::processEvents();
  auto start = Clock::now();
  for (int i = 0; i < kSizes; ++i) {
    window.resize(SizeAt(i));
    QCoreApplication::processEvents();
    window.repaint();
  }
  return Ms(start);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) kSizes = std::atoi(argv[1]);  // fewer sizes for a quick look
  UiTestInitialize();
  double frame = RunFrame();
  double qt = RunQt();
  std::printf("frame resize ms %.1f\n", frame);
  std::printf("qt resize ms %.1f\n", qt);
  std::printf("resize ratio %.3f (qt / frame)\n", frame > 0 ? qt / frame : 0.0);
  return 0;
}
