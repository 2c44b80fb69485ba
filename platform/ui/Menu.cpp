/*
 * Keeps Win32-style menus as plain data in handle-keyed tables under one mutex, and makes Qt
 * widgets just for the time a menu is open. The menu functions look an item up by position or
 * command and then read or edit it in place. TrackPopupMenu first lets the owner update the menu
 * through messages, then copies it into a Snapshot, from which the GUI thread builds a QMenu and
 * reports the picked command. CMenu wraps a handle and passes its calls to these functions.
 */
#include "platform/ui/Menu.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/kernel/Thread.h"
#include "platform/ui/Face.h"
#include "platform/ui/FaceInternal.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/UiText.h"
#include "platform/ui/Wnd.h"

#ifndef ERROR_RESOURCE_NAME_NOT_FOUND
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#endif

namespace {

// Either sub or id is filled in, depending on MF_POPUP. The submenu is held by handle, so one
// destroyed elsewhere is just not found when looked up.
struct MenuItem {
  UINT flags = 0;
  UINT id = 0;
  HMENU sub = nullptr;
  std::string text;
};

struct MenuData {
  std::vector<MenuItem> items;
};

// Menus are values in this table: a destroyed or made-up handle is simply not found.
std::recursive_mutex g_menuMutex;
std::unordered_map<HMENU, MenuData> g_menus;
// The CMenu objects made by FromHandle, one for each handle asked for. The table owns them, and
// DestroyLocked deletes them with their menu.
std::unordered_map<HMENU, CMenu*> g_tempObjects;
// Handles are only keys and are not dereferenced. The counter just rises, so a destroyed menu's
// handle does not soon come to mean another menu.
uintptr_t g_nextMenu = 0x4D0000;
// Made on first use and not freed, so registration works whatever the order of static
// initialization, and the table outlasts other statics at exit.
std::unordered_map<UINT, const MenuTemplate*>& MenuTemplates() {
  static auto* templates = new std::unordered_map<UINT, const MenuTemplate*>;
  return *templates;
}
// Guarded by g_menuMutex. When set, it supplies the chosen command in TrackPopupMenu.
PopupMenuHook g_popupMenuHook;

// GUI thread only: the menu face that is open.
QPointer<QMenu> g_openMenu;

// How many menus the calling thread runs now (TrackPopupMenu). While one runs, the menu has
// the mouse, as Windows' menu loop has: the thread's windows get no mouse messages, so the
// button-up of the click that opened a drop-down never reaches the button as a second click.
thread_local int t_menuLoops = 0;

// Counts one running menu for as long as it is in scope, so the count falls again on every way
// out.
struct MenuLoop {
  MenuLoop() { ++t_menuLoops; }
  ~MenuLoop() { --t_menuLoops; }
  MenuLoop(const MenuLoop&) = delete;
  MenuLoop& operator=(const MenuLoop&) = delete;
};

constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT;

// The functions ending in Locked expect the caller to hold g_menuMutex. The pointer stays good
// while other menus are added, because unordered_map does not move its elements, but ends when
// this menu is erased.
MenuData* DataLocked(HMENU h) {
  auto it = g_menus.find(h);
  return it == g_menus.end() ? nullptr : &it->second;
}

HMENU NewMenuLocked() {
  auto h = reinterpret_cast<HMENU>(g_nextMenu++);
  g_menus[h] = MenuData{};
  return h;
}

// The menu and position of an item, by position or by command (searching submenus).
bool FindLocked(HMENU h, UINT item, UINT flags, HMENU* owner, size_t* index) {
  MenuData* data = DataLocked(h);
  if (!data) return false;
  // A position counts only in h itself; submenus are not searched.
  if (flags & MF_BYPOSITION) {
    if (item >= data->items.size()) return false;
    *owner = h;
    *index = item;
    return true;
  }
  // The menu's own items come before those of its submenus, so a command found at both levels
  // resolves to the outer one. Popups and separators are skipped because their id is no command.
  for (size_t i = 0; i < data->items.size(); ++i) {
    const MenuItem& it = data->items[i];
    if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && it.id == item) {
      *owner = h;
      *index = i;
      return true;
    }
  }
  for (const MenuItem& it : data->items) {
    if (it.sub && FindLocked(it.sub, item, flags, owner, index)) return true;
  }
  return false;
}

