// The progress bar over a QProgressBar; its range, position and step are the owner's.
#include <QtWidgets/QProgressBar>

#include <algorithm>

#include "platform/ui/ControlFaces.h"

namespace {

struct ProgressState : ControlState {
  int low = 0;
  int high = 100;
  int pos = 0;
  int step = 10;
};

}  // namespace

QWidget* UiCreateProgressWidget(QWidget* parent, LONG style) {
  auto* p = new QProgressBar(parent);
  p->setTextVisible(false);
  p->setRange(0, 100);
  p->setValue(0);
  if (style & PBS_VERTICAL) p->setOrientation(Qt::Vertical);
  return p;
}

LRESULT UiProgressMessage(const UiRef& w, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  std::unique_lock<std::mutex> lock(w->m);
  auto& s = UiControlState<ProgressState>(w.get());
  *handled = true;
  int before = s.pos;
  LRESULT result = 0;
  switch (message) {
    case PBM_SETRANGE:
      result = MAKELONG(s.low, s.high);
      s.low = LOWORD(lParam);
      s.high = HIWORD(lParam);
      break;
    case PBM_SETRANGE32:
      result = MAKELONG(s.low, s.high);
      s.low = static_cast<int>(wParam);
      s.high = static_cast<int>(lParam);
      break;
    case PBM_GETRANGE:
      if (lParam) *reinterpret_cast<PBRANGE*>(lParam) = {s.low, s.high};
      return wParam ? s.low : s.high;
    case PBM_SETPOS: s.pos = static_cast<int>(wParam); result = before; break;
    case PBM_DELTAPOS: s.pos += static_cast<int>(wParam); result = before; break;
    case PBM_SETSTEP: result = s.step; s.step = static_cast<int>(wParam); return result;
    case PBM_STEPIT:
      s.pos += s.step;
      // Past the end the bar starts over from the beginning, as Windows' does.
      if (s.pos > s.high && s.high > s.low) s.pos = (s.pos - s.low) % (s.high - s.low) + s.low;
      result = before;
      break;
    case PBM_GETPOS: return s.pos;
    default: *handled = false; return 0;
  }
  if (s.high < s.low) std::swap(s.low, s.high);
  s.pos = std::clamp(s.pos, s.low, s.high);
  int low = s.low, high = s.high, pos = s.pos;
  lock.unlock();
  UiPostFace(w, [low, high, pos](QWidget* face) {
    auto* bar = static_cast<QProgressBar*>(face);
    bar->setRange(low, high);
    bar->setValue(pos);
  });
  return result;
}
