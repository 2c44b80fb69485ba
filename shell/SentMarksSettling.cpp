#include "shell/SentMarksSettling.h"

#include "platform/kernel/Kernel.h"
#include "service/TBService.h"
#include "shell/OutputFrame.h"
#include "store/LocalDB.h"

#include <memory>

namespace {

const char kSettlingTitle[] = "核对上次未完成的发布";

}  // namespace

CSentMarksSettling::~CSentMarksSettling() { Stop(); }

bool CSentMarksSettling::Start(CTBService& service, CLocalDB& db, HWND mainWindow) {
  if (m_thread.joinable()) return false;
  CppSQLite3Table t = db.UserGetTable("select count(*) from publishsent;");
  if (t.NumRows() < 1 || t.GetIntField(0, 0) <= 0) return false;
  m_cancel = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!m_cancel) return false;
  auto* frame = new COutputFrame;  // deletes itself with its window
  std::shared_ptr<COutputLines> lines;
  if (frame->Create(nullptr, kSettlingTitle, WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 360))) {
    frame->AlsoCancel(m_cancel);
    // Over the middle of the window the seller works in, not at the screen's corner.
    if (CWnd* main = mainWindow ? CWnd::FromHandle(mainWindow) : nullptr) frame->CenterWindow(main);
    frame->ShowWindow(SW_SHOW);
    m_output = frame->m_hWnd;
    lines = frame->Lines();
  } else {
    delete frame;
  }
  if (lines) lines->Add("上次运行中断时有宝贝的发布结果未知，正在线上核对（可取消，未核对的宝贝再次发布前会先核对）");
  m_thread = std::thread([this, &service, lines] {
    m_settled = service.SettleSentMarks(m_cancel, [lines](const CString& text) {
      if (lines) lines->Add(text);
    });
    if (lines) lines->Add(WaitForSingleObject(m_cancel, 0) == WAIT_OBJECT_0 ? "核对已取消" : "核对完成");
    m_finished = true;
  });
  return true;
}

void CSentMarksSettling::Cancel() {
  if (m_cancel) SetEvent(m_cancel);
}

void CSentMarksSettling::Stop() {
  Cancel();
  if (m_thread.joinable()) m_thread.join();
  if (m_cancel) {
    CloseHandle(m_cancel);
    m_cancel = nullptr;
  }
}