// Destroys the menu and everything below it. Pointers that FromHandle gave out for these handles
// end here too.
void DestroyLocked(HMENU h) {
  MenuData* data = DataLocked(h);
  if (!data) return;
  // The submenu handles are copied first, since erasing the menu frees the list they are read
  // from.
  std::vector<HMENU> subs;
  for (const MenuItem& it : data->items) {
    if (it.sub) subs.push_back(it.sub);
  }
  g_menus.erase(h);
  auto temp = g_tempObjects.find(h);
  if (temp != g_tempObjects.end()) {
    // Cleared so that the CMenu destructor does not call DestroyMenu for a handle already being
    // destroyed.
    temp->second->m_hMenu = nullptr;
    delete temp->second;
    g_tempObjects.erase(temp);
  }
  for (HMENU sub : subs) DestroyLocked(sub);
}

// The item by position or command, and the list it sits in; NULL when it does not exist.
MenuItem* ItemLocked(HMENU h, UINT item, UINT flags, std::vector<MenuItem>** list = nullptr, size_t* at = nullptr) {
  HMENU owner;
  size_t index;
  if (!FindLocked(h, item, flags, &owner, &index)) return nullptr;
  // Goes through the owner, not h, because a search by command may have ended in a submenu. The
  // returned pointers hold only until that list changes.
  std::vector<MenuItem>& items = DataLocked(owner)->items;
  if (list) *list = &items;
  if (at) *at = index;
  return &items[index];
}

// Sets the flags of the mask to those of `value`; the previous ones, or (UINT)-1.
UINT ChangeFlagsLocked(HMENU h, UINT item, UINT value, UINT mask) {
  // The value doubles as the search flags: MF_BYPOSITION in it decides how the item is looked up,
  // and the mask keeps that bit out of the item.
  MenuItem* it = ItemLocked(h, item, value);
  if (!it) return static_cast<UINT>(-1);
  UINT previous = it->flags & mask;
  // Bits outside the mask stay. With flags 0x9 (checked, grayed), mask 0x3 and value 0x2
  // (disabled), the result is 0x1 and the flags become 0xA, still checked.
  it->flags = (it->flags & ~mask) | (value & mask);
  return previous;
}

// Takes an item out of its menu; its submenu survives or is destroyed with it.
BOOL TakeItem(HMENU h, UINT position, UINT flags, bool destroySubmenu) {
  std::lock_guard<std::recursive_mutex> lock(g_menuMutex);
  std::vector<MenuItem>* items = nullptr;
  size_t index = 0;
  MenuItem* it = ItemLocked(h, position, flags, &items, &index);
  if (!it) return FALSE;
  // Read before the erase, which leaves the item pointer dangling.
  HMENU sub = it->sub;
  items->erase(items->begin() + static_cast<long>(index));
  if (sub && destroySubmenu) DestroyLocked(sub);
  return TRUE;
}

MenuItem MakeItem(UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  MenuItem item;
  // Bits that say how to find or change an item belong to the call, so they are not stored with
  // the item.
  item.flags = flags & ~(MF_BYPOSITION | MF_CHANGE | MF_APPEND | MF_DELETE | MF_REMOVE);
  // With MF_POPUP the argument is a menu handle, otherwise a command id.
  if (flags & MF_POPUP) item.sub = reinterpret_cast<HMENU>(idOrPopup);
  else item.id = static_cast<UINT>(idOrPopup);
  if (!(flags & MF_SEPARATOR) && text) item.text = text;
  return item;
}

// --- the face -------------------------------------------------------------------------------

struct Snapshot {
  // The copy holds no menu handles, so the GUI thread can read it without the lock, and later
  // edits to the menu do not reach a face that is being built.
  struct Item {
    UINT flags;
    UINT id;
    QString text;
    std::shared_ptr<Snapshot> sub;
  };
  std::vector<Item> items;
};

// An unknown handle gives an empty snapshot rather than null, so a destroyed submenu still
// appears, with nothing in it.
std::shared_ptr<Snapshot> SnapLocked(HMENU h) {
  auto snap = std::make_shared<Snapshot>();
  if (MenuData* data = DataLocked(h)) {
    for (const MenuItem& it : data->items) {
      snap->items.push_back({it.flags, it.id, UiQString(it.text.c_str()), it.sub ? SnapLocked(it.sub) : nullptr});
    }
  }
  return snap;
}

