// The kit end to end in one process: a window on a page of the kit's own origin, served from a
// test asset table, calling through the bridge.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <map>
#include <thread>

#include "lib/glob/glob.hpp"
#include "shellkit/access/access_authority.hpp"
#include "shellkit/context/shell_context.hpp"
#include "shellkit/kit/application.hpp"
#include "tests/shellkit/kit/display.hpp"

namespace shellkit {
namespace {

using nlohmann::json;

// Each call is awaited before the next, and its outcome is kept under its own name as ok or error.
// The page then tries to clear the bridge, reports whether the global is enumerable and whether
// the clearing held, and sends everything in the "done" call. The key 'hello ' with a trailing
// space checks that app command keys must match exactly.
constexpr std::string_view PROBE_PAGE = R"html(<!doctype html>
<html><body><script>
(async () => {
  const bridge = window.__SHELLKIT_BRIDGE__;
  const results = {};
  const settle = async (name, key, args) => {
    try { results[name] = { ok: await bridge.invoke(key, args) }; }
    catch (error) { results[name] = { error }; }
  };
  await settle('echo', 'plugin:probe|echo', { text: 'grüß', n: 1 });
  await settle('later', 'plugin:probe|later', {});
  await settle('other_thread', 'plugin:probe|other_thread', {});
  await settle('dropped', 'plugin:probe|dropped', {});
  await settle('unknown_command', 'plugin:probe|missing', {});
  await settle('no_component', 'plugin:ghost|run', {});
  await settle('not_granted', 'plugin:probe|secret', {});
  await settle('app_command', 'hello', { who: 'page' });
  await settle('unknown_app_command', 'hello ', {});
  window.__SHELLKIT_BRIDGE__ = null;
  results.bridge_enumerable = Object.keys(window).includes('__SHELLKIT_BRIDGE__');
  results.bridge_kept = window.__SHELLKIT_BRIDGE__ === bridge;
  results.script_order = window.order;
  bridge.invoke('plugin:probe|done', results);
})();
</script></body></html>
)html";

// Answers the probe page's calls and keeps what the page reported.
class Probe final : public Component {
 public:
  // report_ refers to the test's own json, filled only when "done" arrives.
  explicit Probe(json& report) : report_(report) {}
  // Joins the "other_thread" worker: destroying a joinable std::thread would terminate the
  // process.
  ~Probe() override {
    if (worker_.joinable()) worker_.join();
  }

  // Keys "plugin:probe|<command>" reach this component, and call.command holds the part after "|".
  std::string_view module_name() const override { return "probe"; }
  std::expected<void, std::string> initialise(Application&) override { return {}; }
  // Runs after the context's script, which is why the page reports the order ["object context",
  // "component"].
  std::vector<std::string_view> page_scripts() const override {
    return {"window.order.push('component');"};
  }

  // Returning false leaves the call unhandled; the page then gets "Command <command> not found",
  // as with "missing".
  bool handle(const Call& call) override {
    if (call.command == "echo") {
      call.reply.resolve({{"args", call.args},
                          {"key", call.key},
                          {"origin", call.caller.origin},
                          {"local", call.caller.local},
                          {"window", call.caller.window_label},
                          {"webview", call.caller.webview_label}});
    } else if (call.command == "later") {
      // A copy of the reply outlives handle; the main loop answers it 50 ms later.
      pending_.emplace(call.reply);
      g_timeout_add(50, answer_later, this);
    } else if (call.command == "other_thread") {
      // The reply is captured by value and resolved off the main thread; the page still receives
      // the answer.
      worker_ = std::thread([reply = call.reply] { reply.resolve("from another thread"); });
    } else if (call.command == "dropped") {
      // Lets the reply go unanswered.
    } else if (call.command == "done") {
      // Stored before the reply goes out, so the report is in place when the run ends.
      report_ = call.args;
      call.reply.resolve(nullptr);
      // Windows are closed from an idle callback, after handle has returned, and closing them ends
      // run.
      g_idle_add(
          [](gpointer) {
            test::close_all_windows();
            return G_SOURCE_REMOVE;
          },
          nullptr);
    } else {
      return false;
    }
    return true;
  }

