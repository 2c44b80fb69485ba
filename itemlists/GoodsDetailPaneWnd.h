#pragma once
// What the item-list frame needs of the item detail window it docks in its detail pane. The
// window belongs to the item editor, above the item lists, so the frame knows it only through
// this interface; the application makes the object (IItemListsHost::CreateGoodsDetailWindow).

#include "foundation/GoodsNumIID.h"

class CComboBox;
class CGoodsFrame;
class CWnd;

class IGoodsDetailPaneWnd {
 public:
  virtual ~IGoodsDetailPaneWnd() = default;
  // The window object itself (not yet a window when the application hands it over); it
  // deletes itself when its window is destroyed.
  virtual CWnd* GetDetailWnd() = 0;
  virtual void SetOwnerFrame(CGoodsFrame* owner) = 0;
  // Reads the item from the store and shows it; an item the store has not shows an empty
  // new item.
  virtual void ShowItem(CGoodsNumIID numIid, int itemState) = 0;
  // Before the window shows another item: whether it may leave the one it shows. Fields the
  // seller changed are asked about (save, discard, stay); FALSE when he stays, or when the
  // item asked for is the one shown with his changes (nothing walks away from them).
  virtual BOOL LeaveItem(CGoodsNumIID numIid, int itemState) = 0;
  // The number of the item shown (0: a new item).
  virtual CGoodsNumIID GetShownItem() = 0;
  // The postage-template list of the base-info page, or NULL.
  virtual CComboBox* GetPostageTemplateCombo() = 0;
};

// The detail window's child id in the item-list frame.
#define ID_GOODS_DETAIL_WND 8999