void FillMenu(QMenu* menu, const Snapshot& snap) {
  for (const Snapshot::Item& it : snap.items) {
    if (it.flags & MF_SEPARATOR) {
      menu->addSeparator();
      continue;
    }
    QAction* action;
    if (it.sub) {
      QMenu* sub = menu->addMenu(it.text);
      FillMenu(sub, *it.sub);
      // The entry that opens a submenu is an action as well, so the state handling below serves
      // both kinds. It gets no data, which is how OpenFace tells it from a command.
      action = sub->menuAction();
    } else {
      action = menu->addAction(it.text);
      action->setData(static_cast<uint>(it.id));
    }
    // Qt has one disabled look, so either flag is enough.
    action->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
    if (it.flags & MF_CHECKED) {
      action->setCheckable(true);
      action->setChecked(true);
    }
    if (it.flags & MF_DEFAULT) {
      QFont bold = action->font();
      bold.setBold(true);
      action->setFont(bold);
    }
  }
}

// Moves the point so that the asked edge or centre of the menu lies on it. A 120 by 80 menu at
// (500, 300) with right and bottom alignment opens at (380, 220); with neither, the point is its
// top left corner.
QPoint Aligned(QMenu* menu, int x, int y, UINT flags) {
  QSize size = menu->sizeHint();
  if (flags & TPM_RIGHTALIGN) x -= size.width();
  else if (flags & TPM_CENTERALIGN) x -= size.width() / 2;
  if (flags & TPM_BOTTOMALIGN) y -= size.height();
  else if (flags & TPM_VCENTERALIGN) y -= size.height() / 2;
  return QPoint(x, y);
}

// Tells the owner about the menu and every level below it before anything opens. The snapshot is
// taken once, so a submenu gets no later chance to be updated. No lock is held here, and the
// handler may change the menus.
void SendInitPopups(HWND owner, HMENU menu, UINT index) {
  SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(index, FALSE));
  // Counted after the message, so items the handler added are included. An unknown handle counts
  // as -1 and skips the loop.
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    if (HMENU sub = GetSubMenu(menu, i)) SendInitPopups(owner, sub, static_cast<UINT>(i));
  }
}

// The menu's face (GUI thread): made from the snapshot, opened at the point; answer gets the
// command picked (0: none) once the menu has closed.
QMenu* OpenFace(const Snapshot& snap, int x, int y, UINT flags, std::function<void(int)> answer) {
  auto* menu = new QMenu;
  FillMenu(menu, snap);
  // Shared by the two handlers below, which run after this function has returned.
  auto picked = std::make_shared<UINT>(0);
  QObject::connect(menu, &QMenu::triggered, menu, [picked](QAction* action) {
    if (action->data().isValid()) *picked = action->data().toUInt();
  });
  QObject::connect(menu, &QMenu::aboutToHide, menu, [menu, picked, answer] {
    // After a pick, triggered comes once the menu has hidden: answer a moment later, from the
    // loop, where the face can go at once (deferred deletes may never run in our loops).
    QPointer<QMenu> gone(menu);
    // The QPointer turns null if the menu was deleted meanwhile, and deleting null does nothing.
    // The answer is still given, 0 when nothing was picked.
    QTimer::singleShot(0, [gone, picked, answer] {
      if (answer) answer(static_cast<int>(*picked));
      delete gone.data();
    });
  });
  // Returns at once; the result arrives through the handlers above.
  menu->popup(Aligned(menu, x, y, flags));
  g_openMenu = menu;
  return menu;
}

}  // namespace

void AfxRegisterMenuTemplate(const MenuTemplate* t) {
  std::lock_guard<std::recursive_mutex> lock(g_menuMutex);
  // The pointer itself is stored, so the template must stay alive. A second template with the same
  // id replaces the first.
  MenuTemplates()[t->id] = t;
}

HMENU CreateMenu() {
  std::lock_guard<std::recursive_mutex> lock(g_menuMutex);
  return NewMenuLocked();
}

// The table makes no difference between menu bars and popups.
HMENU CreatePopupMenu() { return CreateMenu(); }

