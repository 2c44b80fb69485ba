// The 800 x 600 window "宝贝图片" that the picture views open on a double click: it keeps its
// one view filling the client area.
#pragma once

#include <functional>

#include "platform/ui/FrameWnd.h"

class CView;

class CPicViewFrame : public CFrameWnd {
 public:
  CPicViewFrame();
  ~CPicViewFrame() override;

  // Opens the window over the clicked view with a new view of the class (id 4627): prepare
  // gives the view its picture before it becomes the active view, finish runs after its
  // initial update. Nothing happens when a window cannot be made.
  static void Open(CWnd* clickedView, const CRuntimeClass* viewClass, const std::function<void(CView*)>& prepare,
                   const std::function<void(CView*)>& finish);

  DECLARE_DYNCREATE(CPicViewFrame)
  DECLARE_MESSAGE_MAP()

 protected:
  void OnSize(UINT nType, int cx, int cy);
};
