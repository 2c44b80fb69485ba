// CControlStates: what a form's input controls hold now (an edit's text, a check box's check,
// a list's selection and text, a picker's time), taken so that they can be put back exactly
// after the form was shown another way for a moment. Putting back is not a data exchange: a
// list whose text matches no entry, or matches the start of another, keeps what it had.
#pragma once

#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/ui/Wnd.h"

class CControlStates {
 public:
  // The controls of the ids among the form's children; ids of no control are left out.
  void Take(CWnd* form, const int* ids, int count);
  void PutBack() const;

 private:
  enum class Kind { kEdit, kButton, kCombo, kPicker };
  struct State {
    HWND hwnd = nullptr;
    Kind kind = Kind::kEdit;
    CString text;
    LRESULT value = 0;  // the check, the selection, the picker's GDT_ flag
    SYSTEMTIME time{};
  };
  std::vector<State> m_states;
};
