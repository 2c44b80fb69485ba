#pragma once
// The editing views and sub-frames that the batch editor can put into its tabs, found by class
// name. Each class that exists is listed in BatchEditTabs.cpp with how it is handed the frame
// (and, for a sub-frame with modes, how it takes its mode); the editor skips a tab whose class
// is not listed. The list names each class, so a program that links the batch editor links
// every listed view with it.

#include "platform/ui/Wnd.h"

class CBatchUpdateGoodsFrame;

struct BatchEditTabClass {
  const CRuntimeClass* runtimeClass;
  // Hands the batch frame to a made object of the class.
  void (*setBatchFrame)(CObject* tab, CBatchUpdateGoodsFrame* frame);
  // Gives a sub-frame its mode before its window is made; NULL for classes without modes.
  void (*setMode)(CObject* tab, int mode);
};

// The listed class of that name, NULL when there is none.
const BatchEditTabClass* FindBatchEditTabClass(const char* className);

// A table row for a class whose SetBatchFrame takes the frame.
template <class T>
void SetBatchFrameOf(CObject* tab, CBatchUpdateGoodsFrame* frame) {
  static_cast<T*>(tab)->SetBatchFrame(frame);
}
#define BATCH_EDIT_VIEW(c) {RUNTIME_CLASS(c), &SetBatchFrameOf<c>, nullptr}
// A sub-frame with modes: `setter` is the name of its member that takes the mode.
#define BATCH_EDIT_MODED_FRAME(c, setter) \
  {RUNTIME_CLASS(c), &SetBatchFrameOf<c>, [](CObject* tab, int mode) { static_cast<c*>(tab)->setter(mode); }}