HMENU LoadMenu(HINSTANCE, LPCSTR name) {
  // Only numbered resources exist here; a string name finds nothing.
  if (!IS_INTRESOURCE(name)) return nullptr;
  UINT id = static_cast<UINT>(reinterpret_cast<uintptr_t>(name));
  std::lock_guard<std::recursive_mutex> lock(g_menuMutex);
  auto found = MenuTemplates().find(id);
  if (found == MenuTemplates().end()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const MenuTemplate* t = found->second;
  HMENU root = NewMenuLocked();
  // The menus still being filled, innermost last. The entries popup A, item B, MF_END, item C give
  // a root with A and C, and B inside A.
  std::vector<HMENU> stack{root};
  for (int i = 0; i < t->count; ++i) {
    const MenuTemplateItem& item = t->items[i];
    if (item.flags & MF_END) {
      // The root is kept, so a closing MF_END of the whole template does not empty the stack.
      if (stack.size() > 1) stack.pop_back();
      continue;
    }
    if (item.flags & MF_POPUP) {
      HMENU sub = NewMenuLocked();
      // The submenu joins its parent before it has items; the parent stores only the handle, so
      // filling it later works.
      DataLocked(stack.back())->items.push_back(MakeItem(item.flags, reinterpret_cast<UINT_PTR>(sub), item.text));
      stack.push_back(sub);
      continue;
    }
    DataLocked(stack.back())->items.push_back(MakeItem(item.flags, item.id, item.text));
  }
  return root;
}

BOOL DestroyMenu(HMENU h) {
  std::lock_guard<std::recursive_mutex> lock(g_menuMutex);
  if (!DataLocked(h)) return FALSE;
  DestroyLocked(h);
  return TRUE;
}

BOOL IsMenu(HMENU h) {
  std::lock_guard<std::recursive_mutex> lock(g_menuMutex);
  return DataLocked(h) != nullptr;
}

BOOL AppendMenu(HMENU h, UINT flags, UINT_PTR id, LPCSTR text) {
  std::lock_guard<std::recursive_mutex> lock(g_menuMutex);
  MenuData* data = DataLocked(h);
  // A popup item must name a menu that exists at this moment.
  if (!data || ((flags & MF_POPUP) && !DataLocked(reinterpret_cast<HMENU>(id)))) return FALSE;
  data->items.push_back(MakeItem(flags, id, text));
  return TRUE;
}

BOOL InsertMenu(HMENU h, UINT position, UINT flags, UINT_PTR id, LPCSTR text) {
  std::lock_guard<std::recursive_mutex> lock(g_menuMutex);
  MenuData* data = DataLocked(h);
  if (!data || ((flags & MF_POPUP) && !DataLocked(reinterpret_cast<HMENU>(id)))) return FALSE;
  HMENU owner = h;
  size_t index = data->items.size();  // a position past the end appends
  // By position, a value at or past the end skips the search, so -1 appends. By command, the new
  // item goes in front of the one found, possibly inside a submenu, and an unknown command fails.
  if (!(flags & MF_BYPOSITION) || position < data->items.size()) {
    if (!FindLocked(h, position, flags, &owner, &index)) {
      if (!(flags & MF_BYPOSITION)) return FALSE;
    }
  }
  auto& items = DataLocked(owner)->items;
  items.insert(items.begin() + static_cast<long>(index), MakeItem(flags, id, text));
  return TRUE;
}

BOOL ModifyMenu(HMENU h, UINT position, UINT flags, UINT_PTR id, LPCSTR text) {
  std::lock_guard<std::recursive_mutex> lock(g_menuMutex);
  // The same flags find the item and become its new flags, apart from the bits MakeItem drops.
  MenuItem* it = ItemLocked(h, position, flags);
  if (!it) return FALSE;
  *it = MakeItem(flags, id, text);
  return TRUE;
}

BOOL RemoveMenu(HMENU h, UINT position, UINT flags) { return TakeItem(h, position, flags, false); }
BOOL DeleteMenu(HMENU h, UINT position, UINT flags) { return TakeItem(h, position, flags, true); }

UINT EnableMenuItem(HMENU h, UINT item, UINT enable) {
  std::lock_guard<std::recursive_mutex> lock(g_menuMutex);
  // MF_ENABLED is zero, so passing it clears both flags. The item may be in a submenu when
  // searched by command.
  return ChangeFlagsLocked(h, item, enable, MF_GRAYED | MF_DISABLED);
}

DWORD CheckMenuItem(HMENU h, UINT item, UINT check) {
  std::lock_guard<std::recursive_mutex> lock(g_menuMutex);
  return ChangeFlagsLocked(h, item, check, MF_CHECKED);
}

UINT GetMenuState(HMENU h, UINT id, UINT flags) {
  std::lock_guard<std::recursive_mutex> lock(g_menuMutex);
  const MenuItem* it = ItemLocked(h, id, flags);
  if (!it) return static_cast<UINT>(-1);
  UINT state = it->flags & (kStateFlags | MF_SEPARATOR | MF_POPUP);
  // A submenu with 3 items gives 0x10 for MF_POPUP plus 3 << 8, so 0x310. A destroyed one counts
  // as 0.
  if (it->sub) {
    // A submenu's state carries its item count in the high byte, as on Windows.
    state |= static_cast<UINT>(DataLocked(it->sub) ? DataLocked(it->sub)->items.size() : 0) << 8;
  }
  return state;
}

int GetMenuItemCount(HMENU h) {
  std::lock_guard<std::recursive_mutex> lock(g_menuMutex);
  MenuData* data = DataLocked(h);
  return data ? static_cast<int>(data->items.size()) : -1;
}

UINT GetMenuItemID(HMENU h, int pos) {
  std::lock_guard<std::recursive_mutex> lock(g_menuMutex);
  MenuData* data = DataLocked(h);
  if (!data || pos < 0 || static_cast<size_t>(pos) >= data->items.size()) return static_cast<UINT>(-1);
  const MenuItem& it = data->items[static_cast<size_t>(pos)];
  // A submenu has no command, so it answers -1 like a bad position, while a separator answers 0.
  if (it.sub) return static_cast<UINT>(-1);
  return (it.flags & MF_SEPARATOR) ? 0 : it.id;
}

HMENU GetSubMenu(HMENU h, int pos) {
  std::lock_guard<std::recursive_mutex> lock(g_menuMutex);
  MenuData* data = DataLocked(h);
  if (!data || pos < 0 || static_cast<size_t>(pos) >= data->items.size()) return nullptr;
  return data->items[static_cast<size_t>(pos)].sub;
}

int GetMenuString(HMENU h, UINT item, LPSTR out, int max, UINT flags) {
  std::lock_guard<std::recursive_mutex> lock(g_menuMutex);
  const MenuItem* it = ItemLocked(h, item, flags);
  const std::string text = it ? it->text : std::string();
  // Without a buffer the answer is the length without terminator, which CMenu::GetMenuString uses
  // to size its string. A missing item counts as empty text.
  if (!out) return static_cast<int>(text.size());
  return UiCopyWholeCharacters(text.c_str(), static_cast<int>(text.size()), out, max);
}

BOOL SetMenuDefaultItem(HMENU h, UINT item, UINT byPos) {
  std::lock_guard<std::recursive_mutex> lock(g_menuMutex);
  MenuData* data = DataLocked(h);
  if (!data) return FALSE;
  // Cleared on all items first, so at most one is the default. This happens before the search, so
  // an item that is not found leaves the menu without a default.
  for (MenuItem& it : data->items) it.flags &= ~MF_DEFAULT;
  if (item == static_cast<UINT>(-1)) return TRUE;
  HMENU owner;
  size_t index;
  // A command found in a submenu is refused: the default must be one of this menu's own items.
  if (!FindLocked(h, item, byPos ? MF_BYPOSITION : MF_BYCOMMAND, &owner, &index) || owner != h) return FALSE;
  data->items[index].flags |= MF_DEFAULT;
  return TRUE;
}

void UiSetPopupMenuHook(PopupMenuHook hook) {
  std::lock_guard<std::recursive_mutex> lock(g_menuMutex);
  g_popupMenuHook = std::move(hook);
}

BOOL TrackPopupMenu(HMENU hMenu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!IsMenu(hMenu) || !IsWindow(owner)) {
    SetLastError(IsWindow(owner) ? ERROR_INVALID_HANDLE : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The menu's loop is the owner's thread's.
  if (GetWindowThreadProcessId(owner, nullptr) != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  bool notify = !(flags & TPM_NONOTIFY);
  // These messages go out before the snapshot, so whatever the owner enables, checks or adds in
  // reply is shown.
  if (notify) {
    SendMessage(owner, WM_ENTERMENULOOP, TRUE, 0);
    SendInitPopups(owner, hMenu, 0);
  }
  std::shared_ptr<Snapshot> snap;
  PopupMenuHook hook;
  {
    // Held only for copying. The hook and the wait for the user run unlocked, so other threads can
    // go on using menus.
    std::lock_guard<std::recursive_mutex> lock(g_menuMutex);
    snap = SnapLocked(hMenu);
    hook = g_popupMenuHook;
  }
  UINT chosen = 0;
  // From here until return, UiMenuTakesMessage claims this thread's mouse messages.
  MenuLoop loop;
  if (hook) {
    // The hook picks in place of the person while the menu is open.
    auto face = std::make_shared<QPointer<QMenu>>();
    // No answer callback is passed, since the hook's return value is the choice. The shared
    // pointer outlives this call for the posted functions.
    UiPostGui([snap, x, y, flags, face] { *face = OpenFace(*snap, x, y, flags, nullptr); });
    chosen = hook(hMenu, owner);
    UiPostGui([face] {
      // Hiding sets off the same clean-up in OpenFace as a user closing the menu.
      if (*face) (*face)->hide();
    });
  } else {
    // The face layer's modal runner: this thread keeps handling its messages meanwhile.
    chosen = static_cast<UINT>(UiRunModalFace(
        [snap, x, y, flags](std::function<void(int)> answer) { OpenFace(*snap, x, y, flags, std::move(answer)); }, 0));
  }
  if (notify) SendMessage(owner, WM_EXITMENULOOP, TRUE, 0);
  // Zero means nothing was picked, so no command follows. It is posted, so the owner handles it
  // after this call and after WM_EXITMENULOOP. MAKEWPARAM keeps the low 16 bits of the id.
  if (chosen && !(flags & TPM_RETURNCMD)) PostMessage(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  return TRUE;
}

bool UiMenuTakesMessage(const MSG& msg) {
  // The count is per thread, so a menu on one thread leaves the mouse messages of others alone.
  if (t_menuLoops == 0) return false;
  bool client = msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST;
  bool nonClient = msg.message >= WM_NCMOUSEMOVE && msg.message <= 0x00A9;  // to WM_NCMBUTTONDBLCLK
  return client || nonClient;
}

// Saves a picture of the open menu, with the submenu at subPos beside it if there is one. It fails
// without the directory variable, a name or a visible menu.
BOOL UiTestSaveOpenMenuPng(LPCSTR name, int subPos) {
  const char* dir = std::getenv("MERCHORA_PNG_DIR");
  if (!dir || !*dir || !name) return FALSE;
  QString path = QString::fromLocal8Bit(dir) + QStringLiteral("/") + QString::fromUtf8(name) + QStringLiteral(".png");
  bool ok = false;
  // The function uses locals by reference, so it relies on UiGuiWait returning only after it has
  // run.
  UiGuiWait([&] {
    QMenu* menu = g_openMenu;
    if (!menu || !menu->isVisible()) return;
    QImage main = menu->grab().toImage();
    QImage sub;
    QPoint subAt;
    QList<QAction*> actions = menu->actions();
    // Separators are actions too, so subPos matches the position in the menu. A negative value
    // leaves the submenu out.
    if (subPos >= 0 && subPos < actions.size() && actions[subPos]->menu()) {
      QAction* action = actions[subPos];
      menu->setActiveAction(action);
      QMenu* submenu = action->menu();
      QRect at = menu->actionGeometry(action);
      submenu->popup(menu->mapToGlobal(at.topRight()));
      // Lets the submenu handle its pending show and layout events before it is grabbed.
      QCoreApplication::processEvents();
      sub = submenu->grab().toImage();
      // QRect::right() is the last column inside, so the submenu starts one further: a 120 wide
      // entry at 0 ends at 119 and the submenu goes to 120.
      subAt = QPoint(at.right() + 1, at.top());
    }
    // Holds both side by side. A 120 by 80 menu with a 90 by 100 submenu at height 40 needs 210 by
    // 140. Without a submenu, the null image adds nothing.
    QImage canvas(main.width() + sub.width(), std::max(main.height(), subAt.y() + sub.height()),
                  QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.drawImage(0, 0, main);
    if (!sub.isNull()) p.drawImage(subAt.x(), subAt.y(), sub);
    p.end();
    ok = canvas.save(path, "PNG");
  });
  return ok ? TRUE : FALSE;
}

// --- CMenu ------------------------------------------------------------------------------------

CMenu::~CMenu() {
  // A CMenu owns its handle, so a local one takes the menu with it unless Detach is called first.
  if (m_hMenu) ::DestroyMenu(m_hMenu);
}

// Repeated calls for a handle give the same object. It belongs to the table and lasts as long as
// the menu, so callers must not delete it.
CMenu* CMenu::FromHandle(HMENU h) {
  std::lock_guard<std::recursive_mutex> lock(g_menuMutex);
  if (!DataLocked(h)) return nullptr;
  auto it = g_tempObjects.find(h);
  if (it != g_tempObjects.end()) return it->second;
  auto* menu = new CMenu;
  menu->m_hMenu = h;
  g_tempObjects[h] = menu;
  return menu;
}

BOOL CMenu::Attach(HMENU h) {
  // An object holds one menu at a time, and a handle that is no menu is refused. LoadMenu thus
  // returns FALSE when the resource is not found.
  if (m_hMenu || !IsMenu(h)) return FALSE;
  m_hMenu = h;
  return TRUE;
}

// Ownership passes to the caller, and the destructor then has nothing to destroy.
HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  m_hMenu = nullptr;
  return h;
}

BOOL CMenu::LoadMenu(UINT nIDResource) { return Attach(::LoadMenu(nullptr, MAKEINTRESOURCE(nIDResource))); }
BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::DestroyMenu() {
  // Detached first, so the destructor does not destroy it again and the object can take another
  // menu.
  HMENU h = Detach();
  return h ? ::DestroyMenu(h) : FALSE;
}
// Without a menu the handle is null, which is not in the table, so these wrappers return the
// failure value of the function they call.
BOOL CMenu::AppendMenu(UINT f, UINT_PTR id, LPCSTR s) { return ::AppendMenu(m_hMenu, f, id, s); }
BOOL CMenu::InsertMenu(UINT p, UINT f, UINT_PTR id, LPCSTR s) { return ::InsertMenu(m_hMenu, p, f, id, s); }
BOOL CMenu::ModifyMenu(UINT p, UINT f, UINT_PTR id, LPCSTR s) { return ::ModifyMenu(m_hMenu, p, f, id, s); }
BOOL CMenu::RemoveMenu(UINT p, UINT f) { return ::RemoveMenu(m_hMenu, p, f); }
BOOL CMenu::DeleteMenu(UINT p, UINT f) { return ::DeleteMenu(m_hMenu, p, f); }
UINT CMenu::EnableMenuItem(UINT id, UINT e) { return ::EnableMenuItem(m_hMenu, id, e); }
UINT CMenu::CheckMenuItem(UINT id, UINT c) { return static_cast<UINT>(::CheckMenuItem(m_hMenu, id, c)); }
UINT CMenu::GetMenuState(UINT id, UINT f) const { return ::GetMenuState(m_hMenu, id, f); }
// The -1 for an unknown menu becomes the largest UINT here.
UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
UINT CMenu::GetMenuItemID(int pos) const { return ::GetMenuItemID(m_hMenu, pos); }
// Null for an item without a submenu; otherwise the shared object from FromHandle, which the
// caller does not own.
CMenu* CMenu::GetSubMenu(int pos) const { return FromHandle(::GetSubMenu(m_hMenu, pos)); }
BOOL CMenu::SetDefaultItem(UINT item, BOOL byPos) { return ::SetMenuDefaultItem(m_hMenu, item, byPos); }

int CMenu::GetMenuString(UINT id, CString& out, UINT flags) const {
  // The first call only measures. For "Open" it gives 4, and the second call is then told 5, to
  // leave room for the terminator.
  int n = ::GetMenuString(m_hMenu, id, nullptr, 0, flags);
  char* buffer = out.GetBufferSetLength(n);
  int copied = ::GetMenuString(m_hMenu, id, buffer, n + 1, flags);
  out.ReleaseBuffer(copied);
  return copied;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* pWnd, LPCRECT rect) {
  // Without a window the owner is null, which the function refuses before anything is shown.
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, pWnd ? pWnd->GetSafeHwnd() : nullptr, rect);
}