 private:
  // Returns G_SOURCE_REMOVE so the timeout fires once; self is the Probe passed to g_timeout_add.
  static gboolean answer_later(gpointer self) {
    auto& probe = *static_cast<Probe*>(self);
    probe.pending_->resolve("late");
    return G_SOURCE_REMOVE;
  }

  json& report_;
  // Empty until "later" arrives; answer_later reads it without checking, so it relies on "later"
  // having stored a reply.
  std::optional<Reply> pending_;
  std::thread worker_;
};

// Grants a key to the local origin with the single window glob "main".
CommandGrant local_grant() {
  return CommandGrant{LocalOrigin{}, {*glob::compile("main")}, {}, std::nullopt};
}

// Every listed key gets the local grant. "plugin:probe|secret" is left out, so the page's call to
// it is refused "by ACL", while "missing" and "ghost|run" pass the check and fail later as not
// found.
ShellContext probe_context(std::string_view page = PROBE_PAGE,
                           std::initializer_list<const char*> keys = {
                               "plugin:probe|echo", "plugin:probe|later",
                               "plugin:probe|other_thread", "plugin:probe|dropped",
                               "plugin:probe|missing", "plugin:probe|done", "plugin:ghost|run"}) {
  AccessPolicy policy;
  for (const char* key : keys) policy.allowed_commands[key].push_back(local_grant());
  // The context's script records typeof the bridge; "object context" shows the bridge already
  // exists when page scripts run.
  ShellContext context{.config = {},
                       .package_identity = {},
                       .app_icon = std::nullopt,
                       .default_window_icon = std::nullopt,
                       .access_authority = AccessAuthority({}, std::move(policy)),
                       .asset_provider = std::make_unique<test::SinglePageAssets>(page),
                       .page_scripts = std::vector<std::string_view>{
                           "window.order = [typeof window.__SHELLKIT_BRIDGE__ + ' context'];"}};
  context.config.application_identifier = "com.example.kit-test";
  return context;
}

// Opens the windows, by default the window "main" on the probe page.
SetupHook open_probe_windows(std::vector<WindowDescription> windows = {
                                 {.label = "main", .url = *url::parse("shellkit://localhost/")}}) {
  // Setup fails with the first window that cannot be built. The 60-second timeout closes every
  // window, so a silent page ends run instead of blocking it.
  return [windows = std::move(windows)](Application& app) -> std::expected<void, std::string> {
    // A page that never reports ends the test instead of hanging it.
    g_timeout_add_seconds(
        60,
        [](gpointer) {
          test::close_all_windows();
          return G_SOURCE_REMOVE;
        },
        nullptr);
    for (const WindowDescription& description : windows) {
      auto window = app.build_window(description);
      if (!window) return std::unexpected(window.error());
    }
    return {};
  };
}

class KitTest : public ::testing::Test {
 protected:
  // Runs once for the suite, so each test finds a display, a home and a bus.
  static void SetUpTestSuite() { test::ensure_display_and_home(); }
};

TEST_F(KitTest, PageOfOwnOriginCallsThroughTheBridge) {
  json report;
  Builder builder;
  builder.component(std::make_unique<Probe>(report));
  builder.page_command_handler([](const Call& call) {
    if (call.key != "hello") return false;
    call.reply.resolve({{"hello", call.args["who"]}, {"local", call.caller.local}});
    return true;
  });
  builder.setup(open_probe_windows());

  // run returns only after every window has closed, here through "done" or the safety timeout.
  ASSERT_TRUE(run(std::move(builder), probe_context()));

  ASSERT_FALSE(report.is_null()) << "the page never reported";
  EXPECT_EQ(report["echo"]["ok"], json({{"args", {{"text", "grüß"}, {"n", 1}}},
                                        {"key", "plugin:probe|echo"},
                                        {"origin", "shellkit://localhost"},
                                        {"local", true},
                                        {"window", "main"},
                                        {"webview", "main"}}));
  EXPECT_EQ(report["later"], json({{"ok", "late"}}));
  EXPECT_EQ(report["other_thread"], json({{"ok", "from another thread"}}));
  // A reply that is let go reaches the page as this error, not as a hang.
  EXPECT_EQ(report["dropped"], json({{"error", "the command gave no answer"}}));
  EXPECT_EQ(report["unknown_command"], json({{"error", "Command missing not found"}}));
  // The error names only the command part, "run", even though no component named "ghost" exists.
  EXPECT_EQ(report["no_component"], json({{"error", "Command run not found"}}));
  EXPECT_EQ(report["not_granted"],
            json({{"error", "Command plugin:probe|secret not allowed by ACL"}}));
  EXPECT_EQ(report["app_command"], json({{"ok", {{"hello", "page"}, {"local", true}}}}));
  EXPECT_EQ(report["unknown_app_command"], json({{"error", "Command hello  not found"}}));
  // Clearing the global does not take: the bridge is not enumerable and still the same object
  // afterwards.
  EXPECT_EQ(report["bridge_enumerable"], false);
  EXPECT_EQ(report["bridge_kept"], true);
  EXPECT_EQ(report["script_order"], json({"object context", "component"}));
}

// Every way a call can go, one after another; the last call is answered only after its window
// has closed.
constexpr std::string_view PATHS_PAGE = R"html(<!doctype html>
<html><body><script>
(async () => {
  const bridge = window.__SHELLKIT_BRIDGE__;
  const address = 'shellkit-ipc://localhost/' + encodeURIComponent('plugin:probe|echo');
  const settle = (call) => call().catch(() => {});
  await settle(() => bridge.invoke('plugin:probe|echo', { n: 1 }));
  await settle(() => bridge.invoke('plugin:probe|secret', {}));
  await settle(() => bridge.invoke('plugin:probe|missing', {}));
  await settle(() => bridge.invoke('plugin:probe|dropped', {}));
  await settle(() => fetch(address + '?%7Bnot', { method: 'POST' }));
  await settle(() => fetch(address, { method: 'GET' }));
  await settle(() => fetch(address, { method: 'POST', body: new Blob(['{}']) }));
  await settle(() => fetch(address, { method: 'POST', headers: { 'Content-Type': 'text/json' } }));
  bridge.invoke('plugin:probe|held', {});
})();
</script></body></html>
)html";

