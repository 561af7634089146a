#pragma once

#include <webkit/webkit.h>

#include <string>

namespace shellkit::detail {

// Keeps a web view's page alive: when its web process ends unexpectedly (a crash, or over its
// memory limit), or a top-level load fails for lack of network (the name not resolved, the
// connection refused, the network or host unreachable), the page is loaded again, with one
// line on stderr. Failures in a row wait longer each time (1 s, 2 s, 4 s ... up to a minute);
// after a network failure, the network coming back loads it at once. A load that the policy
// or the user stopped is never retried. Ends its timers and signal handlers with it.
class PageRecovery {
 public:
  // `address` is the page's first address, loaded again until the page commits another one.
  PageRecovery(WebKitWebView* web_view, std::string label, std::string address);
  ~PageRecovery();
  PageRecovery(const PageRecovery&) = delete;
  PageRecovery& operator=(const PageRecovery&) = delete;

 private:
  friend struct RecoveryEvents;

  // Loads the page again after the back-off of the failures so far.
  void schedule(const char* why);
  void reload();

  WebKitWebView* web_view_;
  std::string label_;
  std::string address_;        // the page to load again
  unsigned failures_ = 0;      // in a row
  bool load_failed_ = false;   // the current load failed
  unsigned retry_ = 0;         // the timer of the next load
  unsigned steady_ = 0;        // the timer after which a page that stays up clears the failures
  bool waiting_for_network_ = false;
  unsigned long network_handler_ = 0;
  unsigned long handlers_[3] = {};
};

}  // namespace shellkit::detail
