/*
 * Reloads one web view's page in response to its signals: a crash or a network failure calls
 * schedule, which arms one retry timer with a delay that doubles per failure in a row, and that
 * timer or a returning network calls reload. A finished load arms a steady timer that clears the
 * count. The object is the data of every handler and timer it sets up.
 */
#include "shellkit/gtk/page_recovery.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace shellkit::detail {

namespace {

constexpr unsigned FIRST_DELAY_S = 1;
constexpr unsigned LAST_DELAY_S = 60;
// Longer than the longest delay: a page that stays up this long has recovered.
constexpr unsigned STEADY_S = 2 * LAST_DELAY_S;

// The failures of a top-level load that mean no network, not a refusal.
bool is_network_failure(const GError* error) {
  return error->domain == G_RESOLVER_ERROR ||
         g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED) ||
         g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE) ||
         g_error_matches(error, G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE);
}

}  // namespace

struct RecoveryEvents {
  static void on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                            gpointer data) {
    auto& recovery = *static_cast<PageRecovery*>(data);
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;  // asked for, not a failure
    recovery.schedule(reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                          ? "the web process exceeded its memory limit"
                          : "the web process crashed");
  }

  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                                 gpointer data) {
    auto& recovery = *static_cast<PageRecovery*>(data);
    // The flag is set for every failure, so a failed load neither replaces address_ at commit nor
    // arms the steady timer; only network failures go on to a retry, of the address that failed.
    recovery.load_failed_ = true;
    if (!is_network_failure(error)) return FALSE;
    recovery.address_ = uri;
    recovery.waiting_for_network_ = true;
    recovery.schedule(error->message);
    return FALSE;  // the engine's error page shows meanwhile
  }

  static void on_load_changed(WebKitWebView* web_view, WebKitLoadEvent event, gpointer data) {
    auto& recovery = *static_cast<PageRecovery*>(data);
    if (event == WEBKIT_LOAD_STARTED) {
      recovery.load_failed_ = false;
    } else if (event == WEBKIT_LOAD_COMMITTED && !recovery.load_failed_) {
      if (const char* uri = webkit_web_view_get_uri(web_view)) recovery.address_ = uri;
    } else if (event == WEBKIT_LOAD_FINISHED && !recovery.load_failed_) {
      if (recovery.steady_) g_source_remove(recovery.steady_);
      // Rearming on each finished load means the count clears only STEADY_S after the latest one,
      // and only if no failure cancels the timer first.
      recovery.steady_ = g_timeout_add_seconds(STEADY_S, on_steady, &recovery);
    }
  }

  static gboolean on_steady(gpointer data) {
    auto& recovery = *static_cast<PageRecovery*>(data);
    // The id is zeroed because returning G_SOURCE_REMOVE ends the source, so schedule and the
    // destructor only remove a source that still exists.
    recovery.steady_ = 0;
    recovery.failures_ = 0;
    return G_SOURCE_REMOVE;
  }

  static gboolean on_retry(gpointer data) {
    auto& recovery = *static_cast<PageRecovery*>(data);
    recovery.retry_ = 0;
    recovery.reload();
    return G_SOURCE_REMOVE;
  }

  static void on_network_changed(GNetworkMonitor*, gboolean available, gpointer data) {
    auto& recovery = *static_cast<PageRecovery*>(data);
    // Only a retry still pending after a network failure is cut short; exchange clears retry_ so a
    // later schedule can arm a fresh timer.
    if (!available || !recovery.waiting_for_network_ || recovery.retry_ == 0) return;
    g_source_remove(std::exchange(recovery.retry_, 0));
    recovery.reload();
  }
};

PageRecovery::PageRecovery(WebKitWebView* web_view, std::string label, std::string address)
    : web_view_(web_view), label_(std::move(label)), address_(std::move(address)) {
  handlers_[0] = g_signal_connect(web_view, "web-process-terminated",
                                  G_CALLBACK(RecoveryEvents::on_terminated), this);
  handlers_[1] = g_signal_connect(web_view, "load-failed",
                                  G_CALLBACK(RecoveryEvents::on_load_failed), this);
  handlers_[2] = g_signal_connect(web_view, "load-changed",
                                  G_CALLBACK(RecoveryEvents::on_load_changed), this);
  network_handler_ = g_signal_connect(g_network_monitor_get_default(), "network-changed",
                                      G_CALLBACK(RecoveryEvents::on_network_changed), this);
}

// Removes the timers and disconnects from the web view and from the process-wide network monitor,
// whose handler would otherwise keep calling into this object.
PageRecovery::~PageRecovery() {
  if (retry_) g_source_remove(retry_);
  if (steady_) g_source_remove(steady_);
  g_signal_handler_disconnect(g_network_monitor_get_default(), network_handler_);
  for (const unsigned long handler : handlers_) g_signal_handler_disconnect(web_view_, handler);
}

void PageRecovery::schedule(const char* why) {
  if (retry_) return;  // one load is on its way already
  // With failures_ at 0, 1, 5 and 6 the delays are 1, 2, 32 and 60 s (64 capped); capping the
  // shift at 6 keeps it from overflowing however many failures pile up.
  const unsigned delay = std::min(LAST_DELAY_S, FIRST_DELAY_S << std::min(failures_, 6u));
  ++failures_;
  // A failure cancels a pending steady timer, so a page that finished loading and then crashed
  // does not have its count cleared.
  if (steady_) g_source_remove(std::exchange(steady_, 0));
  std::fprintf(stderr, "window %s: %s; loading %s again in %u s\n", label_.c_str(), why,
               address_.c_str(), delay);
  retry_ = g_timeout_add_seconds(delay, RecoveryEvents::on_retry, this);
}

void PageRecovery::reload() {
  waiting_for_network_ = false;
  webkit_web_view_load_uri(web_view_, address_.c_str());
}

}  // namespace shellkit::detail