// Answers echo, lets dropped go, and keeps the reply of held: it closes the page's window,
// answers the reply once the window is gone, and then closes the last window.
class Holder final : public Component {
 public:
  explicit Holder(bool& answered_late) : answered_late_(answered_late) {}

  std::string_view module_name() const override { return "probe"; }
  std::expected<void, std::string> initialise(Application&) override { return {}; }

  // Only "echo", "held" and "dropped" are handled; any other command is reported as not found.
  bool handle(const Call& call) override {
    if (call.command == "echo") {
      call.reply.resolve(call.args);
    } else if (call.command == "held") {
      // The reply is kept past the close of its window, to be answered later.
      held_.emplace(call.reply);
      g_idle_add(close_page_then_answer, this);
    } else if (call.command != "dropped") {
      return false;
    }
    return true;
  }

 private:
  // Destroys only windows titled "page" and leaves "other" open, then answers 200 ms later.
  static gboolean close_page_then_answer(gpointer self) {
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
      if (g_strcmp0(gtk_window_get_title(GTK_WINDOW(w->data)), "page") == 0) {
        gtk_window_destroy(GTK_WINDOW(w->data));
      }
    }
    g_list_free(windows);
    g_timeout_add(200, answer_late, self);
    return G_SOURCE_REMOVE;
  }

  static gboolean answer_late(gpointer self) {
    auto& holder = *static_cast<Holder*>(self);
    holder.held_->resolve("after the window closed");
    // answered() is read right after resolve; the test expects true even though the page's window
    // has gone.
    holder.answered_late_ = holder.held_->answered();
    // Releases the kept reply before the run ends.
    holder.held_.reset();
    // The finished request goes through WebKit's stopped task before the run ends.
    g_timeout_add(
        500,
        [](gpointer) {
          test::close_all_windows();
          return G_SOURCE_REMOVE;
        },
        nullptr);
    return G_SOURCE_REMOVE;
  }

  bool& answered_late_;
  std::optional<Reply> held_;
};

