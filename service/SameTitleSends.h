#pragma once
// The marked submits of one title never overlap in this program. While one is out (sent,
// its answer not yet handled, its outcome not yet checked online), a second marked submit of
// that title, or the online check of another mark of it, waits; submits of other titles go
// on. So no check ever sees a copy that a twin of its title is making at that moment, and
// a look before a send that a twin's submit overtook is known to be stale (Sends changed).
// The lock that keeps a second program away keeps the marks' titles to this process.

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

class CSameTitleSends {
 public:
  static CSameTitleSends& Instance();

  // How many marked submits of the title have started in this program.
  unsigned Sends(const CString& title);
  // What a look before a send compares once the title is taken (SendsBefore): Sends, or
  // kOutDuringLook while a submit of the title is out, whose copy a look now may miss and
  // whose outcome may end unknown; such a look is always taken again.
  static constexpr unsigned kOutDuringLook = ~0u;
  unsigned LookStamp(const CString& title);
  // Waits until no submit of the title is out and takes the title; a submit counts as started
  // (send true). sendsBefore gets Sends as it was then, before this one. False when the
  // cancel event came first: nothing was taken.
  bool Enter(const CString& title, HANDLE cancel, bool send, unsigned& sendsBefore);
  void Leave(const CString& title);

 private:
  struct Title {
    bool out = false;
    unsigned sends = 0;
  };
  std::mutex m_mutex;
  std::condition_variable m_left;
  std::map<std::string, Title> m_titles;  // by the title's GBK text
};

// The title held while it lives; empty when the wait was cancelled.
class CSameTitleHold {
 public:
  CSameTitleHold() = default;
  CSameTitleHold(const CString& title, HANDLE cancel, bool send);
  ~CSameTitleHold();
  CSameTitleHold(const CSameTitleHold&) = delete;
  CSameTitleHold& operator=(const CSameTitleHold&) = delete;
  bool Held() const { return m_held; }
  // The title's Sends when it was taken, before this hold's own send.
  unsigned SendsBefore() const { return m_sendsBefore; }

 private:
  CString m_title;
  bool m_held = false;
  unsigned m_sendsBefore = 0;
};
