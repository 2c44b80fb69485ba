// The button control: push buttons, check boxes, radio buttons and group boxes. The check
// state is kept on the owner's side.
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "platform/ui/ControlFaces.h"
#include "platform/ui/FaceInternal.h"

namespace {

struct ButtonState : ControlState {
  int check = BST_UNCHECKED;
};

int CheckOf(QAbstractButton* b) {
  if (auto* c = qobject_cast<QCheckBox*>(b)) {
    return c->checkState() == Qt::Checked ? BST_CHECKED
           : c->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE : BST_UNCHECKED;
  }
  return b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void ShowCheck(QWidget* face, int check) {
  if (auto* c = qobject_cast<QCheckBox*>(face)) {
    QSignalBlocker block(c);
    c->setCheckState(check == BST_CHECKED ? Qt::Checked : check == BST_INDETERMINATE ? Qt::PartiallyChecked : Qt::Unchecked);
  } else if (auto* b = qobject_cast<QAbstractButton*>(face)) {
    QSignalBlocker block(b);
    b->setCheckable(true);
    b->setChecked(check == BST_CHECKED);
  }
}

// The state a click gives an automatic button (others keep theirs: the program sets it).
int Clicked(LONG style, int check) {
  switch (style & BS_TYPEMASK) {
    case BS_AUTOCHECKBOX: return check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    case BS_AUTO3STATE: return check == BST_UNCHECKED ? BST_CHECKED : check == BST_CHECKED ? BST_INDETERMINATE : BST_UNCHECKED;
    case BS_AUTORADIOBUTTON: return BST_CHECKED;
    default: return check;
  }
}

// A click of the user: the widget has its new state, which the owner's side takes.
void ReportClick(HWND hwnd, QAbstractButton* b) {
  int check = CheckOf(b);
  UiUserChanged(hwnd, BN_CLICKED, [check](UiWindow* w) { UiControlState<ButtonState>(w).check = check; });
}

}  // namespace

QWidget* UiCreateButtonWidget(HWND hwnd, QWidget* parent, LONG style) {
  switch (style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: {
      auto* b = new QCheckBox(parent);
      b->setTristate((style & BS_TYPEMASK) == BS_3STATE || (style & BS_TYPEMASK) == BS_AUTO3STATE);
      QObject::connect(b, &QCheckBox::clicked, [hwnd, b] { ReportClick(hwnd, b); });
      return b;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
      auto* b = new QRadioButton(parent);
      b->setAutoExclusive(false);  // the dialog's radio groups are the program's business
      QObject::connect(b, &QRadioButton::clicked, [hwnd, b] { ReportClick(hwnd, b); });
      return b;
    }
    case BS_GROUPBOX: return new QGroupBox(parent);
    default: {
      auto* b = new QPushButton(parent);
      b->setDefault((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
      b->setAutoDefault(false);
      QObject::connect(b, &QPushButton::clicked, [hwnd, b] { ReportClick(hwnd, b); });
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

LRESULT UiButtonMessage(const UiRef& w, UINT message, WPARAM wParam, LPARAM, bool* handled) {
  *handled = true;
  switch (message) {
    case BM_GETCHECK: {
      std::lock_guard<std::mutex> lock(w->m);
      return UiControlState<ButtonState>(w.get()).check;
    }
    case BM_SETCHECK: {
      int check = static_cast<int>(wParam);
      {
        std::lock_guard<std::mutex> lock(w->m);
        UiControlState<ButtonState>(w.get()).check = check;
      }
      UiPostFace(w, [check](QWidget* face) { ShowCheck(face, check); });
      return 0;
    }
    case BM_CLICK: {
      LONG style = UiStyleOf(w->hwnd);
      int check;
      {
        std::lock_guard<std::mutex> lock(w->m);
        auto& s = UiControlState<ButtonState>(w.get());
        check = s.check = Clicked(style, s.check);
      }
      UiPostFace(w, [check](QWidget* face) {
        if (qobject_cast<QCheckBox*>(face) || qobject_cast<QRadioButton*>(face)) ShowCheck(face, check);
      });
      UiNotifyCommand(w->hwnd, BN_CLICKED);
      return 0;
    }
    default: *handled = false; return 0;
  }
}