// The "other" window at about:blank keeps the run alive after the page's window closes.
TEST_F(KitTest, EveryPathOfACallEndsAlsoWhenTheAnswerComesAfterTheWindowClosed) {
  bool answered_late = false;
  Builder builder;
  builder.component(std::make_unique<Holder>(answered_late));
  // The second window keeps the run going after the page's window has closed.
  builder.setup(open_probe_windows(
      {{.label = "main", .url = *url::parse("shellkit://localhost/"), .title = "page"},
       {.label = "other", .url = *url::parse("about:blank"), .title = "other"}}));

  // Only echo, dropped, missing and held are granted, so the page's "secret" call is refused.
  ASSERT_TRUE(run(std::move(builder),
                  probe_context(PATHS_PAGE, {"plugin:probe|echo", "plugin:probe|dropped",
                                             "plugin:probe|missing", "plugin:probe|held"})));

  EXPECT_TRUE(answered_late) << "the held call never arrived";
}

// Records the order of initialisation and keeps the application, as components do; fails when
// told to. Counts its own release.
class Step final : public Component {
 public:
  // Each Step appends its name on initialise and bumps released in its destructor.
  Step(std::vector<std::string>& log, int& released, std::string name, bool fails)
      : log_(log), released_(released), name_(std::move(name)), fails_(fails) {}
  ~Step() override { ++released_; }
  std::string_view module_name() const override { return name_; }
  std::expected<void, std::string> initialise(Application& app) override {
    // Keeps a copy of the Application, as components do; the release count shows that this copy
    // does not keep the Step alive.
    app_ = app;
    log_.push_back(name_);
    if (fails_) return std::unexpected(name_ + " failed");
    return {};
  }

 private:
  std::vector<std::string>& log_;
  int& released_;
  std::string name_;
  bool fails_;
  std::optional<Application> app_;
};

// "second" fails, so "third" never initialises and setup never runs, yet all three Steps are
// destroyed by the time run returns.
TEST_F(KitTest, ComponentsInitialiseInOrderAndAFailureEndsTheRun) {
  std::vector<std::string> log;
  int released = 0;
  bool setup_called = false;
  Builder builder;
  builder.component(std::make_unique<Step>(log, released, "first", false))
      .component(std::make_unique<Step>(log, released, "second", true))
      .component(std::make_unique<Step>(log, released, "third", false))
      .setup([&](Application&) -> std::expected<void, std::string> {
        setup_called = true;
        return {};
      });

  auto ran = run(std::move(builder), probe_context());

  ASSERT_FALSE(ran);
  EXPECT_EQ(ran.error(), "second failed");
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
  EXPECT_FALSE(setup_called);
  EXPECT_EQ(released, 3);  // the components went with the run, application handles and all
}

TEST_F(KitTest, SetupErrorIsWrittenAndEndsTheProcessWith101) {
  // The threadsafe style re-runs the test binary for the child, which then runs the suite setup
  // again.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Builder builder;
  builder.setup([](Application&) -> std::expected<void, std::string> {
    return std::unexpected("setup went wrong");
  });
  // The setup error goes to stderr with a newline, and the process exits with code 101.
  EXPECT_EXIT((void)run(std::move(builder), probe_context()), ::testing::ExitedWithCode(101),
              "setup went wrong\n");
}

}  // namespace
}  // namespace shellkit
