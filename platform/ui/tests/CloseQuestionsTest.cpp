// What a close takes is asked first: the windows the closed window owns (theirs too, deepest
// first), of this thread or another, then its children, then the window itself, each once, and
// the first refusal stops the close before anything is destroyed. The desktop's session end
// asks every window once, through the top-level windows that no other owns, and then tells
// them whether the session ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/CloseQuestions.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace close_questions_test {
namespace {

class Frame : public CFrameWnd {
 public:
  void PostNcDestroy() override {}
  LRESULT OnEndSession(WPARAM ending, LPARAM) {
    endings.push_back(static_cast<int>(ending));
    return 0;
  }
  std::vector<int> endings;
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Frame, CFrameWnd)
  ON_MESSAGE(WM_ENDSESSION, OnEndSession)
END_MESSAGE_MAP()

// The windows that hold work: each notes the question and refuses when it is the refuser.
// The asking thread waits for each answer, so the notes come one at a time.
struct Questions {
  std::vector<std::string> asked;
  std::string refuser;
  Handler For(const char* name) {
    return [this, name](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
      if (msg != WM_QUERYCLOSE) return -2;
      asked.push_back(name);
      return refuser != name;
    };
  }
};

// A frame owning an editor (which owns a picture window) and a window of another thread,
// with a pane as its child.
struct Family {
  explicit Family(Questions& q)
      : editorHandler(q.For("editor")),
        pictureHandler(q.For("picture")),
        paneHandler(q.For("pane")),
        task(q.For("task")) {
    EXPECT_TRUE(top.Create(nullptr, "主窗口", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    editor = MakeWindow(&editorHandler, top.m_hWnd);
    picture = MakeWindow(&pictureHandler, editor);
    pane = MakeWindow(&paneHandler, top.m_hWnd, WS_CHILD);
    ::SetWindowLongPtr(task.hwnd(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(top.m_hWnd));
  }
  ~Family() {
    if (::IsWindow(top.m_hWnd)) top.DestroyWindow();
  }
  Handler editorHandler, pictureHandler, paneHandler;
  WindowThread task;
  Frame top;
  HWND editor = nullptr, picture = nullptr, pane = nullptr;
};

class CloseQuestions_ : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
};

}  // namespace

TEST_F(CloseQuestions_, AFramesCloseAsksWhatItTakesOnceAndStopsAtARefusal) {
  Watchdog dog;
  // The owned windows in the order they were made (the task's first), each after its own.
  const std::vector<std::string> everyOne = {"task", "picture", "editor", "pane"};
  struct Row {
    const char* refuser;
    std::vector<std::string> asked;
    bool closes;
  } rows[] = {
      {"", everyOne, true},
      {"task", {"task"}, false},
      {"picture", {"task", "picture"}, false},
      {"editor", {"task", "picture", "editor"}, false},
      {"pane", everyOne, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.refuser);
    Questions q;
    q.refuser = row.refuser;
    Family f(q);
    f.top.SendMessage(WM_CLOSE);
    EXPECT_EQ(q.asked, row.asked);
    EXPECT_EQ(::IsWindow(f.top.m_hWnd), !row.closes);
    for (HWND h : {f.editor, f.picture, f.pane}) EXPECT_EQ(::IsWindow(h), !row.closes);
    EXPECT_TRUE(::IsWindow(f.task.hwnd())) << "another thread's window is only disowned";
  }
}

TEST_F(CloseQuestions_, TheSessionEndAsksEveryWindowOnceAndTellsTheOutcome) {
  Watchdog dog;
  for (const char* refuser : {"", "editor"}) {
    SCOPED_TRACE(refuser);
    Questions q;
    q.refuser = refuser;
    Family f(q);
    const bool agreed = *refuser == '\0';
    EXPECT_EQ(UiQueryEndSession(), agreed);
    if (agreed) EXPECT_EQ(q.asked, (std::vector<std::string>{"task", "picture", "editor", "pane"}));
    else EXPECT_EQ(q.asked, (std::vector<std::string>{"task", "picture", "editor"}));
    UiEndSession(agreed);
    EXPECT_EQ(f.top.endings, std::vector<int>{agreed});
    EXPECT_TRUE(::IsWindow(f.top.m_hWnd)) << "ending is the program's own business";
  }
}

}  // namespace close_questions_test
