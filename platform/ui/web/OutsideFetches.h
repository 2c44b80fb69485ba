// The web engine's requests to the network (a description's pictures, the style sheets of the
// marketplace's picture hosts), run by the program's own guarded client instead of the
// engine's network stack. The engine cannot be told which address its stack connects to, nor
// judge a redirect before following it; our client judges the address actually connected,
// on every hop of a redirect and every reused connection (platform/net's
// NetDestinationGuard.h), so no name server's answer and no redirect takes a description's
// picture to this machine, the office network or a link-local service.
//
// The engine's request guard hands each such request over as a stand-in address under the
// program's scheme (StandIn); the scheme's handler passes the job here. Names are looked up
// and transfers run on worker threads: the GUI thread only starts the fetch and hands the
// bytes to the job, so a name that gets no answer freezes no window.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QUrl>

#include <atomic>
#include <memory>
#include <string>

#include "platform/net/NetSession.h"
#include "platform/ui/web/WebDestinations.h"

class QThreadPool;
class QWebEngineUrlRequestJob;

class COutsideFetches : public QObject {
 public:
  // What the engine asked for: the type the bytes are served as depends on it.
  enum class Kind { Picture, StyleSheet };

  // userAgent: the engine's own, so a host answers the program as it answers the engine.
  COutsideFetches(QObject* parent, const std::string& userAgent);
  ~COutsideFetches() override;

  // The stand-in under the program's scheme for an outside http or https address. IsStandIn
  // knows any address of the stand-ins' place, of which Serve fetches only those StandIn made.
  static QUrl StandIn(const QString& scheme, const QUrl& outside, Kind kind);
  static bool IsStandIn(const QUrl& address);

  // Serves a stand-in's job (GUI thread): the fetch runs on a worker, and the bytes (at most
  // the picture space's upload limit) or the failure reach the job here later. A job the
  // engine drops meanwhile ends its fetch.
  void Serve(QWebEngineUrlRequestJob* job);

 private:
  struct Fetch;
  // On a worker: judges the host, then fetches the address through the guarded client.
  void Run(const std::shared_ptr<Fetch>& fetch);
  // Back on the GUI thread: hands the outcome to the job while the engine still wants it.
  void Deliver(const std::shared_ptr<Fetch>& fetch);

  CNetSession m_session;
  CWebDestinations m_destinations;
  QThreadPool* m_workers;
  std::atomic<bool> m_closing{false};
};
