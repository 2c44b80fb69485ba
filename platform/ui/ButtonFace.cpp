// The button control: push buttons, check boxes, radio buttons and group boxes. The check
// state is kept on the owner's side, and only the owner changes it: a click on a check box or
// radio button of the widget is reported, the owner works out the new state as Windows'
// button does (automatic kinds change, the others only notify) and the widget shows it.
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <cstring>

#include "platform/ui/ControlFaces.h"
#include "platform/ui/FaceInternal.h"
#include "platform/ui/GdiQt.h"

namespace {

struct ButtonState : ControlState {
  int check = BST_UNCHECKED;
  HANDLE image = nullptr;  // BM_SETIMAGE's icon (not owned)
};

ButtonState& BtnState(UiWindow* w) { return UiControlState<ButtonState>(w); }

// Check boxes and radio buttons that leave their state to the owner.
template <class Base>
class OwnerChecked : public Base {
 public:
  using Base::Base;

 protected:
  void nextCheckState() override {}
};

// Qt's unchecking asks the parent for all its buttons (a walk of the whole dialog) to keep an
// exclusive group's last checked button; our buttons are never in such a group (the owner keeps
// its radio groups, as Windows' dialogs do), so a checked button is cleared directly, and a
// detail view full of controls does not walk itself for every box it clears.
void ClearCheckDirectly(QAbstractButton* b) {
  if (!b->isChecked() || b->autoExclusive() || b->group()) return;
  b->setCheckable(false);  // drops the checked state without the walk
  b->setCheckable(true);
  b->update();
}

void ShowCheck(QWidget* face, int check) {
  if (auto* c = qobject_cast<QCheckBox*>(face)) {
    QSignalBlocker block(c);
    if (check != BST_CHECKED) ClearCheckDirectly(c);
    c->setCheckState(check == BST_CHECKED ? Qt::Checked : check == BST_INDETERMINATE ? Qt::PartiallyChecked : Qt::Unchecked);
  } else if (auto* b = qobject_cast<QRadioButton*>(face)) {
    QSignalBlocker block(b);
    if (check != BST_CHECKED) ClearCheckDirectly(b);
    b->setChecked(check == BST_CHECKED);
  } else if (auto* p = qobject_cast<QPushButton*>(face)) {
    QSignalBlocker block(p);
    p->setCheckable(true);
    if (check != BST_CHECKED) ClearCheckDirectly(p);
    p->setChecked(check == BST_CHECKED);
  }
}

LONG TypeOf(LONG style) { return style & BS_TYPEMASK; }

bool IsRadio(LONG style) { return TypeOf(style) == BS_RADIOBUTTON || TypeOf(style) == BS_AUTORADIOBUTTON; }

// The state a click gives an automatic button (others keep theirs: the program sets it).
int Clicked(LONG style, int check) {
  switch (TypeOf(style)) {
    case BS_AUTOCHECKBOX: return check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    case BS_AUTO3STATE: return check == BST_UNCHECKED ? BST_CHECKED : check == BST_CHECKED ? BST_INDETERMINATE : BST_UNCHECKED;
    case BS_AUTORADIOBUTTON: return BST_CHECKED;
    default: return check;
  }
}

bool IsButton(HWND hwnd) {
  char name[16] = {0};
  GetClassName(hwnd, name, sizeof(name));
  return strcmp(name, "Button") == 0;
}

// The other radio buttons of the hwnd's group lose their check: the group runs from the
// sibling with WS_GROUP at or before the button to the next one with WS_GROUP.
void UncheckGroup(HWND hwnd) {
  HWND first = hwnd;
  while (!(UiStyleOf(first) & WS_GROUP)) {
    HWND prev = GetWindow(first, GW_HWNDPREV);
    if (!prev) break;
    first = prev;
  }
  for (HWND h = first; h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (h != first && (UiStyleOf(h) & WS_GROUP)) break;
    if (h != hwnd && IsButton(h) && IsRadio(UiStyleOf(h))) SendMessage(h, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

// A click, by the user or BM_CLICK: the new state, the group, then the parent hears of it.
void Click(const UiRef& w) {
  LONG style = UiStyleOf(w->hwnd);
  int check;
  bool changed;
  {
    std::lock_guard<std::mutex> lock(w->m);
    ButtonState& s = BtnState(w.get());
    check = Clicked(style, s.check);
    changed = check != s.check;
    s.check = check;
  }
  if (changed) UiPostFace(w, [check](QWidget* face) { ShowCheck(face, check); });
  if (TypeOf(style) == BS_AUTORADIOBUTTON) UncheckGroup(w->hwnd);
  UiNotifyCommand(w->hwnd, BN_CLICKED);
}

void ShowIcon(QWidget* face, const QImage& image) {
  auto* b = qobject_cast<QAbstractButton*>(face);
  if (!b) return;
  b->setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
  if (!image.isNull()) b->setIconSize(image.size());
}

}  // namespace

QWidget* UiCreateButtonWidget(HWND hwnd, QWidget* parent, LONG style) {
  auto report = [hwnd] { PostMessage(hwnd, UIM_CONTROLEVENT, BN_CLICKED, 0); };
  switch (TypeOf(style)) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: {
      auto* b = new OwnerChecked<QCheckBox>(parent);
      b->setTristate(TypeOf(style) == BS_3STATE || TypeOf(style) == BS_AUTO3STATE);
      QObject::connect(b, &QCheckBox::clicked, report);
      return b;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
      auto* b = new OwnerChecked<QRadioButton>(parent);
      b->setAutoExclusive(false);  // groups are the owner's (WS_GROUP runs)
      QObject::connect(b, &QRadioButton::clicked, report);
      return b;
    }
    case BS_GROUPBOX: return new QGroupBox(parent);
    default: {
      auto* b = new QPushButton(parent);
      b->setDefault(TypeOf(style) == BS_DEFPUSHBUTTON);
      b->setAutoDefault(false);
      b->setFlat((style & BS_FLAT) != 0);
      QObject::connect(b, &QPushButton::clicked, report);
      return b;
    }
  }
}

bool UiApplyButtonText(QWidget* face, const QString& text) {
  if (auto* b = qobject_cast<QAbstractButton*>(face)) {
    b->setText(text);
    return true;
  }
  return false;
}

LRESULT UiButtonMessage(const UiRef& w, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  switch (message) {
    case UIM_CONTROLEVENT:
      if (wParam != BN_CLICKED) break;
      Click(w);
      return 0;
    case BM_CLICK: Click(w); return 0;
    case BM_GETCHECK: {
      std::lock_guard<std::mutex> lock(w->m);
      return BtnState(w.get()).check;
    }
    case BM_SETCHECK: {
      int check = static_cast<int>(wParam);
      bool changed;
      {
        std::lock_guard<std::mutex> lock(w->m);
        changed = BtnState(w.get()).check != check;
        BtnState(w.get()).check = check;
      }
      // The face shows the state already when it stays (the seller's clicks change only the state).
      if (changed) UiPostFace(w, [check](QWidget* face) { ShowCheck(face, check); });
      return 0;
    }
    case BM_SETSTYLE: {
      // The button's own style bits change; a push button shows BS_FLAT at once.
      LONG style = (UiStyleOf(w->hwnd) & ~0xFFFFL) | static_cast<LONG>(wParam & 0xFFFF);
      SetWindowLongPtr(w->hwnd, GWL_STYLE, style);
      bool flat = (style & BS_FLAT) != 0;
      UiPostFace(w, [flat](QWidget* face) {
        if (auto* p = qobject_cast<QPushButton*>(face)) p->setFlat(flat);
      });
      return 0;
    }
    case BM_SETIMAGE:
    case BM_GETIMAGE: {
      HANDLE old;
      {
        std::lock_guard<std::mutex> lock(w->m);
        old = BtnState(w.get()).image;
        if (message == BM_SETIMAGE && wParam == IMAGE_ICON) BtnState(w.get()).image = reinterpret_cast<HANDLE>(lParam);
      }
      if (message == BM_SETIMAGE && wParam == IMAGE_ICON) {
        QImage image = lParam ? GdiIconImage(reinterpret_cast<HICON>(lParam)) : QImage();
        UiPostFace(w, [image](QWidget* face) { ShowIcon(face, image); });
      }
      return reinterpret_cast<LRESULT>(old);
    }
    default: break;
  }
  *handled = false;
  return 0;
}
